// The board theme: its stored choice under "Theme", the decoration switch of the theme manager
// and the reset to NORMAL whenever the asset is loaded.
#include <gtest/gtest.h>

#include <vector>

#include "game/gameplay/moving/Theme.h"
#include "game/gameplay/moving/ThemeManager.h"
#include "tests/game/gameplay/BoardTestWorld.h"

namespace {

using Script::ThemeManager;
using T = Theme::gameTheme;

// A theme asset is shared between the test and a manager that switches three decorations, and
// changes to its value are followed to the screen objects and to the settings store. The manager
// reacts on the frame after a change, so the tests compare the flags before and after one frame.
// Storage is separate: setting the value alone does not write it, and loading an asset does not
// read it back.
class ThemeTest : public BoardTestWorld {
protected:
    void Build() {
        auto* go = Make("Theme");
        // The manager wakes only once the theme and all three decorations are assigned.
        go->SetActive(false);
        manager = go->AddComponent<ThemeManager>();
        manager->theme = theme;
        manager->normalTheme = Make("Normal");
        manager->woodTheme = Make("Wood");
        manager->darkTheme = Make("Dark");
        go->SetActive(true);
        Frame();
    }

    std::vector<bool> Shown() const {
        return {manager->normalTheme->activeSelf(), manager->woodTheme->activeSelf(), manager->darkTheme->activeSelf()};
    }

    std::shared_ptr<Theme> theme = std::make_shared<Theme>();
    ThemeManager* manager = nullptr;
};

TEST_F(ThemeTest, TheManagerShowsOnlyTheDecorationOfTheThemeFromTheNextFrame) {
    Build();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    struct Case {
        T theme;
        std::vector<bool> shown;
    };
    // WOOD is both first and last, so it is reached from NORMAL each time, and the next check
    // starts with WOOD already set.
    for (const Case& c : {Case{T::WOOD, {false, true, false}}, Case{T::DARK, {false, false, true}},
                          Case{T::NORMAL, {true, false, false}}, Case{T::WOOD, {false, true, false}}}) {
        const std::vector<bool> before = Shown();
        theme->RuntimeTheme.SetValue(c.theme);
        EXPECT_EQ(Shown(), before) << "nothing switches before the next frame";
        Frame();
        EXPECT_EQ(Shown(), c.shown) << static_cast<int>(c.theme);
    }

    // The value it already has changes nothing, not even a decoration shown by hand.
    manager->normalTheme->SetActive(true);
    theme->RuntimeTheme.SetValue(T::WOOD);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));

    errors.clear();
    // DARK is 2, so 3 is the first number past the known themes.
    theme->RuntimeTheme.SetValue(static_cast<T>(3));
    Frame();
    EXPECT_TRUE(ErrorLogged("out of range"));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false})) << "an unknown theme switches nothing";
}

TEST_F(ThemeTest, TheChoiceIsStoredUnderThemeAndComesBackOnlyThroughInit) {
    theme->Init();
    EXPECT_EQ(theme->RuntimeTheme.Value(), T::NORMAL) << "nothing stored: NORMAL";

    theme->OnChangeTheme(2);
    EXPECT_EQ(theme->RuntimeTheme.Value(), T::DARK);
    // Dropping the values in memory proves that OnChangeTheme wrote its choice out. The fallback
    // of -1 keeps a missing entry from passing as the stored 2.
    engine::SettingsStore::Reload();  // as after a restart: read from the file
    EXPECT_EQ(engine::SettingsStore::GetInt("Theme", -1), 2);

    auto loaded = std::make_shared<Theme>();
    // WOOD differs from both the NORMAL expected after loading and the stored DARK, so each of the
    // next two steps has to change the value.
    loaded->RuntimeTheme.SetValue(T::WOOD);
    loaded->OnAfterLoad();
    EXPECT_EQ(loaded->RuntimeTheme.Value(), T::NORMAL) << "a loaded asset starts at NORMAL";
    loaded->Init();
    EXPECT_EQ(loaded->RuntimeTheme.Value(), T::DARK);

    // The asset now holds WOOD, which is 1, while the store keeps 2 until SaveToPrefs runs.
    loaded->RuntimeTheme.SetValue(T::WOOD);
    EXPECT_EQ(engine::SettingsStore::GetInt("Theme", -1), 2) << "only SaveToPrefs stores";
    loaded->SaveToPrefs();
    EXPECT_EQ(engine::SettingsStore::GetInt("Theme", -1), 1);
}

}  // namespace
