#pragma once
#include <string>

#include "game/metagame/uiframework/UIMono.h"

namespace engine {
class Image;
}

/// The two-page indicator under the skin shop's item pages: two grey dots always shown, the lit
/// dot of the page on screen drawn over its grey one.
class PageDots : public Moravel::UI::UIMono {
public:
    std::string TypeName() const override { return "PageDots"; }

    enum class IMG { DotGrey_1 = 0, Dot_1 = 1, DotGrey_2 = 2, Dot_2 = 3, Max = 4 };
    enum class BTN { Max = 0 };
    enum class TXT { Max = 0 };
    enum class RT { Max = 0 };
    enum class IF { Max = 0 };
    enum class GO { Max = 0 };

    /// Lights the dot of `page` (1 or 2); any other page lights none.
    void SetPage(int page);

    engine::Image* operator[](IMG e) const { return At(m_Img, e); }

private:
    ElementCounts Counts() const override;
};
