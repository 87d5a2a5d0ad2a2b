/*
 * Turns a JSON list of timed events into InputEvents and posts them to Input once they fall due.
 * Parse and Load both end in FromJson, which runs ReadEntry on the list elements in order and
 * stops at the first bad one, so a caller gets a whole script or none. After that, DeliverDue
 * compares the entries with the current time and frame, marks those it has posted and lowers
 * remaining_, which finished() reads. Posting changes the static state of Input, so it has to come
 * after Input::BeginFrame in the same frame.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <set>

#include "engine/input/Input.h"
#include "engine/storage/Json.h"

namespace engine {

namespace {

// Pointer keys of scripted fingers, kept apart from the window system's finger ids.
constexpr int64_t kScriptFingerBase = int64_t{1} << 40;

// Writes to out only on success. The type test comes first, so get is reached only with a number.
bool ReadNumber(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

// Keeps error messages short: a text of up to 40 bytes is shown whole, a longer one as its first
// 37 bytes plus "...", which is 40 again.
std::string Describe(const Json& j) {
    std::string s = DumpJson(j);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// Reads one event; returns an empty string on success, else what is wrong.
std::string ReadEntry(const Json& j, InputScript::Entry& entry) {
    if (!j.is_object()) return "expected an object, found " + Describe(j);
    static const std::set<std::string> known = {"time", "frame", "type", "x", "y", "position",
                                                "finger", "device", "key", "text"};
    // Names are checked before anything else, so a misspelt "tme" is reported as an unknown member
    // and not as a missing "time".
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!known.count(it.key())) return "unknown member \"" + it.key() + "\"";
    }
    const bool hasTime = j.contains("time"), hasFrame = j.contains("frame");
    // The two flags are equal when both members are present or both are absent; hasTime then tells
    // which of the two mistakes it was.
    if (hasTime == hasFrame) return hasTime ? "give \"time\" or \"frame\", not both" : "missing \"time\" or \"frame\"";
    if (hasTime) {
        const Json& t = j["time"];
        if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0)
            return "\"time\" must be a number of seconds >= 0, found " + Describe(t);
        entry.time = t.get<double>();
    } else {
        const Json& f = j["frame"];
        if (!f.is_number_integer() || f.get<int64_t>() < 0)
            return "\"frame\" must be a whole number >= 0, found " + Describe(f);
        // byFrame decides which of the two fields DeliverDue compares; the other keeps its default
        // and is not looked at.
        entry.byFrame = true;
        entry.frame = f.get<int64_t>();
    }
    if (!j.contains("type") || !j["type"].is_string()) return "missing \"type\" (down, move, up, cancel, key, keydown, keyup, text)";
    const std::string type = j["type"].get<std::string>();

    using T = InputEvent::Type;
    if (type == "down" || type == "move" || type == "up" || type == "cancel") {
        Vector2 pos;
        if (j.contains("position")) {
            const Json& p = j["position"];
            // The condition also does the reading: once the size is known to be 2, the ReadNumber
            // calls fill pos.
            if (!p.is_array() || p.size() != 2 || !ReadNumber(p[0], pos.x) || !ReadNumber(p[1], pos.y))
                return "\"position\" must be [x, y] in screen pixels, found " + Describe(p);
            if (j.contains("x") || j.contains("y")) return "give \"position\" or \"x\"/\"y\", not both";
        } else {
            if (!j.contains("x") || !ReadNumber(j["x"], pos.x)) return "\"" + type + "\" needs a number \"x\" (screen pixels)";
            if (!j.contains("y") || !ReadNumber(j["y"], pos.y)) return "\"" + type + "\" needs a number \"y\" (screen pixels)";
        }
        std::string device = "touch";
        if (j.contains("device")) {
            if (!j["device"].is_string()) return "\"device\" must be \"touch\" or \"mouse\"";
            device = j["device"].get<std::string>();
            if (device != "touch" && device != "mouse") return "\"device\" must be \"touch\" or \"mouse\", found \"" + device + "\"";
        }
        int64_t finger = 0;
        if (j.contains("finger")) {
            // The limit keeps scripted pointer keys in a small block above kScriptFingerBase:
            // finger 2 becomes 2^40 + 2.
            if (!j["finger"].is_number_integer() || j["finger"].get<int64_t>() < 0 || j["finger"].get<int64_t>() > 1000)
                return "\"finger\" must be a whole number from 0 to 1000";
            if (device == "mouse") return "\"finger\" does not apply to \"device\": \"mouse\"";
            finger = j["finger"].get<int64_t>();
        }
        if (device == "mouse") {
            if (type == "cancel") return "the mouse cannot \"cancel\"";
            // A scripted mouse has only the left button, so button 0 is passed for presses,
            // releases and moves alike.
            const T t = type == "down" ? T::MouseButtonDown : type == "up" ? T::MouseButtonUp : T::MouseMove;
            entry.events.push_back(InputEvent::Mouse(t, 0, pos));
        } else {
            const T t = type == "down" ? T::PointerDown : type == "move" ? T::PointerMove
                        : type == "up" ? T::PointerUp : T::PointerCancel;
            entry.events.push_back(InputEvent::Pointer(t, kScriptFingerBase + finger, pos));
        }
        return {};
    }
    if (type == "key" || type == "keydown" || type == "keyup") {
        if (!j.contains("key") || !j["key"].is_string()) return "\"" + type + "\" needs a \"key\" name such as \"Escape\"";
        const std::string name = j["key"].get<std::string>();
        const KeyCode k = KeyCodeFromName(name.c_str());
        // The name "None" ends here too, since KeyCodeFromName gives the same answer for it as for
        // an unknown name.
        if (k == KeyCode::None) return "unknown key \"" + name + "\"";
        // "key" passes both tests and yields a KeyDown followed by a KeyUp in one entry; "keydown"
        // passes only the first and "keyup" only the second.
        if (type != "keyup") entry.events.push_back(InputEvent::Key(T::KeyDown, k));
        if (type != "keydown") entry.events.push_back(InputEvent::Key(T::KeyUp, k));
        return {};
    }
    if (type == "text") {
        if (!j.contains("text") || !j["text"].is_string()) return "\"text\" needs a string \"text\"";
        entry.events.push_back(InputEvent::Typed(j["text"].get<std::string>()));
        return {};
    }
    return "unknown type \"" + type + "\" (expected down, move, up, cancel, key, keydown, keyup or text)";
}

}  // namespace

// Shared last step of Parse and Load. On success error is cleared, so a message from an earlier
// attempt does not linger. An empty list is valid and gives a script that is finished from the
// start.
std::optional<InputScript> InputScript::FromJson(const Json& root, const std::string& src, std::string& error) {
    if (!root.is_array()) {
        error = src + ": expected a JSON list of input events, found " + std::string(root.type_name());
        return std::nullopt;
    }
    InputScript script;
    int index = 0;
    for (const Json& j : root) {
        ++index;
        Entry e;
        // A failing ReadEntry may leave e partly filled; it is dropped here together with the
        // entries read so far.
        if (std::string why = ReadEntry(j, e); !why.empty()) {
            error = src + ": event " + std::to_string(index) + ": " + why;
            return std::nullopt;
        }
        script.entries_.push_back(std::move(e));
    }
    // remaining_ must equal the number of entries whose delivered flag is false; DeliverDue keeps
    // the two in step.
    script.remaining_ = script.entries_.size();
    error.clear();
    return script;
}

// The source name only serves messages; an empty one is shown as "<input>".
std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view sourceName, std::string& error) {
    const std::string src(sourceName.empty() ? "<input>" : sourceName);
    JsonParseResult parsed = JsonParser::Parse(text, src);
    if (!parsed.ok) {
        error = parsed.error;
        return std::nullopt;
    }
    return FromJson(parsed.value, src, error);
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    JsonParseResult parsed = JsonParser::ParseFile(path);
    if (!parsed.ok) {
        error = parsed.error;
        return std::nullopt;
    }
    return FromJson(parsed.value, path, error);
}

// Walks the whole list instead of stopping at the first entry that is not due, because entries
// need not be sorted and may mix times with frame numbers. The result counts entries, not events,
// so a "key" entry adds 1 although it posts two.
int InputScript::DeliverDue(double gameTime, int64_t frame) {
    int n = 0;
    if (remaining_ == 0) return 0;
    for (Entry& e : entries_) {
        if (e.delivered) continue;
        // The small margin absorbs rounding in summed frame times: at 0.4999995 an event set for
        // 0.5 is already due. Comparing with >= also catches entries whose exact time or frame was
        // passed over.
        const bool due = e.byFrame ? frame >= e.frame : gameTime + 1e-6 >= e.time;
        if (!due) continue;
        for (const InputEvent& ev : e.events) Input::Post(ev);
        e.delivered = true;
        --remaining_;
        ++n;
    }
    return n;
}

}  // namespace engine
