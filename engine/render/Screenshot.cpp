/*
 * Saves drawn frames as PNG files once game time reaches the moment asked for. Request queues a
 * path and a time, and Serve reads the frame once, writes it for each entry that is due and
 * records a result, leaving later entries queued. Queue and results share one static state, which
 * Reset empties.
 */
#include "engine/render/Screenshot.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

struct Pending {
    std::string path;
    double at;
};
struct ShotState {
    std::vector<Pending> pending;
    std::vector<Screenshot::Result> results;
};
ShotState& S() {
    static ShotState s;
    return s;
}

}  // namespace

void Screenshot::Request(const std::string& path, double atGameSeconds) {
    if (path.empty()) {
        Debug::LogError("[Screenshot] no file name given; request ignored");
        return;
    }
    S().pending.push_back({path, atGameSeconds});
}

bool Screenshot::IsCaptureDue() { return IsCaptureDue(Time::time); }

bool Screenshot::IsCaptureDue(double now) {
    for (const auto& p : S().pending) {
        // A small tolerance: 0.1 s after 6 frames of 1/60 is 0.09999999 in floating point.
        if (now + 1e-6 >= p.at) return true;
    }
    return false;
}

int Screenshot::pendingCount() { return static_cast<int>(S().pending.size()); }

const std::vector<Screenshot::Result>& Screenshot::results() { return S().results; }

void Screenshot::Serve(Renderer2D& renderer) {
    const double now = Time::time;
    // Avoids reading back pixels on frames that nobody asked for.
    if (!IsCaptureDue(now)) return;
    Texture2D frame = ScreenCapture::ReadFrame(renderer);
    std::vector<Pending> keep;
    for (auto& p : S().pending) {
        // Must use the same tolerance as IsCaptureDue, or a frame could be read with no entry
        // accepted for it.
        if (now + 1e-6 < p.at) {
            keep.push_back(p);
            continue;
        }
        // Starts as failed; a failed read or save still leaves a result, and the request is not
        // tried again.
        Result r{p.path, p.at, now, false};
        if (frame.empty()) {
            Debug::LogError("[Screenshot] the frame could not be read; \"" + p.path + "\" not written");
        } else {
            std::error_code ec;
            auto parent = std::filesystem::path(p.path).parent_path();
            // A bare file name has no parent to create. With ec a failure does not throw, and
            // SavePNG decides the outcome.
            if (!parent.empty()) std::filesystem::create_directories(parent, ec);
            r.ok = frame.SavePNG(p.path);
            if (r.ok) Debug::Log("[Screenshot] saved " + p.path);
        }
        S().results.push_back(r);
    }
    S().pending = std::move(keep);
}

void Screenshot::Reset() {
    S().pending.clear();
    S().results.clear();
}

}  // namespace engine
