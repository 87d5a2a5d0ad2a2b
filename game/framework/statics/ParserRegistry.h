#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/framework/statics/IParser.h"

namespace Moravel::Statics {

/// Table parser classes by their type name, so the loader can create the game's parser
/// ("Moravel.Statics.Parser") without knowing the class.
class ParserRegistry {
public:
    using Factory = std::function<std::unique_ptr<IParser>()>;
    static void Register(const std::string& typeName, Factory factory);
    static void Unregister(const std::string& typeName);
    /// A new parser of that type, or null when no class has that name.
    static std::unique_ptr<IParser> Create(const std::string& typeName);
    /// Registers the game's own parser under "Moravel.Statics.Parser". Safe to call again.
    static void RegisterGameParser();
};

}  // namespace Moravel::Statics
