#pragma once
#include <string>

#include "game/framework/statics/Data.h"
#include "game/framework/util/RecordFields.h"

namespace Moravel::Statics {

/// One tunable value, looked up by key; readers parse `value` themselves.
class RemoteConfig : public Data {
public:
    std::string value;

    /// Keys of the records (each constant's value is its own name).
    static inline const std::string INTERSTIAL_START_LEVEL = "INTERSTIAL_START_LEVEL";
    static inline const std::string INTERSTIAL_N_SEC_N_SHOW = "INTERSTIAL_N_SEC_N_SHOW";
    /// Coin price of a random skin unlock, read as an integer (0 when it is not one).
    static inline const std::string RANDOM_UNLOCK_COST = "RANDOM_UNLOCK_COST";

    static const Util::RecordFields<RemoteConfig>& Fields();
};

}  // namespace Moravel::Statics
