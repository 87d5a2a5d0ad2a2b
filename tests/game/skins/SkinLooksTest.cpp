// Every skin looks different at a glance: the shop's turning preview of each cup and ball skin is
// drawn by the real renderer (headless) and compared with every other one. Each screen is drawn
// over its background too. With PEGFALL_SKIN_SHOTS set to a folder the frames are also written
// there as PNG files (the pictures in docs/ come from it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Screenshot.h"
#include "tests/game/skins/SkinWorld.h"

namespace {

// Judges drawn skins by numbers instead of by stored pictures. Capture hands back one rendered
// frame, Signature reduces a square of it to colour means, and Difference turns two such lists
// into a single distance. One test compares the shop previews pair by pair, the other counts the
// pixels that stand out from the camera's background. SetUp has to install the headless renderer
// before a frame can be captured, and it unlocks the skins beforehand.
class SkinLooksTest : public SkinWorld {
protected:
    void SetUp() override {
        SkinWorld::SetUp();
        // The capture state is shared by the whole process, so it is reset before this test's
        // renderer goes in; otherwise a request left by an earlier test could be served here.
        engine::Screenshot::Reset();
        engine::ScreenCapture::Reset();
        engine::WindowOptions o;
        o.headless = true;
        ASSERT_NE(engine::RenderSystem::Install(engine, o), nullptr);
        for (const auto* r : Moravel::Statics::DataBase::GetValues<Moravel::Statics::Skin>(Moravel::Statics::DataBase::TYPE_BY::ID)) {
            // Rows with an id of zero or below are passed over. The unlocks are made in memory and
            // not saved here.
            if (r->id > 0) User::SetSkinUnlocked(r->id);
        }
    }
    void TearDown() override {
        // A pending request holds a reference to a local of Capture, so requests are dropped
        // before the base class takes the rest down.
        engine::ScreenCapture::Reset();
        SkinWorld::TearDown();
    }

    // The request must come before RunFrames, because the callback fills the local frame while
    // that one frame runs. If no picture arrives the result stays empty, which the callers check
    // for.
    engine::Texture2D Capture(const std::string& shotName) {
        engine::Texture2D frame;
        engine::ScreenCapture::RequestNextFrame([&frame](const engine::Texture2D& f) { frame = f; });
        engine.RunFrames(1);
        // Without the variable nothing is written. The folder has to exist already, since opening
        // the stream does not create it.
        if (const char* dir = std::getenv("PEGFALL_SKIN_SHOTS"); dir && !frame.empty()) {
            const auto png = frame.EncodeToPNG();
            std::ofstream(std::string(dir) + "/" + shotName + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        return frame;
    }

    /// The mean colour of each cell of a 4 x 4 grid over the square of `half` pixels around `at`.
    static std::vector<float> Signature(const engine::Texture2D& f, engine::Vector2 at, int half) {
        // Sixteen cells with three channels each make 48 sums; channel c of a cell sits at cell *
        // 3 + c.
        std::vector<float> cells(4 * 4 * 3, 0.0f);
        std::vector<int> counts(16, 0);
        const int ch = f.channels();
        for (int y = -half; y < half; ++y) {
            for (int x = -half; x < half; ++x) {
                const int px = static_cast<int>(at.x) + x, py = static_cast<int>(at.y) + y;
                // Pixels outside the frame are neither summed nor counted, so a square cut by the
                // edge still gives true means of what is visible.
                if (px < 0 || py < 0 || px >= f.width() || py >= f.height()) continue;
                // Rows come first, then columns. With half = 70, y = 69 gives 139 * 4 / 140 = 3
                // and x = 0 gives 70 * 4 / 140 = 2, so the pixel falls in cell 3 * 4 + 2 = 14.
                const int cell = ((y + half) * 4 / (2 * half)) * 4 + (x + half) * 4 / (2 * half);
                const uint8_t* p = &f.data()[(static_cast<std::size_t>(py) * f.width() + px) * ch];
                for (int c = 0; c < 3; ++c) cells[cell * 3 + c] += p[c];
                ++counts[cell];
            }
        }
        for (int i = 0; i < 16; ++i) {
            // A cell without a counted pixel is divided by 1 and stays at zero.
            for (int c = 0; c < 3; ++c) cells[i * 3 + c] /= std::max(counts[i], 1);
        }
        return cells;
    }
    // Both lists must have the same length, as b is indexed by the size of a. One channel of one
    // cell that differs by 96 gives 96 / 48 = 2, below the 4.0 the preview test asks for.
    static float Difference(const std::vector<float>& a, const std::vector<float>& b) {
        float d = 0.0f;
        for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
        return d / static_cast<float>(a.size());  // mean per channel and cell, 0-255
    }
};

}  // namespace

TEST_F(SkinLooksTest, EveryCupAndBallSkinLooksDifferentInTheShopPreview) {
    struct Kind {
        SkinShop::ESHOP page;
        std::string shop;
    };
    for (const Kind& k : {Kind{SkinShop::ESHOP::CUP, "CUP"}, Kind{SkinShop::ESHOP::BALL, "BALL"}}) {
        SCOPED_TRACE(k.shop);
        SkinShop* shop = OpenShop(k.page, 2);
        ASSERT_NE(shop, nullptr);
        engine::Transform* pivot = Find("SkinShop", "SkinPivot")->transform();
        std::vector<std::pair<int, std::vector<float>>> looks;
        for (const auto* r : Moravel::Statics::DataBase::GetValues<Moravel::Statics::Skin>(Moravel::Statics::DataBase::TYPE_BY::ID)) {
            if (r->shop != k.shop) continue;
            // Called directly and not through a touch, because the page of cute items has nothing
            // to tap for a cool skin.
            shop->OnSelectCoolItem(r->id);  // cute and cool skins alike
            engine.RunFrames(1);
            // The reset follows the frame that puts up the new model, since the preview turns as
            // frames run. Capture runs just one more, so the skins are compared at nearly the same
            // angle.
            pivot->SetLocalRotation(engine::Quaternion::identity());  // every skin seen from the front
            engine::Camera* camera = engine::Camera::main();
            ASSERT_NE(camera, nullptr);
            const engine::Vector3 at = camera->WorldToScreenPoint(pivot->position());
            const engine::Texture2D frame = Capture("preview-" + r->model);
            ASSERT_FALSE(frame.empty());
            looks.emplace_back(r->id, Signature(frame, {at.x, at.y}, 70));
        }
        // The counts also keep the comparison below from passing on an empty list: 8 cups make 28
        // pairs and 16 balls make 120.
        EXPECT_EQ(looks.size(), k.page == SkinShop::ESHOP::CUP ? 8u : 16u);
        for (std::size_t i = 0; i < looks.size(); ++i) {
            for (std::size_t j = i + 1; j < looks.size(); ++j) {
                EXPECT_GT(Difference(looks[i].second, looks[j].second), 4.0f) << "skins " << looks[i].first << " and " << looks[j].first;
            }
        }
    }
}

TEST_F(SkinLooksTest, EachScreenDrawsItsSkinOverItsBackground) {
    struct Case {
        const char* shot;
        const char* scene;
        std::function<void()> prepare;
        int frames;
        // Where the skin is drawn: the model's pivot (a root of the scene and a path under it), or
        // for the collection gauge the picture on the canvas.
        const char* root;
        const char* path;
        bool onCanvas;
    };
    const Case cases[] = {
        {"shop-cups", "SkinShop", [] { SkinShop::shop = SkinShop::ESHOP::CUP; User::SetSkin(3); }, 30, "SkinPivot", "", false},
        {"shop-balls", "SkinShop", [] { SkinShop::shop = SkinShop::ESHOP::BALL; User::SetItem(13); }, 30, "SkinPivot", "", false},
        {"newskin-reward", "NewSkin", [] { NewSkin::from = NewSkin::From::BallShop; User::SetItem(16); }, 30, "PivotRoot", "Pivot", false},
        {"newskin-collect", "NewSkin",
         [] {
             NewSkin::from = NewSkin::From::Result;
             User::IncreaseSkinCnt(7, 100);
             User::IncreaseSkinCnt(8, 100);
             User::IncreaseSkinCnt(21, 30);
         },
         90, "NewSkinCanvas", "Reward", true},
        {"skinunlock", "SkinUnlock", [] { SkinUnlock::SKIN_ID = 23; }, 200, "PivotRoot", "Pivot", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        User::Unload();
        // The folder is emptied between Unload and Init, so that Init finds no file from the case
        // before and starts a new profile.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        User::Init();
        for (int id : {3, 13, 16}) User::SetSkinUnlocked(id);
        // Runs after the fresh profile is in place, which would otherwise wipe these choices, and
        // before the scene opens, so that the screen starts with them.
        c.prepare();
        ASSERT_NE(Open(c.scene, c.frames), nullptr);
        engine::GameObject* where = Find(c.scene, c.root, c.path);
        ASSERT_NE(where, nullptr);
        engine::Vector2 at;
        // A canvas object already has a place on the screen, while the model's pivot lies in the
        // world and has to go through the camera.
        if (c.onCanvas) {
            at = Middle(where);
        } else {
            const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(where->transform()->position());
            at = {p.x, p.y};
        }
        const engine::Texture2D frame = Capture(c.shot);
        ASSERT_FALSE(frame.empty());
        // Around that point most pixels are the skin, not the camera's background colour.
        const engine::Color bg = engine::Camera::main()->backgroundColor;
        // The square holds 60 x 60 = 3600 pixels, so more than 1800 must differ when it lies fully
        // inside the frame. A point far outside counts nothing, and 0 > 0 fails the check.
        int other = 0, all = 0;
        for (int y = -30; y < 30; ++y) {
            for (int x = -30; x < 30; ++x) {
                const int px = static_cast<int>(at.x) + x, py = static_cast<int>(at.y) + y;
                if (px < 0 || py < 0 || px >= frame.width() || py >= frame.height()) continue;
                const uint8_t* p = &frame.data()[(static_cast<std::size_t>(py) * frame.width() + px) * frame.channels()];
                // Colour parts run from 0 to 1 and are scaled to bytes. All three must be within
                // 4: a part of 0.5 becomes 127.5, so bytes 124 to 131 still match.
                const bool background = std::abs(p[0] - bg.r * 255.0f) < 4 && std::abs(p[1] - bg.g * 255.0f) < 4 && std::abs(p[2] - bg.b * 255.0f) < 4;
                other += background ? 0 : 1;
                ++all;
            }
        }
        EXPECT_GT(other, all / 2);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}
