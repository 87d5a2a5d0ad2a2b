/*
 * Gathers each frame's input from SDL and from an optional script, and hands both to Input::Post.
 * OnPollInput fixes the order: a new Input frame, then window events, then the script entries that
 * are due. On the way, SDL key codes, button numbers and window coordinates are translated into
 * the engine's own; what has no counterpart is dropped. Quit requests and focus changes go to
 * Application instead of Input.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace engine {

namespace {

// The three ranges are mapped by offset, which works only while letters, digits and function keys
// are consecutive and in the same order in SDL and in KeyCode: SDLK_c is SDLK_a + 2 and becomes
// KeyCode::A + 2, that is C. Keys without a counterpart give None, which the event loop skips.
KeyCode TranslateKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the phone's back key
            return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: break;
    }
    return KeyCode::None;
}

// Falls back to the window under the mouse, then to the one with keyboard focus, when the id is 0
// or no longer names a window. The result can still be null, so callers must check it.
SDL_Window* WindowOf(Uint32 windowId) {
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    return w;
}

// A point in window coordinates (or, when normalized, in 0..1 of the window) to screen pixels.
Vector2 ToScreen(Uint32 windowId, float x, float y, bool normalized) {
    // Window size and renderer output size differ on high-density displays, so points are scaled
    // from one to the other. With a window 400 wide and an output 800 wide, x = 100 becomes 100 *
    // 800 / 400 = 200, and a normalized 0.25 becomes 0.25 * 800 = 200 as well.
    SDL_Window* w = WindowOf(windowId);
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    // Without a renderer the output size stays equal to the window size and the scale is 1.
    int ow = ww, oh = wh;
    if (w) {
        if (SDL_Renderer* r = SDL_GetRenderer(w)) SDL_GetRendererOutputSize(r, &ow, &oh);
    }
    // This also keeps the divisions by ww and wh below from dividing by zero.
    if (ww <= 0 || wh <= 0) {
        // No window to measure: take the numbers as output pixels of the screen itself.
        if (normalized) return Screen::OutputToScreen({x * static_cast<float>(Screen::width()), y * static_cast<float>(Screen::height())});
        return Screen::OutputToScreen({x, y});
    }
    const float px = normalized ? x * static_cast<float>(ow) : x * static_cast<float>(ow) / static_cast<float>(ww);
    const float py = normalized ? y * static_cast<float>(oh) : y * static_cast<float>(oh) / static_cast<float>(wh);
    return Screen::OutputToScreen({px, py});
}

// SDL numbers the middle button 2 and the right one 3, while Input uses 1 for right and 2 for
// middle, so the numbers cannot be passed through. Other buttons give -1 and are skipped by the
// caller.
int TranslateButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

InputSystem* InputSystem::Install(Engine& engine) {
    auto sys = std::make_unique<InputSystem>();
    // The raw pointer is taken before the move empties sys. The engine owns the object from then
    // on, so callers must not delete it.
    InputSystem* raw = sys.get();
    engine.AdoptSystem(std::move(sys), kOrder);
    return raw;
}

bool InputSystem::LoadScript(const std::string& path) {
    std::string error;
    auto s = InputScript::Load(path, error);
    if (!s) {
        Debug::LogError("Scripted input not loaded: " + error);
        // A failed load also removes a script that was set earlier, so the old one does not keep
        // playing.
        script_.reset();
        return false;
    }
    script_ = std::move(*s);
    return true;
}

std::optional<std::string> InputSystem::InputFileFromArgs(const std::vector<std::string>& args) {
    // Writing the bound as i + 1 < size() keeps it correct for an empty list and skips a trailing
    // "--input" that has no value after it. This form is searched first, so it wins over
    // "--input=" wherever the two stand.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--input") return args[i + 1];
    }
    for (const std::string& a : args) {
        // The prefix is 8 characters long, so "--input=a.json" yields "a.json".
        if (a.rfind("--input=", 0) == 0) return a.substr(8);
    }
    return std::nullopt;
}

// Minimising a window can raise several of the events that lead here; comparing with paused_ lets
// only the first one through to Application.
void InputSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Application::NotifyPause(paused);
}

void InputSystem::OnPollInput() {
    // Must come first: it clears the one-frame answers, so anything posted before it in this frame
    // would be wiped.
    Input::BeginFrame();
    if (pollWindow_ && SDL_WasInit(SDL_INIT_EVENTS)) PollWindowEvents();
    if (script_) script_->DeliverDue(Time::time, Time::frameCount);
}

void InputSystem::PollWindowEvents() {
    // SDL is called only when the wanted state differs from the one last applied. While video is
    // not initialised the difference simply remains, and it is applied on a later poll.
    if (SDL_WasInit(SDL_INIT_VIDEO) && Input::textInputActive() != textInputStarted_) {
        textInputStarted_ = Input::textInputActive();
        if (textInputStarted_) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    using T = InputEvent::Type;
    SDL_Event e;
    // Drains the whole queue, so events do not pile up from frame to frame.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                Application::Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        SetPaused(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL can also report a touch as mouse events; without this test one tap would
                // reach Input twice.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
                const int b = TranslateButton(e.button.button);
                if (b < 0) break;
                const Vector2 p = ToScreen(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false);
                Input::Post(InputEvent::Mouse(e.type == SDL_MOUSEBUTTONDOWN ? T::MouseButtonDown : T::MouseButtonUp, b, p));
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                const Vector2 p = ToScreen(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false);
                Input::Post(InputEvent::Mouse(T::MouseMove, 0, p));
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                InputEvent w;
                w.type = T::MouseWheel;
                // These are scroll amounts, not a point on the screen, so they do not go through
                // ToScreen. The precise values keep fractions of a step.
                w.position = {e.wheel.preciseX, e.wheel.preciseY};
                Input::Post(w);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as 0..1 of the window, hence normalized is true here
                // and false for the mouse.
                const Vector2 p = ToScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
                const T t = e.type == SDL_FINGERDOWN ? T::PointerDown : e.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
                Input::Post(InputEvent::Pointer(t, static_cast<int64_t>(e.tfinger.fingerId), p));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key makes SDL send repeated key-downs; dropping them leaves one KeyDown
                // per press.
                if (e.key.repeat) break;
                const KeyCode k = TranslateKey(e.key.keysym.sym);
                if (k == KeyCode::None) break;
                Input::Post(InputEvent::Key(e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, k));
                break;
            }
            case SDL_TEXTINPUT:
                // Typed takes a std::string, so the text is copied out of e before the next poll
                // overwrites it.
                Input::Post(InputEvent::Typed(e.text.text));
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
