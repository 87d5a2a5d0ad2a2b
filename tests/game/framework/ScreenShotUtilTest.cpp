#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/Resources.h"
#include "game/framework/util/ScreenShotUtil.h"
#include "game/framework/util/TextureScaleUtil.h"
#include "tests/game/framework/FrameworkTestSupport.h"

using engine::Color;
using engine::LogType;
using Moravel::Util::ScreenShotUtil;
using Moravel::Util::TextureScaleUtil;
namespace fs = std::filesystem;

namespace {

class ScreenShotFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        engine::SceneManager::CreateScene("Shot");
        engine::WindowOptions o;
        o.headless = true;
        ASSERT_NE(engine::RenderSystem::Install(engine, o), nullptr);
        engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
        camGo->transform()->SetPosition({0, 0, -10});
        cam = camGo->AddComponent<engine::Camera>();
        cam->orthographicSize = 5;
        cam->backgroundColor = Color::black();
        engine::GameObject* ball = engine::GameObject::Create("ball");
        auto* r = ball->AddComponent<engine::MeshRenderer>();
        r->size = {2, 2};
        r->SetSharedMaterials({engine::Material::Create(Color::red())});
    }
    void TearDown() override { TextureScaleUtil::SetProcessorCount(0); }

    frameworktest::LogCapture log;
    frameworktest::TempDataFolder data;
    engine::Engine engine;
    engine::Camera* cam = nullptr;
};

}  // namespace

TEST_F(ScreenShotFixture, WritesTheCameraIntoASquarePng) {
    const std::string folder = data.File("shots/");
    ASSERT_TRUE(ScreenShotUtil::SaveScene(folder, "board", cam, 200));
    const std::string path = data.File("shots/board.png");
    engine::Texture2D png;
    ASSERT_TRUE(png.LoadFile(path));
    EXPECT_EQ(png.width(), 200);
    EXPECT_EQ(png.height(), 200);
    EXPECT_NEAR(png.GetPixel(100, 100).r, 1.0f, 0.02f);  // the ball in the middle
    EXPECT_NEAR(png.GetPixel(100, 100).g, 0.0f, 0.02f);
    EXPECT_NEAR(png.GetPixel(2, 2).r, 0.0f, 0.02f);  // background in the corner
    // The trailing "/" is dropped: one separator in the message.
    EXPECT_TRUE(log.Has(LogType::Log, "<color=#00ff55>화면 저장을 완료했습니다.</color>\n" + path));
    EXPECT_FALSE(log.Has(LogType::Log, "//"));
}

TEST_F(ScreenShotFixture, PngIsAppendedOnlyWhenTheNameHasItNowhere) {
    struct Case {
        const char* name;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"a", "a.png"}, {"b.png", "b.png"}, {"c.png.old", "c.png.old"}, {"d.jpg", "d.jpg.png"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ScreenShotUtil::SaveScene(data.path, c.name, cam, 16)) << c.name;
        EXPECT_TRUE(fs::exists(data.File(c.written))) << c.name;
    }
}

TEST_F(ScreenShotFixture, SmallPicturesAloneGoThroughTheResampler) {
    TextureScaleUtil::SetProcessorCount(2);  // so the resampler logs its begin line
    ASSERT_TRUE(ScreenShotUtil::SaveScene(data.path, "small", cam, 64));
    EXPECT_TRUE(log.Has(LogType::Log, "Scaleing Process Begin."));
    log.lines.clear();
    ASSERT_TRUE(ScreenShotUtil::SaveScene(data.path, "large", cam, 1024));
    EXPECT_FALSE(log.Has(LogType::Log, "Scaleing Process Begin."));
    engine::Texture2D png;
    ASSERT_TRUE(png.LoadFile(data.File("large.png")));
    EXPECT_EQ(png.width(), 1024);
}

TEST_F(ScreenShotFixture, MissingArgumentsStopWithTheirLineAndNoFile) {
    struct Case {
        std::string folder, name;
        bool withCamera;
        int size;
        const char* line;
    };
    const std::string sub = data.File("made");
    const std::vector<Case> cases = {
        {"", "x", true, 64, "[ScreenShotUtil.SaveScene] 폴더 경로가 정상적이지 않습니다."},
        {sub, "", true, 64, "[ScreenShotUtil.SaveScene] 파일 이름이 지정되지 않았습니다."},
        {sub, "x", false, 64, "[ScreenShotUtil.SaveScene] 카메라가 지정되지 않았습니다."},
        {sub, "x", true, 0, "[ScreenShotUtil.SaveScene] 출력 크기가 정상적이지 않습니다."},
        {sub, "x", true, ScreenShotUtil::kMaxOutputSize + 1,
         "[ScreenShotUtil.SaveScene] 출력 크기가 정상적이지 않습니다."},
        {data.File("file/inside"), "x", true, 64, "[ScreenShotUtil.SaveScene] 폴더를 만들 수 없습니다."},
    };
    frameworktest::WriteFile(data.File("file"), "not a folder");
    for (const Case& c : cases) {
        EXPECT_FALSE(ScreenShotUtil::SaveScene(c.folder, c.name, c.withCamera ? cam : nullptr, c.size)) << c.line;
        EXPECT_TRUE(log.Has(LogType::Error, c.line)) << c.line;
        log.lines.clear();
    }
    // The folder is made before the name is checked, and nothing is written into it.
    ASSERT_TRUE(fs::is_directory(sub));
    EXPECT_TRUE(fs::is_empty(sub));
}
