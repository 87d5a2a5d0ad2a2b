#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/storage/Json.h"

namespace engine {

/// Timed input for headless runs (`--input FILE`): a JSON list of events, each due at a moment of
/// game time ("time", seconds) or at a frame number ("frame", the first frame is 1):
///
///   [ {"time": 0.5, "type": "down", "x": 540, "y": 300},
///     {"time": 0.6, "type": "move", "x": 700, "y": 300},
///     {"frame": 45, "type": "up",   "x": 700, "y": 300},
///     {"time": 2.0, "type": "key",  "key": "Escape"},
///     {"time": 3.0, "type": "text", "text": "Bob"} ]
///
/// Types: "down", "move", "up", "cancel" (positions in screen pixels from the bottom-left corner,
/// as "x"/"y" or "position": [x, y]; optional "finger" (default 0) for several fingers and
/// "device": "mouse" to act as the mouse instead of a finger, so moves without a press hover);
/// "key" (a press and release), "keydown", "keyup" with a key name ("Escape", "Return", "A"...);
/// "text" with the typed text. An event is delivered in the first frame whose start has reached
/// its time (or whose number has reached its frame); events due in the same frame arrive in file
/// order. Game time stands still while the game is paused: use "frame" for input meant to arrive
/// then. Members other than these are an error, so a typo cannot silently drop an event.
class InputScript {
public:
    struct Entry {
        bool byFrame = false;
        double time = 0.0;
        int64_t frame = 0;
        std::vector<InputEvent> events;  // one, or two for "key"
        bool delivered = false;
    };

    /// Parses a script; on failure returns nothing and sets `error` to a message naming the source,
    /// the event (counted from 1) and what is wrong.
    static std::optional<InputScript> Parse(std::string_view text, std::string_view sourceName, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    /// Posts to Input every undelivered event due by `gameTime` / `frame`; returns how many entries
    /// were delivered.
    int DeliverDue(double gameTime, int64_t frame);
    bool finished() const { return remaining_ == 0; }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    static std::optional<InputScript> FromJson(const Json& root, const std::string& src, std::string& error);

    std::vector<Entry> entries_;
    std::size_t remaining_ = 0;
};

}  // namespace engine
