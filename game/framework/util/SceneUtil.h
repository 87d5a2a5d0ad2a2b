#pragma once
#include <string>

namespace Moravel::Util {

/// Scene loads that let only the application object survive.
class SceneUtil {
public:
    /// Sends every object kept across scene loads back into the active scene, keeps the
    /// application object again, then loads `name` replacing all loaded scenes.
    static void LoadSceneCompletely(const std::string& name);
    static void LoadSceneCompletely(int idx);

private:
    static void CancelDontDestroyObject();
};

}  // namespace Moravel::Util
