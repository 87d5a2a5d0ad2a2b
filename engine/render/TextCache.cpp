/*
 * Keeps opened fonts and rendered texts, so a string drawn in many frames is rasterised once. Font
 * supplies the handle that FontMetrics, Width and Get take; Get returns a texture stamped with the
 * current frame number, and NextFrame advances that number and destroys textures whose stamp is
 * too old. Fonts stay open until the cache is destroyed. A count shared by the caches starts
 * SDL_ttf with the first and stops it with the last.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/AssetFile.h"

namespace engine {
namespace {

constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
constexpr const char* kDefaultBoldFont = "fonts/DejaVuSans-Bold.ttf";
// Desktop fallback when the assets folder is not where we were told (tools run from elsewhere).
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSystemBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Live caches that hold SDL_ttf open. It has no lock, so caches must be created and destroyed on
// one thread.
int ttfUsers = 0;

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (ttfUsers > 0 || TTF_Init() == 0) {
        ++ttfUsers;
        ttfReady_ = true;
    } else {
        Debug::LogError(std::string("[Renderer2D] SDL_ttf could not start: ") + TTF_GetError());
    }
}

TextCache::~TextCache() {
    // Needs renderer_ to be alive still: SDL_DestroyRenderer frees its textures itself, which
    // would leave these pointers dangling.
    for (auto& [k, e] : entries_) SDL_DestroyTexture(e.texture);
    for (auto& [k, f] : fonts_) {
        if (f) TTF_CloseFont(f);
    }
    // Comes after the fonts are closed, as TTF_CloseFont must not follow TTF_Quit. A cache that
    // failed to start was never counted, hence the ttfReady_ test.
    if (ttfReady_ && --ttfUsers == 0) TTF_Quit();
}

TTF_Font* TextCache::Font(const std::string& fontPath, int pixelSize, bool bold) {
    if (!ttfReady_) return nullptr;
    // Clamped before the key is built, so sizes 0 and 1 share one font.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    std::string key = fontPath + "|" + std::to_string(pixelSize) + (bold ? "|b" : "|r");
    // A null stored by an earlier failure counts as a hit too, so the files are not tried again
    // for every text.
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    std::vector<std::string> candidates;
    if (!fontPath.empty()) {
        if (auto f = AssetFile::Find(fontPath, {".ttf", ".otf"})) candidates.push_back(*f);
        else if (reportedFonts_.insert(fontPath).second)
            Debug::LogError("[Renderer2D] font not found: \"" + fontPath + "\"; using the default font");
    }
    if (candidates.empty()) {
        // Both bold faces go ahead of the regular ones, so a regular face is reached only when
        // neither bold file opens.
        if (bold) {
            if (auto f = AssetFile::Find(kDefaultBoldFont, {})) candidates.push_back(*f);
            candidates.push_back(kSystemBoldFont);
        }
        if (auto f = AssetFile::Find(kDefaultFont, {})) candidates.push_back(*f);
        candidates.push_back(kSystemFont);
    }
    TTF_Font* font = nullptr;
    // Remembers which candidate opened, because a bold request that ended on a regular face still
    // needs the synthetic style set below.
    std::string opened;
    for (size_t i = 0; i < candidates.size() && !font; ++i) {
        font = TTF_OpenFont(candidates[i].c_str(), pixelSize);
        if (font) opened = candidates[i];
    }
    if (!font) {
        if (reportedFonts_.insert("<none>").second)
            Debug::LogError(std::string("[Renderer2D] no font could be opened: ") + TTF_GetError());
    } else if (bold && opened.find("Bold") == std::string::npos) {
        // No bold face of this font: let SDL_ttf embolden the regular one.
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    fonts_[key] = font;
    return font;
}

TextCache::Metrics TextCache::FontMetrics(TTF_Font* font) const {
    if (!font) return {};
    return {TTF_FontAscent(font), TTF_FontLineSkip(font)};
}

int TextCache::Width(TTF_Font* font, const std::string& text) const {
    if (!font || text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

const TextCache::Entry* TextCache::Get(TTF_Font* font, const std::string& fontKey, int pixelSize, bool bold,
                                       const std::string& text) {
    if (!font || text.empty()) return nullptr;
    // The key is built from these arguments and not from the handle, so they must describe the
    // same font that `font` was opened with.
    std::string key = fontKey;
    key += '|';
    key += std::to_string(pixelSize);
    key += bold ? "|b|" : "|r|";
    key += text;
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    // The size is read before the surface is freed, and the null check on `tex` waits until after,
    // so the surface is released on both paths.
    Entry e{tex, surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Evicting before the insert keeps the new entry out of the purge. Map growth does not move
    // entries, but a later Get or NextFrame may free one, so use the returned pointer before then.
    if (static_cast<int>(entries_.size()) >= maxEntries_) EvictOldest();
    return &entries_.emplace(std::move(key), e).first->second;
}

void TextCache::NextFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With a lifetime of 300, a texture last used in frame 10 survives frame 310 and is freed
        // in frame 311.
        if (frame_ - it->second.lastUsed > lifetimeFrames_) {
            SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::EvictOldest() {
    // Free the oldest quarter at once so a flood of new texts does not scan on every insert.
    std::vector<std::pair<int64_t, std::string>> ages;
    ages.reserve(entries_.size());
    for (auto& [k, e] : entries_) ages.emplace_back(e.lastUsed, k);
    std::sort(ages.begin(), ages.end());
    // 2048 entries lose 512; with 1 to 3 entries the quarter rounds down to 0, and the minimum of
    // 1 still makes room.
    size_t drop = std::max<size_t>(1, ages.size() / 4);
    for (size_t i = 0; i < drop; ++i) {
        auto it = entries_.find(ages[i].second);
        SDL_DestroyTexture(it->second.texture);
        entries_.erase(it);
    }
}

}  // namespace engine
