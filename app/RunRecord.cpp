/*
 * Holds a recorded run, turns it into JSON and back, and collects its input events. While a run is
 * recorded, SnapshotDataFolder, AddFrame and an InputRecorder supply the starting files, frame
 * lengths and events; Save writes the record. For a replay, Load checks it through FromJson, and
 * RestoreDataFolder and FrameLength give the files and lengths back. The later steps rely on the
 * checks in FromJson and do not repeat them.
 */
#include "app/RunRecord.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/storage/AtomicFile.h"

namespace pegfall {

namespace fs = std::filesystem;

namespace {

// Frames of this length may be left out of a record, and FrameLength fills them in with it, so
// changing it changes how existing records play.
constexpr float kFixedFrame = 1.0f / 60.0f;
// 1,048,576 bytes; a file of exactly this size is still kept.
constexpr std::uintmax_t kMaxDataFileBytes = 1u << 20;

std::string ToHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes are taken as unsigned so that those above 127 give a digit index of 0 to 15, not a
    // negative one: 0xAF becomes "af".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Reads what ToHex writes, so only lower-case digits count: "4f" gives 4 * 16 + 15 = 79. An odd
// length or any other character returns false, in the latter case with the bytes read so far left
// in `out`. An empty text is valid and gives no bytes.
bool FromHex(const std::string& hex, std::string& out) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

}  // namespace

engine::Json RunRecord::ToJson() const {
    engine::Json j;
    j["version"] = kVersion;
    j["kind"] = kind;
    j["seed"] = seed;
    // Only the fields of the record's own kind are written; FromJson leaves the others at their
    // defaults.
    if (kind == "autoplay") {
        j["level"] = level ? engine::Json(*level) : engine::Json(nullptr);
        j["cpi"] = cpi;
        j["aim"] = aim;
        j["maxSeconds"] = maxSeconds;
        j["swipeAtFrame"] = swipeAtFrame;
    } else {
        j["scene"] = scene;
    }
    j["frames"] = frames;
    // Set to an array first, so that a run of fixed frames is written as an empty list. FromJson
    // refuses null here, and the same holds for the "dataFiles" object below.
    j["frameSeconds"] = engine::Json::array();
    for (const auto& [count, s] : frameSeconds) j["frameSeconds"].push_back(engine::Json::array({count, s}));
    j["screen"] = engine::Json::array({screenWidth, screenHeight});
    j["dataFiles"] = engine::Json::object();
    for (const auto& [name, hex] : dataFiles) j["dataFiles"][name] = hex;
    j["events"] = events;
    j["result"] = result;
    j["hash"] = hash;
    return j;
}

// Stops at the first problem, with `source` in front of the message, and checks each value's type
// before reading it. Kind, seed, frames and events are required, and so is maxSeconds for
// autoplay; other fields may be missing and then keep the struct's defaults.
std::optional<RunRecord> RunRecord::FromJson(const engine::Json& j, const std::string& source, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = source + ": " + what;
        return std::nullopt;
    };
    if (!j.is_object()) return fail("expected a recorded run (a JSON object)");
    // Only the exact version is accepted, so raising kVersion makes older records unreadable
    // unless they are handled here.
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != kVersion)
        return fail("\"version\" must be " + std::to_string(kVersion));
    RunRecord r;
    if (!j.contains("kind") || !j["kind"].is_string()) return fail("missing \"kind\" (\"play\" or \"autoplay\")");
    r.kind = j["kind"].get<std::string>();
    if (r.kind != "play" && r.kind != "autoplay") return fail("\"kind\" must be \"play\" or \"autoplay\", not \"" + r.kind + "\"");
    if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return fail("\"seed\" must be a whole number >= 0");
    r.seed = j["seed"].get<uint64_t>();
    if (!j.contains("frames") || !j["frames"].is_number_integer() || j["frames"].get<int64_t>() < 0)
        return fail("\"frames\" must be a whole number >= 0");
    r.frames = j["frames"].get<int64_t>();
    if (r.kind == "autoplay") {
        if (j.contains("level") && !j["level"].is_null()) {
            if (!j["level"].is_number_integer()) return fail("\"level\" must be a level index or null");
            r.level = j["level"].get<int>();
        }
        if (j.contains("cpi")) {
            if (!j["cpi"].is_boolean()) return fail("\"cpi\" must be true or false");
            r.cpi = j["cpi"].get<bool>();
        }
        if (j.contains("aim")) {
            if (!j["aim"].is_string()) return fail("\"aim\" must be a text");
            r.aim = j["aim"].get<std::string>();
        }
        if (!j.contains("maxSeconds") || !j["maxSeconds"].is_number() || j["maxSeconds"].get<double>() <= 0)
            return fail("\"maxSeconds\" must be a number of seconds > 0");
        r.maxSeconds = j["maxSeconds"].get<double>();
        if (j.contains("swipeAtFrame")) {
            if (!j["swipeAtFrame"].is_number_integer()) return fail("\"swipeAtFrame\" must be a frame number or -1");
            r.swipeAtFrame = j["swipeAtFrame"].get<int64_t>();
        }
    } else if (j.contains("scene")) {
        if (!j["scene"].is_string()) return fail("\"scene\" must be a scene name");
        r.scene = j["scene"].get<std::string>();
    }
    if (j.contains("frameSeconds")) {
        if (!j["frameSeconds"].is_array()) return fail("\"frameSeconds\" must be a list of [count, seconds]");
        for (const auto& run : j["frameSeconds"]) {
            // FrameLength subtracts these counts from the frame index, so a negative count would
            // push the index up instead of down.
            if (!run.is_array() || run.size() != 2 || !run[0].is_number_integer() || run[0].get<int64_t>() < 1 ||
                !run[1].is_number() || run[1].get<double>() < 0)
                return fail("\"frameSeconds\" must be a list of [count >= 1, seconds >= 0]");
            r.frameSeconds.emplace_back(run[0].get<int64_t>(), static_cast<float>(run[1].get<double>()));
        }
    }
    if (j.contains("screen")) {
        const auto& s = j["screen"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() || s[0].get<int>() < 1 ||
            s[1].get<int>() < 1)
            return fail("\"screen\" must be [width, height] in pixels");
        r.screenWidth = s[0].get<int>();
        r.screenHeight = s[1].get<int>();
    }
    if (j.contains("dataFiles")) {
        if (!j["dataFiles"].is_object()) return fail("\"dataFiles\" must be an object of file name to hex bytes");
        for (const auto& [name, hex] : j["dataFiles"].items()) {
            std::string bytes;
            // The bytes are decoded only as a check, and the hex text is what is kept.
            // RestoreDataFolder ignores the result of FromHex because of this check.
            if (!hex.is_string() || !FromHex(hex.get<std::string>(), bytes)) return fail("\"dataFiles\": \"" + name + "\" is not hex bytes");
            // The name is later joined to the restore folder, so it must name an entry directly
            // inside it.
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
                return fail("\"dataFiles\": \"" + name + "\" is not a plain file name");
            r.dataFiles[name] = hex.get<std::string>();
        }
    }
    if (!j.contains("events") || !j["events"].is_array()) return fail("missing \"events\" (a list of input events)");
    // Only the list itself is checked here; the single events are read by InputScript::Parse when
    // the run is replayed.
    r.events = j["events"];
    if (j.contains("result")) r.result = j["result"];
    if (j.contains("hash")) {
        if (!j["hash"].is_string()) return fail("\"hash\" must be 16 hex digits");
        r.hash = j["hash"].get<std::string>();
    }
    return r;
}

bool RunRecord::Save(const std::string& path, std::string& error) const {
    return engine::AtomicFile::Write(path, engine::DumpJson(ToJson(), 1) + "\n", &error);
}

std::optional<RunRecord> RunRecord::Load(const std::string& path, std::string& error) {
    const engine::JsonParseResult parsed = engine::JsonParser::ParseFile(path);
    if (!parsed.ok) {
        error = parsed.error;
        return std::nullopt;
    }
    return FromJson(parsed.value, path, error);
}

// Leading fixed frames are only counted in `frames`. Three of them followed by one of 0.05 s give
// (3, 1/60), (1, 0.05); from then on every frame is stored, so a further fixed frame adds (1,
// 1/60).
void RunRecord::AddFrame(float seconds) {
    ++frames;
    if (frameSeconds.empty()) {
        if (seconds == kFixedFrame) return;
        // `frames` already includes this frame, so the earlier ones number frames - 1. For the
        // very first frame that is 0, and a run with count 0 would be refused by FromJson.
        if (frames > 1) frameSeconds.emplace_back(frames - 1, kFixedFrame);
        frameSeconds.emplace_back(1, seconds);
        return;
    }
    // Compared exactly, so a run holds only identical lengths and FrameLength returns the very
    // value that was added.
    if (frameSeconds.back().second == seconds) {
        ++frameSeconds.back().first;
    } else {
        frameSeconds.emplace_back(1, seconds);
    }
}

// Walks the runs, taking each count off the index: with (3, 1/60), (2, 0.05), index 4 becomes 1 in
// the second run and gives 0.05. An empty list, or an index past the last run, gives the fixed
// frame.
float RunRecord::FrameLength(int64_t index) const {
    for (const auto& [count, s] : frameSeconds) {
        if (index < count) return s;
        index -= count;
    }
    return kFixedFrame;
}

// Looks only at files directly in the folder, not in subfolders, and skips ".jsonl" files and
// names containing ".tmp". A missing folder leaves dataFiles unchanged.
void RunRecord::SnapshotDataFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || entry.path().extension() == ".jsonl" || name.find(".tmp") != std::string::npos) continue;
        // When the size cannot be read, file_size returns the largest possible value, so such a
        // file is skipped here too.
        if (entry.file_size(ec) > kMaxDataFileBytes) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Copying an empty file sets the fail flag on `bytes`, not on `in`, so the file is still
        // kept, as an empty text. One that could not be opened fails `in` and is left out.
        if (in) dataFiles[name] = ToHex(bytes.str());
    }
}

// Stops at the first file that cannot be written, leaving the earlier ones in place. With no
// recorded files it succeeds.
bool RunRecord::RestoreDataFolder(const std::string& folder, std::string& error) const {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& [name, hex] : dataFiles) {
        std::string bytes;
        FromHex(hex, bytes);
        if (!engine::AtomicFile::Write((fs::path(folder) / name).string(), bytes, &error)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

InputRecorder::InputRecorder() {
    // The observer captures `this`, so the recorder must stay at one address while it lives, which
    // is why it cannot be copied. Each event becomes one entry in events_; those that return early
    // are only counted.
    engine::Input::SetPostObserver([this](const engine::InputEvent& e) {
        using T = engine::InputEvent::Type;
        engine::Json j;
        j["frame"] = engine::Time::frameCount;
        switch (e.type) {
            case T::PointerDown:
            case T::PointerMove:
            case T::PointerUp:
            case T::PointerCancel: {
                j["type"] = e.type == T::PointerDown ? "down" : e.type == T::PointerMove ? "move" : e.type == T::PointerUp ? "up" : "cancel";
                j["x"] = e.position.x;
                j["y"] = e.position.y;
                // Gives each pointer id a small number in order of first appearance: ids 17, 4, 17
                // become fingers 0, 1, 0. Entries stay after the finger lifts, so an id keeps its
                // number for the whole recording.
                auto [it, added] = fingers_.try_emplace(e.pointer, static_cast<int>(fingers_.size()));
                (void)added;
                j["finger"] = it->second;
                break;
            }
            case T::MouseButtonDown:
            case T::MouseButtonUp:
            case T::MouseMove:
                // Moves are kept whatever `button` holds; only presses and releases of other
                // buttons are dropped.
                if (e.type != T::MouseMove && e.button != 0) {
                    ++skipped_;
                    return;
                }
                j["type"] = e.type == T::MouseButtonDown ? "down" : e.type == T::MouseButtonUp ? "up" : "move";
                j["x"] = e.position.x;
                j["y"] = e.position.y;
                // Mouse events share "down", "move" and "up" with touches, and this field tells
                // them apart.
                j["device"] = "mouse";
                break;
            case T::KeyDown:
            case T::KeyUp:
                if (e.key == engine::KeyCode::None) {
                    ++skipped_;
                    return;
                }
                j["type"] = e.type == T::KeyDown ? "keydown" : "keyup";
                j["key"] = engine::KeyCodeName(e.key);
                break;
            case T::Text:
                j["type"] = "text";
                j["text"] = e.text;
                break;
            case T::MouseWheel: ++skipped_; return;
        }
        events_.push_back(std::move(j));
    });
}

// Without this, the next event would call into a destroyed recorder. It clears whichever observer
// is set, so a second recorder would lose its own when the first one ends.
InputRecorder::~InputRecorder() { engine::Input::SetPostObserver({}); }

}  // namespace pegfall
