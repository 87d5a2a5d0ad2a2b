/*
 * Edits one line of UTF-8 text while focused, polling the keyboard in Update. Typed bytes pass
 * through Limited and SetText, which refreshes the shown text and reports a change. Click,
 * selection, Return, Escape and disabling all meet in ActivateInputField and DeactivateInputField,
 * which share focused_, canceled_ and original_.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += !IsContinuation(c);
    return n;
}

void PopCodePoint(std::string& s) {
    while (!s.empty() && IsContinuation(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}
}  // namespace

std::string InputField::Limited(const std::string& s) const {
    if (characterLimit <= 0 || CodePoints(s) <= static_cast<std::size_t>(characterLimit)) return s;
    std::string out;
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Stops at the first byte of the character after the limit, so a multi-byte character is
        // never split. With a limit of 2, "aéb" is cut before the b and keeps three bytes.
        if (!IsContinuation(s[i]) && n++ == static_cast<std::size_t>(characterLimit)) break;
        out += s[i];
    }
    return out;
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::Start() { Refresh(); }

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_ = Limited(value);
    Refresh();
}

void InputField::SetText(const std::string& value) {
    const std::string before = text_;
    SetTextWithoutNotify(value);
    // Compared after limiting, so input that is cut back to the old text raises nothing.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || readOnly || !IsInteractable()) return;
    focused_ = true;
    canceled_ = false;
    original_ = text_;
    Input::SetTextInputActive(true);
    Select();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callbacks below, so a nested call from one of them returns at the guard
    // above.
    focused_ = false;
    Input::SetTextInputActive(false);
    // Restoring goes through SetText, so listeners see the value change back before onEndEdit
    // delivers the original text.
    if (canceled_) SetText(original_);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_) return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        canceled_ = true;
        DeactivateInputField();
        return;
    }
    std::string value = text_;
    for (char c : Input::inputString()) {
        // The cast matters where char is signed: bytes of non-ASCII characters would be negative
        // and be dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') continue;  // control characters
        value += c;
    }
    value = Limited(value);  // what does not fit is not typed, whatever follows
    // Applied after the limit: with a limit of 3, "abc" plus a typed d and Backspace in one frame
    // gives "ab".
    if (Input::GetKeyDown(KeyCode::Backspace)) PopCodePoint(value);
    SetText(value);
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject()) {
            es->SetSelectedGameObject(nullptr);  // deselecting ends the edit
        } else {
            DeactivateInputField();
        }
    }
}

}  // namespace engine
