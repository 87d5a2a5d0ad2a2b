#pragma once
#include <memory>
#include <string>

#include "game/framework/util/RecordFields.h"

namespace Moravel::Core {

/// The Adjust event tokens, one text per event, from the packed resources at
/// "Moravel/AdjustEvents" (a JSON object with one member per field). Loaded on the first read
/// of `singleton` and cached; a missing or unreadable asset is logged as an error and reads
/// as empty tokens. This build sends no Adjust events.
class AdjustEvents {
public:
    static constexpr const char* kResourcePath = "Moravel/AdjustEvents";

    std::string first_open;
    std::string level_1_start;
    std::string level_1_end;
    std::string level_2_start;
    std::string level_2_end;
    std::string level_3_end;
    std::string level_4_end;
    std::string level_5_end;
    std::string level_6_end;
    std::string level_7_end;
    std::string level_8_end;
    std::string ad_impression_1;
    std::string ad_impression_3;
    std::string ad_impression_5;
    std::string ad_impression_10;
    std::string ad_impression_20;
    std::string ad_impression_30;
    std::string ad_impression_40;
    std::string ad_impression_50;
    std::string ad_impression_60;
    std::string ad_impression_70;
    std::string ad_impression_80;
    std::string ad_impression_90;
    std::string ad_impression_100;
    std::string first_visit_shop;
    std::string first_shop_ad_reward;

    /// The asset, loaded on the first call and cached.
    static const AdjustEvents& singleton();
    /// Forgets the cached asset; the next read loads it again.
    static void Unload();

    static const Util::RecordFields<AdjustEvents>& Fields();

private:
    static std::unique_ptr<AdjustEvents> _instance;
};

}  // namespace Moravel::Core
