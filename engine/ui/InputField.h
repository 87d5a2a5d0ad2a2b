#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Text;

/// A one-line text entry. A click focuses it (and asks the window system for typed text, which
/// shows the keyboard on a phone); typed text is appended (up to characterLimit characters when
/// that is above 0), Backspace removes the last character. Return, or pressing anywhere else,
/// ends the edit and raises onEndEdit with the text; Escape ends it too but restores the text it
/// had when the edit began. The text is shown in textComponent; the placeholder while it is empty.
class InputField : public Selectable, public IPointerClickHandler {
public:
    std::string TypeName() const override { return "InputField"; }

    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    int characterLimit = 0;
    bool readOnly = false;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to characterLimit); raises onValueChanged when it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    /// Starts editing (selects the field).
    void ActivateInputField();
    /// Ends editing and raises onEndEdit.
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDeselect() override;
    void Update() override;
    void OnDisable() override;
    void Start() override;

private:
    void Refresh();
    std::string Limited(const std::string& s) const;

    std::string text_;
    std::string original_;
    bool focused_ = false;
    bool canceled_ = false;
};

}  // namespace engine
