/*
 * Captures one camera into a square PNG on disk. Arguments and the render system are checked in
 * turn before anything is drawn, and each failure returns false; the folder is created early, so
 * it may remain after a later check fails.
 */
#include "game/framework/util/ScreenShotUtil.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "game/framework/util/TextureScaleUtil.h"

namespace Moravel::Util {

using engine::Debug;

bool ScreenShotUtil::SaveScene(std::string folder, std::string fileName, engine::Camera* camera, int outputSize) {
    if (folder.empty()) {
        Debug::LogError("[ScreenShotUtil.SaveScene] 폴더 경로가 정상적이지 않습니다.");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error for create_directories, so the error code is tested and not
    // its return value.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        Debug::LogError("[ScreenShotUtil.SaveScene] 폴더를 만들 수 없습니다. " + folder);
        return false;
    }
    // A folder of "/" becomes empty here, and the join below still yields "/name.png".
    if (folder.back() == '/') folder.pop_back();

    if (fileName.empty()) {
        Debug::LogError("[ScreenShotUtil.SaveScene] 파일 이름이 지정되지 않았습니다.");
        return false;
    }
    if (fileName.find(".png") == std::string::npos) fileName += ".png";

    if (!camera) {
        Debug::LogError("[ScreenShotUtil.SaveScene] 카메라가 지정되지 않았습니다.");
        return false;
    }
    if (outputSize < 1 || outputSize > kMaxOutputSize) {
        Debug::LogError("[ScreenShotUtil.SaveScene] 출력 크기가 정상적이지 않습니다. " + std::to_string(outputSize));
        return false;
    }
    engine::RenderSystem* render = engine::RenderSystem::Current();
    if (!render || !render->ok()) {
        Debug::LogError("[ScreenShotUtil.SaveScene] 화면을 그릴 수 없습니다.");
        return false;
    }

    // Cameras draw to the screen, so this one is rendered once into a target of its own.
    engine::Texture2D picture = render->RenderCameraToTexture(*camera, outputSize, outputSize);
    if (picture.empty()) return false;  // the render system has logged why
    // Resampling at the same size still alters the picture: at 512 the step is 511/512 of a pixel,
    // so the last column samples near 510.0 instead of 511.
    if (outputSize < 1024) TextureScaleUtil::ChangeScale(&picture, outputSize, outputSize, true);

    const std::string path = folder + "/" + fileName;
    if (!picture.SavePNG(path)) return false;  // logged with the path
    Debug::Log("<color=#00ff55>화면 저장을 완료했습니다.</color>\n" + path);
    return true;
}

}  // namespace Moravel::Util
