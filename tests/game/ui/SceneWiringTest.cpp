// The screens as a scene file writes them: every registered field and method name in use.
#include "engine/storage/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/ui/ingame/IntValueMonitor.h"
#include "game/ui/ingame/ScoreMonitor.h"
#include "game/ui/ingame/UIPause.h"
#include "game/ui/ingame/UIPauseDebug.h"
#include "game/ui/ingame/UISuccess.h"
#include "tests/game/ui/InGameUiWorld.h"

namespace {

// A plain string in a reference field names an object by its id, while {"ref", "path"} starts at
// that id and walks down to a child, which is how children without an id are reached. Button
// entries name their handler as "Type.Method", so a renamed field or method has to be changed here
// too. Only the waiting panel starts active. The event fields are null because this scene has no
// event assets to point at. The raw string runs up to its json delimiter, so quotes and brackets
// inside need no escaping.
constexpr const char* kScene = R"json({
  "objects": [
    {"id": "ui", "name": "Screens", "components": [
      {"type": "Canvas"},
      {"type": "UIManager", "fields": {
        "waitingToStartPanel": "waiting", "runningPanel": "running", "pausePanel": "pause",
        "pauseDebugPanel": "debug", "successPanel": "success", "failPanel": "fail",
        "levelText": "level", "levelTextOnPause": {"ref": "debug", "path": "MapName"}}}
     ],
     "children": [
      {"id": "level", "name": "LevelText", "components": [{"type": "Text"}]},
      {"id": "waiting", "name": "Waiting", "children": [
        {"id": "start", "name": "Start", "components": [
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [{"target": "ui", "method": "UIManager.OnGameStart"}]}}]}]},
      {"id": "running", "name": "Running", "active": false, "children": [
        {"id": "pauseButton", "name": "Pause", "components": [
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [{"target": "ui", "method": "UIManager.OnGamePause"}]}}]},
        {"id": "score", "name": "Score", "components": [{"type": "Text"}, {"type": "ScoreMonitor", "fields": {"text": "score"}}]},
        {"id": "balls", "name": "Balls", "components": [{"type": "Text"}, {"type": "IntValueMonitor", "fields": {"text": "balls", "inGameText": null}}]}]},
      {"id": "pause", "name": "Pause", "active": false, "components": [
        {"type": "UIPause", "fields": {"levelText": {"ref": "pause", "path": "Level"}, "hapticToggle": {"ref": "pause", "path": "Haptic"}}}],
       "children": [
        {"name": "Level", "components": [{"type": "Text"}]},
        {"name": "Haptic", "components": [{"type": "Image"}, {"type": "Toggle"}]}]},
      {"id": "debug", "name": "Debug", "active": false, "components": [
        {"type": "UIPauseDebug", "fields": {
          "levelText": {"ref": "debug", "path": "Level"},
          "shootingTypeToggle": {"ref": "debug", "path": "Shoot"}, "shootingTypeText": {"ref": "debug", "path": "Shoot/Label"},
          "onOffLevelToggle": {"ref": "debug", "path": "LevelToggle"}, "onOffLevelText": {"ref": "debug", "path": "LevelToggle/Label"},
          "onCPITestToggle": {"ref": "debug", "path": "Cpi"}, "onCPITestText": {"ref": "debug", "path": "Cpi/Label"},
          "showLevelTextEvent": null, "hideLevelTextEvent": null}}],
       "children": [
        {"name": "Level", "components": [{"type": "Text"}]},
        {"name": "MapName", "components": [{"type": "Text"}]},
        {"name": "Shoot", "components": [{"type": "Image"}, {"type": "Toggle"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
        {"name": "LevelToggle", "components": [{"type": "Image"}, {"type": "Toggle"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
        {"name": "Cpi", "components": [{"type": "Image"}, {"type": "Toggle"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
        {"name": "Coins", "components": [
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [{"target": "debug", "method": "UIPauseDebug.OnCoinAdd"}]}}]}]},
      {"id": "success", "name": "Success", "active": false, "components": [
        {"type": "UISuccess", "fields": {
          "levelText": {"ref": "success", "path": "Level"}, "scoreText": {"ref": "success", "path": "Score"},
          "starAnimator": {"ref": "success", "path": "Stars"},
          "nextGameBtn": {"ref": "success", "path": "Next"}, "retryGameBtn": {"ref": "success", "path": "Retry"}}}],
       "children": [
        {"name": "Level", "components": [{"type": "Text"}]},
        {"name": "Score", "components": [{"type": "Text"}]},
        {"name": "Stars", "components": [{"type": "Animator"}]},
        {"name": "Next", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Retry", "components": [{"type": "Image"}, {"type": "Button"}]}]},
      {"id": "fail", "name": "Fail", "active": false, "components": [
        {"type": "UIFail", "fields": {"levelText": {"ref": "fail", "path": "Level"}}}],
       "children": [{"name": "Level", "components": [{"type": "Text"}]}]}
     ]},
    {"name": "Cover", "active": false, "components": [{"type": "Loading"}]},
    {"name": "TitleNumber", "components": [{"type": "Text"}, {"type": "LevelNumberLabel", "fields": {"format": "Level {0}"}}]}
  ]
})json";

// Adds nothing to the fixture; it only gives these tests a suite name of their own. The test below
// does not call Build(), since its screens come from the text above.
class SceneWiringTest : public InGameUiWorld {};

}  // namespace

TEST_F(SceneWiringTest, TheScreensReadFromAFileWorkAsWired) {
    // Must be stored before the load, because the level text is checked before a frame has run.
    // The stored value is a zero-based index: 1 means the second level is cleared, so the third is
    // next and the labels show 3.
    engine::SettingsStore::SetInt("lastClearLevel", 1);
    std::string error;
    // An assertion rather than an expectation, since everything after it follows pointers into the
    // loaded objects. The loader's message is printed if it fails.
    ASSERT_TRUE(engine::SceneFile::LoadText(*engine::SceneManager::GetActiveScene(), kScene, "screens.json", &error)) << error;
    auto* root = engine::GameObject::Find("Screens");
    ASSERT_NE(root, nullptr);
    // The manager from the loaded scene is tested here, not the fixture's own ui.
    auto* screens = root->GetComponent<UIManager>();
    ASSERT_NE(screens, nullptr);
    // The first panel is already chosen when the load returns, without a frame in between.
    EXPECT_EQ(screens->CurrentPanel(), screens->waitingToStartPanel.get());
    EXPECT_EQ(screens->levelText->text, "Lv.3");

    // The title label gets one frame before its text is read. Its format "Level {0}" turns the
    // same level number into "Level 3".
    engine.RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("TitleNumber")->GetComponent<engine::Text>()->text, "Level 3");
    // Press() runs the onClick entry read from the text, so reaching the running panel proves that
    // the method name was resolved to the manager's handler. Paths are relative to the Screens
    // object.
    root->transform()->Find("Waiting/Start")->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(screens->CurrentPanel(), screens->runningPanel.get());
    root->transform()->Find("Running/Pause")->gameObject()->GetComponent<engine::Button>()->Press();
    // This test sets no dev override, so the pause opens the plain panel and not the debug one.
    EXPECT_EQ(screens->CurrentPanel(), screens->pausePanel.get());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);

    // Pause is active by now, but Debug and Success below are still inactive. Going through the
    // transform of the root finds them all the same.
    auto* pause = root->transform()->Find("Pause")->gameObject()->GetComponent<Script::UI::UIPause>();
    EXPECT_TRUE(pause->hapticToggle);
    auto* debug = root->transform()->Find("Debug")->gameObject()->GetComponent<Script::UI::UIPauseDebug>();
    // Covers the seven object references of the debug panel. The two event fields are left out
    // because the scene sets them to null. A reference whose path does not resolve would leave its
    // field empty and fail here.
    EXPECT_TRUE(debug->shootingTypeToggle && debug->shootingTypeText && debug->onOffLevelToggle && debug->onOffLevelText &&
                debug->onCPITestToggle && debug->onCPITestText && debug->levelText);
    auto* success = root->transform()->Find("Success")->gameObject()->GetComponent<Script::UI::UISuccess>();
    // These five fields are all given by path, two of them to buttons that carry no onClick entry
    // in the scene.
    EXPECT_TRUE(success->levelText && success->scoreText && success->starAnimator && success->nextGameBtn &&
                success->retryGameBtn);
    // This reference crosses panels: the field belongs to the manager, but the text lies under
    // Debug.
    EXPECT_TRUE(screens->levelTextOnPause);
}
