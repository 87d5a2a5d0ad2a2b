/*
 * Turns layer names into bit masks and passes single name and index lookups on to the Layers
 * table.
 */
#include "engine/core/LayerMask.h"

#include "engine/core/Debug.h"
#include "engine/core/Layers.h"

namespace engine {

namespace {
int AddLayer(int mask, std::string_view name) {
    const int layer = Layers::NameToLayer(name);
    // An unknown name comes back as -1, which must not reach the shift. Otherwise the layer's bit
    // is added: mask 1 with layer 8 gives 257, and repeating a name changes nothing.
    if (layer < 0) {
        Debug::LogError("LayerMask::GetMask: no layer is called \"" + std::string(name) + "\"");
        return mask;
    }
    return mask | (1 << layer);
}
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) mask = AddLayer(mask, n);
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& n : names) mask = AddLayer(mask, n);
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return Layers::LayerToName(layer); }

}  // namespace engine
