/*
 * Describes the Skin record to the generic record code, tying each member to a text name.
 */
#include "game/framework/statics/Skin.h"

namespace Moravel::Statics {

const Util::RecordFields<Skin>& Skin::Fields() {
    // Built once, on the first call; later calls return the same table.
    static const auto fields = Util::RecordFields<Skin>("Moravel.Statics.Skin")
                                   .Field<&Skin::id>("id")
                                   .Field<&Skin::key>("key")
                                   .Field<&Skin::model>("model")
                                   .Field<&Skin::res>("res")
                                   .Field<&Skin::shop>("shop")
                                   .Field<&Skin::tap>("tap");
    return fields;
}

}  // namespace Moravel::Statics
