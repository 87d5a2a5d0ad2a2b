#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Routines.h"
#include "game/metagame/uiframework/SpriteImport.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

namespace Moravel::Util {

/// Plays its sprites in order on a UI image and/or a sprite renderer, one every `m_Interval`
/// seconds of game time, once (the last one stays) or looped. Restarts from the first sprite
/// whenever it is enabled with `playOnAwake`, or on Play. With no sprites it shows nothing and
/// its routine ends at once, looped or not.
class SpriteAnimator : public SpriteImport {
public:
    std::string TypeName() const override { return "SpriteAnimator"; }

    /// Resize the image to the sprite's own size after each change.
    bool m_SetNativeSize = false;
    /// Loop when playing on enable.
    bool m_Loop = false;
    bool playOnAwake = false;
    engine::Handle<engine::Image> m_Image;
    engine::Handle<engine::SpriteRenderer> m_Renderer;
    /// Seconds between frames.
    float m_Interval = 0.1f;

    void Play(bool inLoop);
    /// The sprite index shown last (-1 before the first).
    int shownIndex() const { return shown_; }
    bool playing() const { return static_cast<bool>(routine_); }

    void OnEnable() override;

private:
    engine::Routine Co_Sprite(bool inLoop);
    void Show(int i);

    engine::RoutineHandle routine_;
    int shown_ = -1;
};

}  // namespace Moravel::Util
