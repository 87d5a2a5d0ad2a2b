#pragma once
#include "game/framework/statics/IParser.h"

namespace Moravel::Statics {

/// The game's table set: routes "Locale", "RemoteConfig" and "Skin" (exact, case included) to
/// their record types; any other key is ignored without a message.
class Parser : public IParser {
public:
    Parser() = default;
    void ParseStatic(const std::string& key, const std::string& jsonString) override;
};

}  // namespace Moravel::Statics
