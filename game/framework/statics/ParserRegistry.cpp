/*
 * Keeps one map from type names to factories for the whole process and creates parsers from it on
 * request.
 */
#include "game/framework/statics/ParserRegistry.h"

#include <map>

#include "game/framework/statics/Parser.h"

namespace Moravel::Statics {

namespace {
std::map<std::string, ParserRegistry::Factory>& Factories() {
    // Built on first use, so even a registration made during static initialisation finds a ready
    // map.
    static std::map<std::string, ParserRegistry::Factory> factories;
    return factories;
}
}  // namespace

void ParserRegistry::Register(const std::string& typeName, Factory factory) { Factories()[typeName] = std::move(factory); }

void ParserRegistry::Unregister(const std::string& typeName) { Factories().erase(typeName); }

std::unique_ptr<IParser> ParserRegistry::Create(const std::string& typeName) {
    auto it = Factories().find(typeName);
    // Calling an empty std::function would throw, so an empty factory counts as an unknown name.
    if (it == Factories().end() || !it->second) return nullptr;
    return it->second();
}

void ParserRegistry::RegisterGameParser() {
    Register("Moravel.Statics.Parser", [] { return std::make_unique<Parser>(); });
}

}  // namespace Moravel::Statics
