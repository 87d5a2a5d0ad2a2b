/*
 * Turns posted input events into per-frame state that game code polls: mouse buttons, touches,
 * keys, wheel and text. Post shows an event to the observer and passes it to PostNow, which
 * applies it to the one shared InputState or defers it to the next frame. BeginFrame clears the
 * one-frame flags and replays what was deferred, so it has to run before the new events of a frame
 * are posted. Mouse and touch feed each other: the left button makes a touch, and a lone finger
 * drives button 0.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

constexpr int kButtons = 3;
// Pointer key of the touch that the left mouse button makes.
constexpr int64_t kMousePointer = std::numeric_limits<int64_t>::min();
// Channels group the events whose order matters: one per finger, one per mouse button (button 0
// shares its channel with mouse moves, which move its touch), one per key.
constexpr int64_t kMouseChannel = std::numeric_limits<int64_t>::min();
// The gap of 16 leaves room for the mouse buttons at offsets 0 to 2 and for the channel at offset
// 15 that wheel and text events share. Pointer keys are used as channels unchanged, so they must
// stay clear of these lowest values.
constexpr int64_t kKeyChannel = std::numeric_limits<int64_t>::min() + 16;

// `held` lasts from press to release; `down` and `up` mark the change itself and last until the
// next BeginFrame.
struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
};

struct TouchEntry {
    // Identifies the source of the touch across events; game code sees the small `fingerId`
    // instead.
    int64_t key;
    Touch touch;
};

struct InputState {
    std::array<ButtonState, kButtons> buttons{};
    Vector2 mousePos;
    Vector2 scroll;
    // Finished touches stay here until the next BeginFrame, so that game code can see their last
    // phase.
    std::vector<TouchEntry> entries;
    std::vector<Touch> touchView;
    // Has to be set on each change to `entries`, or touches() keeps returning the old copy.
    bool touchViewDirty = true;
    // Tells whether `primary` means anything; 0 cannot serve as "none" because it may be a real
    // pointer key.
    bool hasPrimary = false;
    int64_t primary = 0;  // pointer key of the touch that drives button 0
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyHeld{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyDown{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyUp{};
    std::string text;
    bool textInput = false;
    std::vector<InputEvent> deferred;
    std::vector<int64_t> changed;  // channels that began or ended this frame
    std::vector<int64_t> blocked;  // channels whose events wait for the next frame
};

InputState& S() {
    static InputState s;
    return s;
}

// Kept outside InputState so that Reset leaves the observer in place.
std::function<void(const InputEvent&)>& PostObserver() {
    static std::function<void(const InputEvent&)> observer;
    return observer;
}

bool Has(const std::vector<int64_t>& v, int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

int64_t ChannelOf(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown:
        case T::PointerMove:
        case T::PointerUp:
        case T::PointerCancel:
            return e.pointer;
        case T::MouseButtonDown:
        case T::MouseButtonUp:
            // An out-of-range button borrows the nearest channel, for example button 7 that of
            // button 2; Apply then ignores the event.
            return kMouseChannel + std::clamp(e.button, 0, kButtons - 1);
        case T::MouseMove:
            return kMouseChannel;
        case T::KeyDown:
        case T::KeyUp:
            return kKeyChannel + static_cast<int64_t>(e.key);
        case T::MouseWheel:
        case T::Text:
            break;
    }
    return kKeyChannel - 1;  // never blocked: no state change
}

// Moves, wheel and text are left out, so any number of them can take effect in one frame.
bool ChangesState(const InputEvent& e) {
    using T = InputEvent::Type;
    return e.type == T::PointerDown || e.type == T::PointerUp || e.type == T::PointerCancel ||
           e.type == T::MouseButtonDown || e.type == T::MouseButtonUp || e.type == T::KeyDown || e.type == T::KeyUp;
}

// Skips finished touches, so a finger that lands again counts as new. The pointer goes stale when
// BeginTouch grows `entries`.
TouchEntry* FindActive(int64_t key) {
    for (TouchEntry& t : S().entries) {
        if (t.key == key && t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled) return &t;
    }
    return nullptr;
}

// Ids 0 and 2 in use give 1. A touch that ended this frame still occupies its id, so the id is not
// reused before the next frame.
int LowestFreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const TouchEntry& t : S().entries) used = used || t.touch.fingerId == id;
        if (!used) return id;
    }
}

void PressButton(int b) {
    ButtonState& bs = S().buttons[static_cast<std::size_t>(b)];
    bs.held = true;
    bs.down = true;
}

void ReleaseButton(int b) {
    ButtonState& bs = S().buttons[static_cast<std::size_t>(b)];
    bs.held = false;
    bs.up = true;
}

bool BeginTouch(int64_t key, Vector2 pos) {
    InputState& s = S();
    Touch t;
    t.fingerId = LowestFreeFingerId();
    t.position = pos;
    t.rawPosition = pos;
    t.phase = TouchPhase::Began;
    s.entries.push_back({key, t});
    s.touchViewDirty = true;
    return true;
}

void MoveTouch(TouchEntry& e, Vector2 pos) {
    Touch& t = e.touch;
    if (pos == t.position) return;
    // Adds up over the frame: moves from x = 10 to 14 and then to 11 leave a delta of 1.
    t.deltaPosition += pos - t.position;
    t.position = pos;
    // A touch that moves in its first frame still reports Began, so game code does not miss the
    // start.
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    S().touchViewDirty = true;
}

void EndTouch(TouchEntry& e, Vector2 pos, TouchPhase phase) {
    // Moving first counts the last stretch in the delta; the phase is set afterwards because
    // MoveTouch may write Moved.
    MoveTouch(e, pos);
    e.touch.phase = phase;
    S().touchViewDirty = true;
}

// Applies the event; true when it changed a held state (a press or a release took effect).
bool Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    InputState& s = S();
    switch (e.type) {
        case T::PointerDown: {
            if (TouchEntry* t = FindActive(e.pointer)) {
                MoveTouch(*t, e.position);  // a second "down" of a finger already down is a move
                return false;
            }
            // Only a finger that lands on an empty screen becomes the pointer.
            const bool alone = std::none_of(s.entries.begin(), s.entries.end(), [](const TouchEntry& t) {
                return t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled;
            });
            // Has to come after the check for `alone`, or the new touch would count itself.
            BeginTouch(e.pointer, e.position);
            // The button tests keep a finger from pressing button 0 while it is held or in the
            // frame of its release. A second finger does not take over when the first lifts, since
            // it did not land alone.
            if (alone && !s.hasPrimary && !s.buttons[0].held && !s.buttons[0].up) {
                s.hasPrimary = true;
                s.primary = e.pointer;
                s.mousePos = e.position;
                PressButton(0);
            }
            return true;
        }
        case T::PointerMove: {
            TouchEntry* t = FindActive(e.pointer);
            if (!t) return false;
            MoveTouch(*t, e.position);
            if (s.hasPrimary && s.primary == e.pointer) s.mousePos = e.position;
            return false;
        }
        case T::PointerUp:
        case T::PointerCancel: {
            TouchEntry* t = FindActive(e.pointer);
            if (!t) return false;
            EndTouch(*t, e.position, e.type == T::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled);
            if (s.hasPrimary && s.primary == e.pointer) {
                s.hasPrimary = false;
                s.mousePos = e.position;
                ReleaseButton(0);
            }
            return true;
        }
        case T::MouseButtonDown: {
            if (e.button < 0 || e.button >= kButtons) return false;
            s.mousePos = e.position;
            // A finger may already hold button 0; the press is then ignored and makes no mouse
            // touch.
            if (s.buttons[static_cast<std::size_t>(e.button)].held) return false;
            PressButton(e.button);
            if (e.button == 0) {
                if (!FindActive(kMousePointer)) BeginTouch(kMousePointer, e.position);
                if (!s.hasPrimary) {
                    s.hasPrimary = true;
                    s.primary = kMousePointer;
                }
            }
            return true;
        }
        case T::MouseButtonUp: {
            if (e.button < 0 || e.button >= kButtons) return false;
            s.mousePos = e.position;
            if (!s.buttons[static_cast<std::size_t>(e.button)].held) return false;
            ReleaseButton(e.button);
            if (e.button == 0) {
                if (TouchEntry* t = FindActive(kMousePointer)) EndTouch(*t, e.position, TouchPhase::Ended);
                if (s.hasPrimary && s.primary == kMousePointer) s.hasPrimary = false;
            }
            return true;
        }
        case T::MouseMove: {
            if (s.hasPrimary && s.primary != kMousePointer) return false;  // a finger owns the pointer
            s.mousePos = e.position;
            // Without the left button down there is no mouse touch, and only the mouse position
            // follows.
            if (TouchEntry* t = FindActive(kMousePointer)) MoveTouch(*t, e.position);
            return false;
        }
        case T::MouseWheel:
            // For a wheel event `position` carries the scroll amount; several in one frame add up.
            s.scroll += e.position;
            return false;
        case T::KeyDown: {
            const auto k = static_cast<std::size_t>(e.key);
            // Key repeats stop here, so `keyDown` is set once per press.
            if (e.key == KeyCode::None || k >= s.keyHeld.size() || s.keyHeld[k]) return false;
            s.keyHeld[k] = true;
            s.keyDown[k] = true;
            return true;
        }
        case T::KeyUp: {
            const auto k = static_cast<std::size_t>(e.key);
            if (e.key == KeyCode::None || k >= s.keyHeld.size() || !s.keyHeld[k]) return false;
            s.keyHeld[k] = false;
            s.keyUp[k] = true;
            return true;
        }
        case T::Text:
            s.text += e.text;
            return false;
    }
    return false;
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }
// Relies on None being the lowest enumerator and Count the one after the last key.
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }

}  // namespace

bool Input::GetMouseButton(int b) { return ValidButton(b) && S().buttons[static_cast<std::size_t>(b)].held; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().buttons[static_cast<std::size_t>(b)].down; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().buttons[static_cast<std::size_t>(b)].up; }
Vector3 Input::mousePosition() { return {S().mousePos.x, S().mousePos.y, 0.0f}; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

// Includes the touches that ended this frame, in step with touches().
int Input::touchCount() { return static_cast<int>(S().entries.size()); }

// The reference is to a shared vector that is refilled after later events or a new frame; copy it
// to keep a snapshot.
const std::vector<Touch>& Input::touches() {
    InputState& s = S();
    if (s.touchViewDirty) {
        s.touchView.clear();
        for (const TouchEntry& e : s.entries) s.touchView.push_back(e.touch);
        s.touchViewDirty = false;
    }
    return s.touchView;
}

Touch Input::GetTouch(int index) {
    const auto& t = touches();
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<std::size_t>(index)];
}

bool Input::GetKey(KeyCode k) { return ValidKey(k) && S().keyHeld[static_cast<std::size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return ValidKey(k) && S().keyDown[static_cast<std::size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return ValidKey(k) && S().keyUp[static_cast<std::size_t>(k)]; }

// Mouse buttons count as keys here, and so does a finger that drives button 0.
bool Input::anyKey() {
    const InputState& s = S();
    return std::any_of(s.keyHeld.begin(), s.keyHeld.end(), [](bool b) { return b; }) ||
           std::any_of(s.buttons.begin(), s.buttons.end(), [](const ButtonState& b) { return b.held; });
}

bool Input::anyKeyDown() {
    const InputState& s = S();
    return std::any_of(s.keyDown.begin(), s.keyDown.end(), [](bool b) { return b; }) ||
           std::any_of(s.buttons.begin(), s.buttons.end(), [](const ButtonState& b) { return b.down; });
}

const std::string& Input::inputString() { return S().text; }
// Only stores the flag; Text events are collected whether it is set or not.
void Input::SetTextInputActive(bool on) { S().textInput = on; }
bool Input::textInputActive() { return S().textInput; }

void Input::BeginFrame() {
    InputState& s = S();
    for (ButtonState& b : s.buttons) b.down = b.up = false;
    s.scroll = {};
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.text.clear();
    // Has to run before the loop below, which would turn finished touches into Stationary ones and
    // keep them alive.
    std::erase_if(s.entries, [](const TouchEntry& e) {
        return e.touch.phase == TouchPhase::Ended || e.touch.phase == TouchPhase::Canceled;
    });
    for (TouchEntry& e : s.entries) {
        e.touch.phase = TouchPhase::Stationary;
        e.touch.deltaPosition = {};
    }
    s.touchViewDirty = true;
    // Both lists must be empty before the replay, or the deferred events would be held back again.
    s.changed.clear();
    s.blocked.clear();
    // Taken out first because PostNow may defer some of these events again, which appends to
    // `s.deferred` during the loop.
    std::vector<InputEvent> held = std::move(s.deferred);
    s.deferred.clear();
    // Calls PostNow rather than Post, since the observer saw these events when they arrived.
    for (const InputEvent& e : held) PostNow(e);
}

void Input::SetPostObserver(std::function<void(const InputEvent&)> observer) { PostObserver() = std::move(observer); }

void Input::Post(const InputEvent& e) {
    if (PostObserver()) PostObserver()(e);
    PostNow(e);
}

// KeyDown, KeyUp and KeyDown of one key posted in a single frame take effect over three frames, so
// polling code sees each change. Once a channel is blocked its moves wait too, or they would
// overtake the deferred press or release.
void Input::PostNow(const InputEvent& e) {
    InputState& s = S();
    const int64_t ch = ChannelOf(e);
    const bool change = ChangesState(e);
    if (Has(s.blocked, ch) || (change && Has(s.changed, ch))) {
        // A channel presses or releases at most once per frame; the rest waits, in order.
        if (!Has(s.blocked, ch)) s.blocked.push_back(ch);
        s.deferred.push_back(e);
        return;
    }
    // An event that Apply ignored leaves the channel free for a real change in the same frame.
    if (Apply(e) && change) s.changed.push_back(ch);
}

// Drops held buttons, touches and deferred events without reporting any release; only the text
// input flag is carried over.
void Input::Reset() {
    const bool textInput = S().textInput;
    S() = InputState{};
    S().textInput = textInput;
}

}  // namespace engine
