#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
class Toggle;
class TypeRegistry;
}  // namespace engine

void RegisterUiFrameworkTypes(engine::TypeRegistry& registry);

namespace Moravel::UI {

/// Base of the meta-game views. A view keeps its elements in six arrays, one per kind, filled by
/// the scene in the order of the view's own enumerations (`IMG`, `BTN`, `TXT`, `RT`, `IF`, `GO`,
/// each ending with `Max`), and reads them by enumeration value, never by name or by search.
/// Buttons reach the view through `OnButtonEvent`, bound in the scene with the button's `BTN`
/// value as the call's fixed argument.
///
/// A scene whose array holds fewer entries than the view's `Max` is a broken set-up: the view
/// logs an error naming the array when it wakes and pads the array with empty entries, so an
/// element that is missing reads as none instead of out of range.
class UIMono : public engine::Component {
public:
    std::string TypeName() const override { return "UIMono"; }

    using Event_UIVisible = std::function<void()>;
    using Event_UISetWithInt = std::function<void(int v)>;
    using Event_UISetWithInt2 = std::function<void(int v1, int v2)>;
    using Event_UISetWithBool = std::function<void(bool v)>;
    using Event_ButtonClick = std::function<void()>;
    using Event_ButtonClickWithBool = std::function<void(bool bFlag)>;
    using Event_ButtonClickWithInt = std::function<void(int type)>;
    using Event_ButtonClickWithInt2 = std::function<void(int type1, int type2)>;
    using Event_ButtonClickWithIB = std::function<void(int type, bool bFlag)>;
    using Event_ButtonClickWithString = std::function<void(const std::string& str)>;
    using Event_ButtonClickWithString2 = std::function<void(const std::string& str, const std::string& str2)>;

    /// The view's own layout rectangle (set in the scene; nothing here reads it).
    engine::Handle<engine::RectTransform> m_Transform;

    /// A button of the view was pressed; `buttonId` is its `BTN` value.
    virtual void OnButtonEvent(int buttonId);
    /// Editing of one of the view's input fields ended.
    virtual void OnInputFieldEnd(engine::InputField* inputField);
    /// One of the view's switches changed.
    virtual void OnToggleEvent(engine::Toggle* toggle);

    // Handlers that do nothing, for events a scene must bind to something.
    void NULL_Event_UIVisible() {}
    void NULL_Event_UISetWithInt(int) {}
    void NULL_Event_UISetWithInt2(int, int) {}
    void NULL_Event_UISetWithBool(bool) {}
    void NULL_Event_ButtonClickWithIB(int, bool) {}
    void NULL_Event_ButtonClickWithString(const std::string&) {}

    void Awake() override;

protected:
    /// How many elements of each kind the view addresses (its enumerations' `Max` values).
    struct ElementCounts {
        int img = 0, btn = 0, txt = 0, rt = 0, inputFields = 0, go = 0;
    };
    /// The view's counts; the base addresses none.
    virtual ElementCounts Counts() const { return {}; }
    /// The counts of a view type from the `Max` of its six enumerations.
    template <class View>
    static ElementCounts CountsOf() {
        ElementCounts c;
        c.img = static_cast<int>(View::IMG::Max);
        c.btn = static_cast<int>(View::BTN::Max);
        c.txt = static_cast<int>(View::TXT::Max);
        c.rt = static_cast<int>(View::RT::Max);
        c.inputFields = static_cast<int>(View::IF::Max);
        c.go = static_cast<int>(View::GO::Max);
        return c;
    }

    std::vector<engine::Handle<engine::Text>> m_Txt;
    std::vector<engine::Handle<engine::Image>> m_Img;
    std::vector<engine::Handle<engine::Button>> m_Btn;
    std::vector<engine::Handle<engine::RectTransform>> m_Rt;
    std::vector<engine::Handle<engine::InputField>> m_If;
    std::vector<engine::Handle<engine::GameObject>> m_Go;

    /// The element at an enumeration value of the matching array (none when the scene left it empty).
    template <class T, class E>
    static T* At(const std::vector<engine::Handle<T>>& array, E value) {
        const auto i = static_cast<std::size_t>(value);
        return i < array.size() ? array[i].get() : nullptr;
    }

private:
    friend void ::RegisterUiFrameworkTypes(engine::TypeRegistry& registry);
};

}  // namespace Moravel::UI
