#pragma once
#include <string>

namespace engine {
class Camera;
}

namespace Moravel::Util {

/// Renders a camera into a square PNG file: a tool for capturing scenes (no game code calls it).
class ScreenShotUtil {
public:
    /// What a caller may want done to the picture afterwards; SaveScene does not read it.
    enum class EOutputPostProcessing { None = 0, ChangeScale = 1 };

    /// Largest side accepted: a larger picture would not fit a render target of a phone.
    static constexpr int kMaxOutputSize = 8192;

    /// Renders `camera` alone into an outputSize x outputSize picture and writes it as PNG to
    /// folder + "/" + fileName. The folder is created when missing (a trailing "/" is dropped);
    /// ".png" is appended unless the name already contains it somewhere. Below 1024 pixels the
    /// picture goes once through a bilinear resampling at the same size. Missing arguments, a
    /// side outside [1, kMaxOutputSize] or no render output stop it with an error line and no
    /// file. Returns whether the file was written.
    static bool SaveScene(std::string folder, std::string fileName, engine::Camera* camera, int outputSize);
};

}  // namespace Moravel::Util
