/*
 * Checks how a MeshRenderer picks a colour from its materials and property blocks, how
 * Material::Shade mixes two colours, and how material JSON files load. The slot tests share one
 * renderer, made in a new scene for each test, and compare resolved and shaded colours without
 * drawing anything. The file tests write JSON under a temporary resource root and catch logged
 * errors through a Debug listener, so a failed load is judged by its null result and by the
 * message it logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Resources.h"

namespace engine {
namespace {

class MaterialSlots : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::CreateScene("Test");
        r = GameObject::Create("ball")->AddComponent<MeshRenderer>();
    }
    Engine engine;
    MeshRenderer* r = nullptr;
};

TEST_F(MaterialSlots, PropertyBlockOverridesWithoutTouchingTheSharedMaterial) {
    auto shared = Material::Create(Color::blue());
    r->SetSharedMaterials({shared});
    auto* other = GameObject::Create("other")->AddComponent<MeshRenderer>();
    other->SetSharedMaterials({shared});

    MaterialPropertyBlock block;
    block.SetColor("_MainColor", Color{1, 0, 0, 0});
    // The alpha of the ambient colour is its mixing weight, so 0 leaves the main colour as it is.
    block.SetColor("_AmbinetColor", Color{1, 0, 0, 0});
    r->SetPropertyBlock(block);

    EXPECT_EQ(r->ResolveColor(0, "_MainColor"), Color(1, 0, 0, 0));
    EXPECT_EQ(r->ShadedColor(0), Color(1, 0, 0, 1));  // opaque: red shows although its alpha is 0
    // The block must neither write into the shared material nor show on another renderer that uses
    // the same material.
    EXPECT_EQ(shared->color(), Color::blue());
    EXPECT_EQ(other->ShadedColor(0), Color::blue());
}

TEST_F(MaterialSlots, SlotBlockWinsOverRendererBlockWinsOverMaterial) {
    r->SetSharedMaterials({Material::Create(Color::white()), Material::Create(Color::green())});
    r->SetColor("_MainColor", Color::yellow());
    MaterialPropertyBlock slot1;
    slot1.SetColor("_MainColor", Color::blue());
    r->SetPropertyBlock(slot1, 1);
    // Slot 0 has no block of its own, so the renderer-wide yellow hides its white material. Slot 1
    // has one, and its blue hides both the yellow and the green.
    EXPECT_EQ(r->ResolveColor(0, "_MainColor"), Color::yellow());
    EXPECT_EQ(r->ResolveColor(1, "_MainColor"), Color::blue());
    r->SetPropertyBlock(slot1, -1);  // ignored
    // If -1 were taken to mean the whole renderer, this would read blue. Slot 5 has no material
    // and no block, yet the renderer-wide value still answers for it; a property set nowhere
    // resolves to clear.
    EXPECT_EQ(r->ResolveColor(5, "_MainColor"), Color::yellow());
    EXPECT_EQ(r->ResolveColor(5, "_Other"), Color::clear());
}

TEST_F(MaterialSlots, ReplacingOneSlotLikeTheBallsColourChange) {
    auto rim = Material::Create(Color::white());
    auto red = Material::Create(Color::red());
    auto green = Material::Create(Color::green());
    r->SetSharedMaterials({rim, red});
    // mats is a separate list, so editing it changes nothing on the renderer until SetMaterials
    // puts it back. Its entries are the same objects, not clones, which is why slot 0 still
    // compares equal to rim afterwards.
    auto mats = r->materials();
    mats[1] = green;
    r->SetMaterials(mats);
    EXPECT_EQ(r->sharedMaterials()[0], rim);
    EXPECT_EQ(r->sharedMaterials()[1], green);
    EXPECT_EQ(r->ShadedColor(1), Color::green());
}

TEST_F(MaterialSlots, OwnMaterialIsACopyMadeOnce) {
    auto shared = Material::Create(Color::red());
    r->SetSharedMaterial(shared);
    auto own = r->material();
    EXPECT_NE(own, shared);
    // The second call must return the copy made by the first. That copy takes the place of the
    // shared material in slot 0, so the green set on it below shows in ShadedColor while the
    // shared one stays red.
    EXPECT_EQ(r->material(), own);
    own->SetColor(Color::green());
    EXPECT_EQ(shared->color(), Color::red());
    EXPECT_EQ(r->ShadedColor(0), Color::green());
}

TEST(MaterialShade, AmbientMixesByItsAlphaAndTransparencyKeepsAlpha) {
    EXPECT_EQ(Material::Shade(Color{1, 0, 0, 0.5f}, Color{0, 0, 1, 0}, false), Color(1, 0, 0, 1));
    EXPECT_EQ(Material::Shade(Color{1, 0, 0, 0.5f}, Color{0, 0, 1, 1}, false), Color(0, 0, 1, 1));
    // Half of each colour: red is 1 * 0.5 + 0 * 0.5 and blue is 0 * 0.5 + 1 * 0.5. The last
    // argument marks the material transparent, so alpha stays 0.5 instead of becoming 1.
    Color half = Material::Shade(Color{1, 0, 0, 0.5f}, Color{0, 0, 1, 0.5f}, true);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.b, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
}

class MaterialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("render-mat-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Materials");
        Resources::SetRoot(dir.string());
        errors = Debug::AddListener([this](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Error) lastError = m;
        });
    }
    void TearDown() override {
        // The listener holds this fixture's pointer, so it has to go before the fixture does.
        Debug::RemoveListener(errors);
        Debug::SetEchoToStderr(true);
        // The root is static state; it is pointed back at the real assets before the temporary
        // folder disappears.
        Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a Load can read it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "Materials" / name) << text; }
    Engine engine;
    std::filesystem::path dir;
    int errors = 0;
    std::string lastError;
};

TEST_F(MaterialFiles, LoadsOnceAndSharesTheObject) {
    Write("Red.json", R"({"type": "Material", "fields": {"color": "#FF0000", "ambientColor": [0, 0, 1, 0.25],
                          "texture": "Sprites/ball", "transparent": true}})");
    auto a = Material::Load("Materials/Red");
    ASSERT_NE(a, nullptr) << lastError;
    EXPECT_EQ(a->color(), Color::red());
    EXPECT_EQ(a->GetColor("_AmbinetColor"), Color(0, 0, 1, 0.25f));
    EXPECT_EQ(a->texturePath, "Sprites/ball");
    EXPECT_TRUE(a->transparent);
    // The path with and without its extension must lead to the same object, not to a second load.
    EXPECT_EQ(Material::Load("Materials/Red.json"), a);
}

TEST_F(MaterialFiles, BadFilesFailWithTheFieldNamed) {
    struct Case {
        const char* file;
        const char* text;
        const char* mention;
    };
    // The first three messages must name the field at fault. The last text breaks off before any
    // field, so there the name of the file is expected.
    const Case cases[] = {
        {"BadColor.json", R"({"type": "Material", "fields": {"color": "#GGG"}})", "color"},
        {"BadFlag.json", R"({"type": "Material", "fields": {"transparent": "yes"}})", "transparent"},
        {"Unknown.json", R"({"type": "Material", "fields": {"shininess": 3}})", "shininess"},
        {"Broken.json", R"({"type": "Material", "fields": )", "Broken"},
    };
    for (const auto& c : cases) {
        Write(c.file, c.text);
        // Cleared for each case so that an earlier message cannot satisfy the check.
        lastError.clear();
        std::string path = std::string("Materials/") + c.file;
        EXPECT_EQ(Material::Load(path), nullptr) << c.file;
        EXPECT_NE(lastError.find(c.mention), std::string::npos) << c.file << ": " << lastError;
    }
    lastError.clear();
    EXPECT_EQ(Material::Load("Materials/Missing"), nullptr);
    EXPECT_NE(lastError.find("Materials/Missing"), std::string::npos);
}

}  // namespace
}  // namespace engine
