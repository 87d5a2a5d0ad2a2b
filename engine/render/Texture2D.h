#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

enum class TextureFormat { RGB24, RGBA32 };

/// A picture in memory with 8 bits per channel, rows stored from the bottom row up (pixel (0, 0)
/// is the bottom-left corner, as game code indexes pictures). Screen captures land here; it
/// encodes to and decodes from PNG.
class Texture2D {
public:
    Texture2D() = default;
    /// A black (transparent for RGBA32) picture; sizes below 0 become 0.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int channels() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    /// The bytes, bottom row first, `channels()` bytes per pixel, no padding.
    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t>& data() { return data_; }

    /// The pixel at (x, y), y from the bottom; coordinates outside are clamped to the edge.
    Color GetPixel(int x, int y) const;
    /// Ignored outside the picture.
    void SetPixel(int x, int y, const Color& c);
    /// Every pixel, bottom row first.
    std::vector<Color> GetPixels() const;
    /// False (picture unchanged, error logged) unless pixels.size() == width * height.
    bool SetPixels(const std::vector<Color>& pixels);
    /// New size and format, contents cleared.
    void Reinitialize(int width, int height, TextureFormat format);

    /// The picture from rows given top row first (as SDL and files store them).
    static Texture2D FromTopDownRows(int width, int height, TextureFormat format, const uint8_t* rows);
    /// Rows top row first (for SDL and files).
    std::vector<uint8_t> TopDownRows() const;

    /// PNG file bytes; empty (error logged) when encoding fails or the picture is empty.
    std::vector<uint8_t> EncodeToPNG() const;
    /// Replaces the picture with a decoded PNG/JPEG (as RGBA32, or RGB24 when the file has no
    /// alpha); false and unchanged when the bytes are not a picture.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    /// Writes a PNG file, replacing it atomically; false with a logged error naming the path.
    bool SavePNG(const std::string& path) const;
    /// Reads a picture file; false when it cannot be read or decoded.
    bool LoadFile(const std::string& path);

private:
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    std::vector<uint8_t> data_;
};

}  // namespace engine
