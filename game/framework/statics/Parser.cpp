/*
 * Chooses the record type for a table from its name and passes the text on unchanged to
 * DataBase::Parse. A new table needs a branch here besides its record class.
 */
#include "game/framework/statics/Parser.h"

#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/Locale.h"
#include "game/framework/statics/RemoteConfig.h"
#include "game/framework/statics/Skin.h"

namespace Moravel::Statics {

void Parser::ParseStatic(const std::string& key, const std::string& jsonString) {
    if (key == "Locale") {
        DataBase::Parse<Locale>(jsonString);
    } else if (key == "RemoteConfig") {
        DataBase::Parse<RemoteConfig>(jsonString);
    } else if (key == "Skin") {
        DataBase::Parse<Skin>(jsonString);
    }
}

}  // namespace Moravel::Statics
