/*
 * Queues callbacks that want the next drawn frame and hands them one read-back image.
 * ServeRequests reads the pixels once and passes the same texture to the whole batch. The queue is
 * a single static list without a lock, so callers must not use it from several threads at once.
 */
#include "engine/render/ScreenCapture.h"

#include <utility>
#include <vector>

#include "engine/render/Renderer2D.h"

namespace engine {
namespace {

struct Request {
    int id;
    ScreenCapture::Callback done;
};
struct CaptureState {
    std::vector<Request> requests;
    int nextId = 1;
};
CaptureState& S() {
    static CaptureState s;
    return s;
}

}  // namespace

int ScreenCapture::RequestNextFrame(Callback done) {
    int id = S().nextId++;
    S().requests.push_back({id, std::move(done)});
    return id;
}

void ScreenCapture::Cancel(int id) {
    std::erase_if(S().requests, [id](const Request& r) { return r.id == id; });
}

bool ScreenCapture::HasRequests() { return !S().requests.empty(); }

Texture2D ScreenCapture::ReadFrame(Renderer2D& renderer) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgb, w, h, false)) return {};
    return Texture2D::FromTopDownRows(w, h, TextureFormat::RGB24, rgb.data());
}

void ScreenCapture::ServeRequests(Renderer2D& renderer) {
    if (S().requests.empty()) return;
    // Callbacks may ask for another capture: that one waits for the next frame.
    std::vector<Request> now = std::move(S().requests);
    // A moved-from vector has unspecified contents, so it is emptied explicitly before callbacks
    // can add to it.
    S().requests.clear();
    // After a failed read the callbacks still run, with a default texture.
    Texture2D frame = ReadFrame(renderer);
    for (auto& r : now) {
        if (r.done) r.done(frame);
    }
}

void ScreenCapture::Reset() { S().requests.clear(); }

}  // namespace engine
