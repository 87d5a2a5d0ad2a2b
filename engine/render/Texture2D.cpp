/*
 * Holds a picture as tightly packed rows of 8-bit channels and converts it to and from colours and
 * encoded images. Storage begins with the bottom row while SDL surfaces begin with the top one, so
 * FromTopDownRows and TopDownRows reverse the row order on the way in and out. EncodeToPNG writes
 * through an SDL stream backed by a byte vector; SavePNG and LoadFile wrap file access around
 * EncodeToPNG and LoadImage.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/render/ImageLibrary.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

// Clamps before scaling, so 1.5 gives 255 rather than wrapping; 0.5 gives 127.5, which rounds to
// 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// An SDL stream that appends into a byte vector (SDL_image writes PNGs through streams).
struct VectorStream {
    // Borrowed: the vector must outlive the stream.
    std::vector<uint8_t>* out;
    Sint64 pos;
};

Sint64 VsSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<VectorStream*>(rw->hidden.unknown.data1)->out->size()); }
Sint64 VsSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->pos : static_cast<Sint64>(s->out->size());
    Sint64 p = base + offset;
    if (p < 0) return -1;
    // A position beyond the end is accepted; the next write grows the vector and fills the gap
    // with zeros.
    s->pos = p;
    return p;
}
// The stream is for writing only, so a read reports no objects.
size_t VsRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t VsWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    size_t n = size * num;
    size_t end = static_cast<size_t>(s->pos) + n;
    // Grows only when the write passes the end, so bytes can be rewritten after a seek back: with
    // 100 bytes held and pos 90, writing 20 overwrites 10 and leaves 110.
    if (s->out->size() < end) s->out->resize(end);
    std::memcpy(s->out->data() + s->pos, ptr, n);
    s->pos = static_cast<Sint64>(end);
    return num;
}
// Frees just the SDL_RWops; the VectorStream lives on EncodeToPNG's stack.
int VsClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format) { Reinitialize(width, height, format); }

void Texture2D::Reinitialize(int width, int height, TextureFormat format) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    format_ = format;
    // Zeroes reused storage as well, so the picture starts black, and transparent if it has alpha.
    // The cast makes the product size_t arithmetic instead of int.
    data_.assign(static_cast<size_t>(width_) * height_ * channels(), 0);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (empty()) return Color::clear();
    // Reads outside the picture repeat the nearest edge pixel, whereas SetPixel ignores writes
    // there.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = data_.data() + (static_cast<size_t>(y) * width_ + x) * channels();
    return Color::FromBytes(p[0], p[1], p[2], channels() == 4 ? p[3] : 255);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = data_.data() + (static_cast<size_t>(y) * width_ + x) * channels();
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    if (channels() == 4) p[3] = ToByte(c.a);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
    return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
    // Checked before the first write, so a list of the wrong length leaves the picture unchanged.
    if (pixels.size() != static_cast<size_t>(width_) * height_) {
        Debug::LogError("[Texture2D] SetPixels: " + std::to_string(pixels.size()) + " colours for a " +
                        std::to_string(width_) + " x " + std::to_string(height_) + " picture");
        return false;
    }
    // The list runs along x first, from stored row 0, the order GetPixels produces.
    size_t i = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, pixels[i++]);
    return true;
}

Texture2D Texture2D::FromTopDownRows(int width, int height, TextureFormat format, const uint8_t* rows) {
    Texture2D t(width, height, format);
    if (!rows || t.empty()) return t;
    // `rows` must hold height times this many bytes, without padding between rows. For three rows,
    // source row 0 lands in stored row 2 and row 1 stays in the middle.
    const size_t row = static_cast<size_t>(t.width_) * t.channels();
    for (int y = 0; y < t.height_; ++y) std::memcpy(t.data_.data() + row * (t.height_ - 1 - y), rows + row * y, row);
    return t;
}

std::vector<uint8_t> Texture2D::TopDownRows() const {
    std::vector<uint8_t> out(data_.size());
    const size_t row = static_cast<size_t>(width_) * channels();
    for (int y = 0; y < height_; ++y) std::memcpy(out.data() + row * y, data_.data() + row * (height_ - 1 - y), row);
    return out;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> png;
    if (empty()) {
        Debug::LogError("[Texture2D] EncodeToPNG: the picture is empty");
        return png;
    }
    std::vector<uint8_t> rows = TopDownRows();
    // The surface uses the memory of `rows` without copying it, so `rows` has to stay alive and
    // unresized until SDL_FreeSurface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        rows.data(), width_, height_, channels() * 8, width_ * channels(),
        format_ == TextureFormat::RGB24 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Debug::LogError(std::string("[Texture2D] EncodeToPNG: ") + SDL_GetError());
        return png;
    }
    SDL_RWops* rw = SDL_AllocRW();
    VectorStream stream{&png, 0};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &stream;
    rw->size = VsSize;
    rw->seek = VsSeek;
    rw->read = VsRead;
    rw->write = VsWrite;
    rw->close = VsClose;
    int rc = ImageLibrary::SavePNG_RW(s, rw, true);
    SDL_FreeSurface(s);
    if (rc != 0) {
        Debug::LogError(std::string("[Texture2D] EncodeToPNG: ") + SDL_GetError());
        // A failed save may leave part of a file here; clearing it makes an empty result the sign
        // of failure that SavePNG tests.
        png.clear();
    }
    return png;
}

// A failed load keeps the current picture, since *this is assigned only after decoding and
// conversion have succeeded.
bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? ImageLibrary::LoadRW(rw, true) : nullptr;
    if (!s) return false;
    bool alpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format);
    // Both target formats store bytes as R, G, B (then A) on any machine, matching the order
    // GetPixel and SetPixel use.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!conv) return false;
    TextureFormat f = alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    Texture2D t(conv->w, conv->h, f);
    const size_t row = static_cast<size_t>(conv->w) * t.channels();
    SDL_LockSurface(conv);
    // SDL may pad surface rows: five RGB pixels take 15 bytes but can have a pitch of 16. Copying
    // row by row drops the padding, which FromTopDownRows does not expect.
    std::vector<uint8_t> rows(row * conv->h);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(rows.data() + row * y, static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(conv->pitch) * y, row);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    *this = FromTopDownRows(t.width_, t.height_, f, rows.data());
    return true;
}

bool Texture2D::SavePNG(const std::string& path) const {
    if (path.empty()) {
        Debug::LogError("[Texture2D] SavePNG: no file name");
        return false;
    }
    std::vector<uint8_t> png = EncodeToPNG();
    // EncodeToPNG has already logged the reason.
    if (png.empty()) return false;
    std::string error;
    if (!AtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error)) {
        Debug::LogError("[Texture2D] cannot write \"" + path + "\": " + error);
        return false;
    }
    return true;
}

// Unlike SavePNG, logs nothing itself when it fails; the caller has just the false result to go
// by.
bool Texture2D::LoadFile(const std::string& path) {
    auto text = AtomicFile::Read(path);
    if (!text) return false;
    return LoadImage(std::vector<uint8_t>(text->begin(), text->end()));
}

}  // namespace engine
