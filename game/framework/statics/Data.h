#pragma once
#include <string>

namespace Moravel::Statics {

/// Base of every static-data record: its id and text key. Only ids above 0 and non-empty keys
/// are indexed by the DataBase.
class Data {
public:
    Data() = default;
    Data(const Data&) = default;
    Data& operator=(const Data&) = default;
    virtual ~Data() = default;

    int id = 0;
    std::string key;

    /// Called once on each record right after its fields were filled from its table file.
    virtual void ParseJson() {}
};

}  // namespace Moravel::Statics
