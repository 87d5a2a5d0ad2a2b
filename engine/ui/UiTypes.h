#pragma once

namespace engine {

class TypeRegistry;

/// Registers the UI components (RectTransform, Canvas, CanvasScaler, CanvasGroup, Image, Text,
/// RectMask2D, Button, Toggle, InputField, ScrollRect, the layout components, EventSystem,
/// Animator) with their fields and enums, so scene files can name them.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine
