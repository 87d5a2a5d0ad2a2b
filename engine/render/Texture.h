#pragma once
#include <string>

struct SDL_Texture;

namespace engine {

/// A picture uploaded to the renderer. Made and cached by Renderer2D (LoadTexture, CreateTexture);
/// valid as long as that renderer lives. Copying is not allowed: share the pointer.
class Texture {
public:
    Texture(SDL_Texture* texture, int width, int height, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// The resource path it was loaded from, or the name given to CreateTexture.
    const std::string& name() const { return name_; }
    SDL_Texture* sdlTexture() const { return texture_; }

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    std::string name_;
};

}  // namespace engine
