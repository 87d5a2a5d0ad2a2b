#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the meta-game's UI framework with `registry`: the view base `UIMono` (its six element
/// arrays and `OnButtonEvent`, which takes the button's id as the call's "arg"), `FastButton`,
/// `SnapScrollView` and the helpers `UISimpleRectMatchScaler`, `UISimpleRotation`,
/// `UISimpleScaler`, `SpriteImport` and `SpriteAnimator`.
void RegisterUiFrameworkTypes(engine::TypeRegistry& registry);
