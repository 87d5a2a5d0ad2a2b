#pragma once
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// The turning skin models of the meta-game screens: an instance of a skin's object template
/// shown under a pivot.
class SkinModel {
public:
    /// Destroys every child object of `pivot` (at the end of the frame; they are hidden at once).
    static void Clear(engine::Transform* pivot);
    /// An instance of the template at `templatePath`, parented to `pivot` with the template's own
    /// local scale at local position (0, 0, 0); nullptr, with the loader's error logged, when the
    /// template cannot be read.
    static engine::GameObject* Show(const std::string& templatePath, engine::Transform* pivot);
    /// The children of `pivot` that are not being destroyed.
    static int LiveChildCount(const engine::Transform* pivot);
};
