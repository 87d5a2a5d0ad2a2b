/*
 * Brings a view's element arrays up to the length the view addresses when it wakes. The wanted
 * lengths come from the view's own Counts, and the event handlers do nothing unless a view
 * overrides them.
 */
#include "game/metagame/uiframework/UIMono.h"

#include "engine/core/Debug.h"

namespace Moravel::UI {

namespace {
template <class T>
void Pad(std::vector<engine::Handle<T>>& array, int wanted, const char* arrayName, const std::string& view) {
    // A longer array is left alone; 3 entries with 5 wanted gain two empty handles.
    if (static_cast<int>(array.size()) >= wanted) return;
    engine::Debug::LogError("[Moravel.UI.UIMono.Awake] " + view + ": " + arrayName + " holds " +
                            std::to_string(array.size()) + " elements, the view needs " + std::to_string(wanted) +
                            "; the missing ones are left empty");
    array.resize(static_cast<std::size_t>(wanted));
}
}  // namespace

void UIMono::OnButtonEvent(int) {}
void UIMono::OnInputFieldEnd(engine::InputField*) {}
void UIMono::OnToggleEvent(engine::Toggle*) {}

// A view with its own Awake must call this one to get the padding.
void UIMono::Awake() {
    const ElementCounts c = Counts();
    const std::string view = TypeName() + " on \"" + name() + "\"";
    Pad(m_Img, c.img, "m_Img", view);
    Pad(m_Btn, c.btn, "m_Btn", view);
    Pad(m_Txt, c.txt, "m_Txt", view);
    Pad(m_Rt, c.rt, "m_Rt", view);
    Pad(m_If, c.inputFields, "m_If", view);
    Pad(m_Go, c.go, "m_Go", view);
}

}  // namespace Moravel::UI
