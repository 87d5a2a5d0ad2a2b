/*
 * Describes the Locale record to the generic record code, as a table that ties each member to a
 * text name.
 */
#include "game/framework/statics/Locale.h"

namespace Moravel::Statics {

const Util::RecordFields<Locale>& Locale::Fields() {
    // Built on the first call and shared from then on, so the returned reference stays valid. A
    // language added to the class needs its own entry here to be part of the table.
    static const auto fields = Util::RecordFields<Locale>("Moravel.Statics.Locale")
                                   .Field<&Locale::id>("id")
                                   .Field<&Locale::key>("key")
                                   .Field<&Locale::en>("en")
                                   .Field<&Locale::ja>("ja")
                                   .Field<&Locale::ko>("ko")
                                   .Field<&Locale::zh_simp>("zh_simp")
                                   .Field<&Locale::zh_trad>("zh_trad")
                                   .Field<&Locale::de>("de")
                                   .Field<&Locale::fr>("fr")
                                   .Field<&Locale::es>("es")
                                   .Field<&Locale::th>("th")
                                   .Field<&Locale::id_>("id_");
    return fields;
}

}  // namespace Moravel::Statics
