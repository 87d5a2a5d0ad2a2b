#pragma once
#include <string>

#include "game/framework/statics/Data.h"
#include "game/framework/util/RecordFields.h"

namespace Moravel::Statics {

/// One entry of the skin catalogue, looked up by id.
class Skin : public Data {
public:
    /// Object template name: under "Prefabs/New Balls/" for ball skins, "Prefabs/Cups/" for cups.
    std::string model;
    /// Picture name under "Sprites/" + lower-case `shop` + "/".
    std::string res;
    /// "BALL" or "CUP".
    std::string shop;
    /// Shop tab: "CUTE" or "SWORD".
    std::string tap;

    static const Util::RecordFields<Skin>& Fields();
};

}  // namespace Moravel::Statics
