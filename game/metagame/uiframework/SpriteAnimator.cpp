/*
 * Steps through the inherited sprite list in one routine that waits between frames. Enabling and
 * Play share one start, which stops the running routine first, so two never compete for the same
 * image or renderer.
 */
#include "game/metagame/uiframework/SpriteAnimator.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace Moravel::Util {

void SpriteAnimator::OnEnable() {
    if (playOnAwake) Play(m_Loop);
}

void SpriteAnimator::Play(bool inLoop) {
    engine::Routines::Stop(routine_);
    routine_ = engine::Routines::Start(this, Co_Sprite(inLoop));
}

// Does not check `i` itself: Co_Sprite compares it with the list's size again after each wait,
// before calling here.
void SpriteAnimator::Show(int i) {
    const engine::Sprite& s = m_Sprites[static_cast<std::size_t>(i)];
    if (engine::Image* image = m_Image.get()) {
        image->sprite = s;
        if (m_SetNativeSize && !s.empty()) image->SetNativeSize();
    }
    if (engine::SpriteRenderer* r = m_Renderer.get()) r->sprite = s;
    shown_ = i;
}

engine::Routine SpriteAnimator::Co_Sprite(bool inLoop) {
    int i = 0;
    for (;;) {
        if (i >= static_cast<int>(m_Sprites.size())) {
            // Nothing to loop over: stop instead of waking every interval to show nothing.
            if (!inLoop || m_Sprites.empty()) co_return;
            i = 0;
        }
        Show(i);
        co_await engine::WaitForSeconds(m_Interval);
        ++i;
    }
}

}  // namespace Moravel::Util
