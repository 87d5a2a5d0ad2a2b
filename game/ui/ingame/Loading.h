#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class EventSystem;
}

/// The loading cover: a screen over everything that blocks UI input while something loads. Its
/// state is one per application: the cover lives in the "Loading" scene, is loaded the first time
/// it is shown, then survives every scene change; a second cover that turns up removes itself, so
/// one cover remains. Show() and Hide() may be called from anywhere.
class Loading : public engine::Component {
public:
    std::string TypeName() const override { return "Loading"; }

    /// The scene that holds the cover.
    static constexpr const char* kScene = "Loading";

    /// The one living cover, or empty.
    static inline engine::Handle<Loading> singleton;

    /// The first cover becomes the singleton and its parent object survives scene changes; any
    /// later one destroys its own parent object.
    void Awake() override;
    /// Logs "Start"; hides the cover unless it is wanted.
    void Start() override;

    /// Switches the UI input dispatcher off and shows the cover (loading its scene the first time).
    static void Show();
    /// Switches the remembered input dispatcher back on and hides the cover.
    static void Hide();
    /// Whether the cover is wanted on screen.
    static bool isShown() { return _show; }

private:
    static inline bool _show = false;
    /// The dispatcher the cover switched off.
    static inline engine::Handle<engine::EventSystem> eventSystem;
};
