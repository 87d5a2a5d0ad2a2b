/*
 * Takes the asset's name from its path: "balls/red" gives "red".
 */
#include "engine/core/DataAsset.h"

namespace engine {

std::string DataAsset::name() const {
    const auto slash = assetPath_.find_last_of('/');
    return slash == std::string::npos ? assetPath_ : assetPath_.substr(slash + 1);
}

}  // namespace engine
