/*
 * Describes the RemoteConfig record to the generic record code: its data members as fields, its
 * key constants as statics.
 */
#include "game/framework/statics/RemoteConfig.h"

namespace Moravel::Statics {

const Util::RecordFields<RemoteConfig>& RemoteConfig::Fields() {
    // Built once, on the first call. The Static entries belong to the class, not to a single
    // record.
    static const auto fields = Util::RecordFields<RemoteConfig>("Moravel.Statics.RemoteConfig")
                                   .Field<&RemoteConfig::id>("id")
                                   .Field<&RemoteConfig::key>("key")
                                   .Field<&RemoteConfig::value>("value")
                                   .Static<&RemoteConfig::INTERSTIAL_START_LEVEL>("INTERSTIAL_START_LEVEL")
                                   .Static<&RemoteConfig::INTERSTIAL_N_SEC_N_SHOW>("INTERSTIAL_N_SEC_N_SHOW")
                                   .Static<&RemoteConfig::RANDOM_UNLOCK_COST>("RANDOM_UNLOCK_COST");
    return fields;
}

}  // namespace Moravel::Statics
