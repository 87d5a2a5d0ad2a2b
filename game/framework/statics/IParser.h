#pragma once
#include <string>

namespace Moravel::Statics {

/// The contract between the static-data loader and the game's table set.
class IParser {
public:
    virtual ~IParser() = default;
    /// Parses the table file `jsonString` of the table named `key`.
    virtual void ParseStatic(const std::string& key, const std::string& jsonString) = 0;
};

}  // namespace Moravel::Statics
