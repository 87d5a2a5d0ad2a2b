/*
 * Reads a JSON asset of event tokens into one shared object. The first singleton() call builds the
 * object and fills it through the JSON parser and DecodeTo; later calls return it without touching
 * the resources. Fields() pairs the text members with their names in a table that is built once.
 * Unload() drops the object, so the next singleton() loads again.
 */
#include "game/framework/core/AdjustEvents.h"

#include "engine/core/Debug.h"
#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"
#include "game/framework/util/ExtensionMethod.h"

namespace Moravel::Core {

// Null until the first singleton() call and again after Unload(); singleton() loads only in that
// state.
std::unique_ptr<AdjustEvents> AdjustEvents::_instance;

const Util::RecordFields<AdjustEvents>& AdjustEvents::Fields() {
    // Built on the first call, and the same reference is returned afterwards. A member added to
    // the class stays out of the table until it gets a Field entry here.
    static const auto fields = Util::RecordFields<AdjustEvents>("Moravel.Core.AdjustEvents")
                                   .Field<&AdjustEvents::first_open>("first_open")
                                   .Field<&AdjustEvents::level_1_start>("level_1_start")
                                   .Field<&AdjustEvents::level_1_end>("level_1_end")
                                   .Field<&AdjustEvents::level_2_start>("level_2_start")
                                   .Field<&AdjustEvents::level_2_end>("level_2_end")
                                   .Field<&AdjustEvents::level_3_end>("level_3_end")
                                   .Field<&AdjustEvents::level_4_end>("level_4_end")
                                   .Field<&AdjustEvents::level_5_end>("level_5_end")
                                   .Field<&AdjustEvents::level_6_end>("level_6_end")
                                   .Field<&AdjustEvents::level_7_end>("level_7_end")
                                   .Field<&AdjustEvents::level_8_end>("level_8_end")
                                   .Field<&AdjustEvents::ad_impression_1>("ad_impression_1")
                                   .Field<&AdjustEvents::ad_impression_3>("ad_impression_3")
                                   .Field<&AdjustEvents::ad_impression_5>("ad_impression_5")
                                   .Field<&AdjustEvents::ad_impression_10>("ad_impression_10")
                                   .Field<&AdjustEvents::ad_impression_20>("ad_impression_20")
                                   .Field<&AdjustEvents::ad_impression_30>("ad_impression_30")
                                   .Field<&AdjustEvents::ad_impression_40>("ad_impression_40")
                                   .Field<&AdjustEvents::ad_impression_50>("ad_impression_50")
                                   .Field<&AdjustEvents::ad_impression_60>("ad_impression_60")
                                   .Field<&AdjustEvents::ad_impression_70>("ad_impression_70")
                                   .Field<&AdjustEvents::ad_impression_80>("ad_impression_80")
                                   .Field<&AdjustEvents::ad_impression_90>("ad_impression_90")
                                   .Field<&AdjustEvents::ad_impression_100>("ad_impression_100")
                                   .Field<&AdjustEvents::first_visit_shop>("first_visit_shop")
                                   .Field<&AdjustEvents::first_shop_ad_reward>("first_shop_ad_reward");
    return fields;
}

const AdjustEvents& AdjustEvents::singleton() {
    if (_instance) return *_instance;
    // The empty object is cached before loading, so both failure paths can return it. A failed
    // load is therefore not retried: the next call finds _instance set and returns the empty
    // tokens until Unload().
    _instance = std::make_unique<AdjustEvents>();
    const auto text = engine::Resources::LoadText(kResourcePath);
    if (!text) {
        engine::Debug::LogError(std::string("[Moravel.Core.AdjustEvents.singleton] 에셋이 없습니다: ") + kResourcePath +
                                ". 빈 토큰으로 진행합니다.");
        return *_instance;
    }
    const auto parsed = engine::JsonParser::Parse(*text, kResourcePath);
    // Valid JSON that is not an object, such as [1, 2], is refused too. The parser has no error to
    // report then, so the message is built here.
    if (!parsed.ok || !parsed.value.is_object()) {
        engine::Debug::LogError("[Moravel.Core.AdjustEvents.singleton] 에셋을 읽을 수 없습니다: " +
                                (parsed.ok ? std::string(kResourcePath) + ": JSON 객체가 아닙니다" : parsed.error) +
                                ". 빈 토큰으로 진행합니다.");
        return *_instance;
    }
    Util::ExtensionMethod::DecodeTo(parsed.value, *_instance);
    return *_instance;
}

// References obtained from singleton() dangle after this; callers must fetch a new one.
void AdjustEvents::Unload() { _instance.reset(); }

}  // namespace Moravel::Core
