#pragma once

namespace engine {
class CanvasGroup;
}

namespace Moravel::Util {

/// Showing and hiding a UI group at once: its opacity and its two input flags.
class CanvasGroupExtensions {
public:
    /// Opacity 1; the group blocks the pointer and its controls take input as the flags say
    /// (both on by default). A null group logs an error and does nothing.
    static void Show(engine::CanvasGroup* cg, bool blocksRaycasts = true, bool interactable = true);
    /// Opacity 0; the flags as given (both off by default, so the pointer passes through).
    /// A null group logs an error and does nothing.
    static void Hide(engine::CanvasGroup* cg, bool blocksRaycasts = false, bool interactable = false);
};

}  // namespace Moravel::Util
