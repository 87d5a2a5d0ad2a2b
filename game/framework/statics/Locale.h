#pragma once
#include <string>

#include "game/framework/statics/Data.h"
#include "game/framework/util/RecordFields.h"

namespace Moravel::Statics {

/// One localised text, looked up by key; one field per language.
class Locale : public Data {
public:
    std::string en;       ///< English
    std::string ja;       ///< Japanese
    std::string ko;       ///< Korean
    std::string zh_simp;  ///< Chinese, simplified
    std::string zh_trad;  ///< Chinese, traditional
    std::string de;       ///< German
    std::string fr;       ///< French
    std::string es;       ///< Spanish
    std::string th;       ///< Thai
    std::string id_;      ///< Indonesian (the underscore keeps it apart from the record id)

    static const Util::RecordFields<Locale>& Fields();
};

}  // namespace Moravel::Statics
