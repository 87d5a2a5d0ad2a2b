#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/metagame/uiframework/UIMono.h"

namespace engine {
class Image;
}
class SkinShop;

/// One skin of the shop's item pages: its picture (a dark silhouette while locked), the unlocked
/// look, the mark of the chosen skin and the highlight of the random roll. Pressing it asks the
/// shop to choose the skin.
class CuteItem : public Moravel::UI::UIMono {
public:
    std::string TypeName() const override { return "CuteItem"; }

    enum class Status { NONE = 0, LOCKED = 1, UNLOCKED = 2 };

    enum class IMG { BG = 0, Active = 1, Select = 2, Gatcha = 3, Item = 4, Max = 5 };
    enum class BTN { CuteItem = 0, Max = 1 };
    enum class TXT { Max = 0 };
    enum class RT { Max = 0 };
    enum class IF { Max = 0 };
    enum class GO { Max = 0 };

    /// The shop (set in the scene on the template, so every copy carries it).
    engine::Handle<SkinShop> owner;

    Status status() const { return status_; }
    int id() const { return id_; }

    /// Shows skin `inId`; the picture `inRes` (under the shop page's picture folder) is set only
    /// the first time, while the item has no id yet.
    void SetInfo(int inId, const std::string& inRes);
    /// Reads the skin's lock from the profile and shows it.
    void RefreshStatus();
    void ShowGachaLight();
    void HideGachaLight();
    void ShowSelectedImage();
    void HideSelectedImage();
    /// Any button of the item: the shop is asked to choose this skin.
    void OnButtonEvent(int buttonId) override;

    engine::Image* operator[](IMG e) const { return At(m_Img, e); }

private:
    ElementCounts Counts() const override;
    void SetImage(IMG e, bool on);

    Status status_ = Status::NONE;
    int id_ = 0;
};
