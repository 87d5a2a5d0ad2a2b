#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Fonts by (file, pixel size, bold) and white text textures by (font, size, bold, text), for
/// Renderer2D. Colour is applied when drawing (texture colour modulation), so one texture serves
/// every colour. Textures unused for `lifetimeFrames` frames are freed, and the least recently
/// used go first once more than `maxEntries` exist.
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int64_t lastUsed = 0;
    };
    struct Metrics {
        int ascent = 0;
        int lineSkip = 0;
    };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The font for a style's font path (empty: default), or nullptr when no font can be opened.
    TTF_Font* Font(const std::string& fontPath, int pixelSize, bool bold);
    Metrics FontMetrics(TTF_Font* font) const;
    /// Width of `text` in pixels with `font`.
    int Width(TTF_Font* font, const std::string& text) const;
    /// The texture of `text`; nullptr for empty text or a failed render.
    const Entry* Get(TTF_Font* font, const std::string& fontKey, int pixelSize, bool bold, const std::string& text);

    /// Advances the frame counter and frees stale textures.
    void NextFrame();
    int size() const { return static_cast<int>(entries_.size()); }
    void SetLifetime(int frames) { lifetimeFrames_ = frames; }
    void SetMaxEntries(int n) { maxEntries_ = n; }

private:
    void EvictOldest();

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, TTF_Font*> fonts_;
    std::unordered_set<std::string> reportedFonts_;
    std::unordered_map<std::string, Entry> entries_;
    int64_t frame_ = 0;
    int lifetimeFrames_ = 300;
    int maxEntries_ = 2048;
    bool ttfReady_ = false;
};

}  // namespace engine
