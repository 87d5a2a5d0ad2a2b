/*
 * Loads a UI from scene text and reads the components back to see that field names, enum names,
 * object references and a bound click arrive as written. The UI types are registered first, then
 * the text is loaded into the active scene, and a forced canvas update works out the scale before
 * it is read. A second, faulty text must fail to load with a message that helps to find the
 * mistake.
 */
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"
#include "engine/storage/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

using testing::UiFixture;

// A UI written as a scene file: registered names, enums by name, references and a bound click.
TEST_F(UiFixture, SceneFilesBuildTheUiFromRegisteredFields) {
    // Comes before the load, which looks up component types and their fields by the names used in
    // the text.
    RegisterUiTypes(TypeRegistry::Global());
    // The ScrollRect names the id "content" before that object appears as its child, so the load
    // also covers a reference to an object further down. The button's click points back to "view",
    // which comes earlier.
    const char* scene = R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [
        {"type": "RectTransform"},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [540, 960]}},
        {"type": "Canvas", "fields": {"sortingOrder": 2}}],
       "children": [
        {"id": "view", "name": "View", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [400, 200], "anchoredPosition": [0, -100]}},
          {"type": "Image", "fields": {"color": "#FF000080"}},
          {"type": "ScrollRect", "fields": {"content": "content", "vertical": false, "movementType": "Clamped"}}],
         "children": [
          {"id": "content", "name": "Content", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]}},
            {"type": "HorizontalLayoutGroup", "fields": {"spacing": 12, "paddingLeft": 4, "childAlignment": "MiddleCenter"}}]}]},
        {"id": "button", "name": "Button", "components": [
          {"type": "RectTransform"},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [{"target": "view", "method": "ScrollRect.StopMovement"}]}},
          {"type": "Toggle", "fields": {"isOn": false}}],
         "children": [
          {"name": "Label", "components": [
            {"type": "Text", "fields": {"text": "Go", "fontSize": 30, "alignment": "MiddleCenter", "fontStyle": "Bold"}}]}]}]}]})";
    std::string error;
    ASSERT_TRUE(SceneFile::LoadText(*SceneManager::GetActiveScene(), scene, "ui.json", &error)) << error;

    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->sortingOrder, 2);
    // The scale factor is worked out during the update: 1080 / 540 = 2, and 1920 / 960 = 2 as
    // well, so the result does not depend on which side the scaler matches.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.0f) << "1080 wide over a 540 reference";

    auto* view = canvas->transform()->Find("View")->gameObject();
    auto* scroll = view->GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // The text gives an object's id, but the field holds a RectTransform, so the reference must
    // resolve to that component of the object.
    EXPECT_EQ(scroll->content.get(), view->transform()->Find("Content")->gameObject()->GetComponent<RectTransform>());
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_FALSE(scroll->vertical);
    // The last two hex digits are the alpha: 80 is 128, which gives 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(view->GetComponent<Image>()->color.a, 128.0f / 255.0f);
    EXPECT_EQ(view->GetComponent<RectTransform>()->anchoredPosition(), (Vector2{0, -100}));
    auto* group = view->transform()->Find("Content")->gameObject()->GetComponent<HorizontalLayoutGroup>();
    EXPECT_EQ(group->padding.left, 4);
    EXPECT_EQ(group->childAlignment, TextAnchor::MiddleCenter);

    GameObject* button = canvas->transform()->Find("Button")->gameObject();
    EXPECT_FALSE(button->GetComponent<Toggle>()->isOn());
    Text* label = button->transform()->Find("Label")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(label->fontStyle, Text::FontStyle::Bold);
    // A non-zero velocity gives the bound StopMovement call something visible to clear. Press runs
    // the click without any pointer event.
    scroll->velocity = {300, 0};
    button->GetComponent<Button>()->Press();
    EXPECT_EQ(scroll->velocity, Vector2{}) << "the bound call ran";

    // A bad enum value is refused with the file, the object and the field named.
    Debug::SetEchoToStderr(false);
    const bool ok = SceneFile::LoadText(*SceneManager::GetActiveScene(),
                                        R"({"objects": [{"name": "Bad", "components": [{"type": "Text", "fields": {"alignment": "Middle"}}]}]})",
                                        "bad.json", &error);
    Debug::SetEchoToStderr(true);
    EXPECT_FALSE(ok);
    // The load writes to the same error string as the first one, which was still empty after its
    // success.
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("alignment"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
