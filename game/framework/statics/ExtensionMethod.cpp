/*
 * Finds a text record through the DataBase's key index and returns its English text with
 * written-out line breaks made real, or the key itself when there is no record.
 */
#include "game/framework/statics/ExtensionMethod.h"

#include "engine/core/Debug.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/Locale.h"

namespace Moravel::Statics {

std::string ExtensionMethod::Locale(std::string_view o) {
    const Statics::Locale* record = DataBase::Get<Statics::Locale>(o);
    if (!record) {
        engine::Debug::Log("<color=#FF0000>Not Found : " + std::string(o) + "</color>");
        return std::string(o);
    }
    std::string out;
    out.reserve(record->en.size());
    for (std::size_t i = 0; i < record->en.size(); ++i) {
        // The bounds test keeps a lone backslash at the end as it is. The extra step of i skips
        // the "n", so the four characters a, backslash, n, b become three.
        if (record->en[i] == '\\' && i + 1 < record->en.size() && record->en[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += record->en[i];
        }
    }
    return out;
}

}  // namespace Moravel::Statics
