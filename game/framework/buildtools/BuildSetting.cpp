/*
 * Reads the build settings from a JSON resource into one cached object, which the static getters
 * share. Loading happens on the first read and yields default values on failure, so callers always
 * get an object. A separate override can replace the development flag.
 */
#include "game/framework/buildtools/BuildSetting.h"

#include "engine/core/Debug.h"
#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"
#include "game/framework/util/ExtensionMethod.h"

namespace Moravel::BuildTools {

std::unique_ptr<BuildSetting> BuildSetting::_instance;
std::optional<bool> BuildSetting::devOverride;

// Ties each JSON member name to its C++ member; renaming a key here breaks existing assets.
const Util::RecordFields<BuildSetting>& BuildSetting::Fields() {
    static const auto fields = Util::RecordFields<BuildSetting>("Moravel.BuildTools.BuildSetting")
                                   .Field<&BuildSetting::_dev>("_dev")
                                   .Field<&BuildSetting::_url>("_url")
                                   .Field<&BuildSetting::_code>("_code")
                                   .Field<&BuildSetting::_adjust>("_adjust")
                                   .Field<&BuildSetting::_developer>("_developer");
    return fields;
}

BuildSetting BuildSetting::Load() {
    BuildSetting s;
    const auto text = engine::Resources::LoadText(kResourcePath);
    if (!text) {
        engine::Debug::LogError(std::string("[Moravel.BuildTools.BuildSetting.singleton] 빌드 설정 에셋이 없습니다: ") +
                                kResourcePath + " (" + engine::Resources::Root() +
                                "). 릴리스 빌드, 빈 값으로 진행합니다.");
        return s;
    }
    const auto parsed = engine::JsonParser::Parse(*text, kResourcePath);
    // Valid JSON that is not an object, such as an array, is refused too, with its own message.
    if (!parsed.ok || !parsed.value.is_object()) {
        engine::Debug::LogError("[Moravel.BuildTools.BuildSetting.singleton] 빌드 설정 에셋을 읽을 수 없습니다: " +
                                (parsed.ok ? std::string(kResourcePath) + ": JSON 객체가 아닙니다" : parsed.error) +
                                ". 릴리스 빌드, 빈 값으로 진행합니다.");
        return s;
    }
    Util::ExtensionMethod::DecodeTo(parsed.value, s);
    return s;
}

const BuildSetting& BuildSetting::singleton() {
    // Failed loads are cached as well, so the error is logged once and not on each read.
    if (!_instance) _instance = std::make_unique<BuildSetting>(Load());
    return *_instance;
}

bool BuildSetting::IS_DEV() {
    // Read before the override is checked, so the asset is loaded even when the flag is forced.
    const BuildSetting& s = singleton();
    if (devOverride) return *devOverride;
    return s._dev;
}

// These return references into the cached object, so they must not be kept across Unload.
const std::string& BuildSetting::FIREBASE_URL() { return singleton()._url; }
const std::string& BuildSetting::CODE() { return singleton()._code; }
const std::string& BuildSetting::ADJUST_KEY() { return singleton()._adjust; }
const std::string& BuildSetting::DEVELOPER() { return singleton()._developer; }

void BuildSetting::SetDevOverride(std::optional<bool> dev) { devOverride = dev; }

// The override is separate and survives this.
void BuildSetting::Unload() { _instance.reset(); }

}  // namespace Moravel::BuildTools
