/*
 * Keeps one process-wide table of layer names, searched by name or read by index; changes go
 * through Set, which keeps names unique.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Debug.h"

namespace engine {

namespace {
using Table = std::array<std::string, Layers::kCount>;

Table Defaults() {
    Table t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    t[8] = "Ball";
    t[9] = "Multiplyer";
    return t;
}

// Built on first use, so code that runs during static initialisation can already look layers up.
Table& table() {
    static Table t = Defaults();
    return t;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match slot 3.
    if (name.empty()) return -1;
    const Table& t = table();
    for (int i = 0; i < kCount; ++i) {
        if (t[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return table()[static_cast<std::size_t>(layer)];
}

bool Layers::Set(int layer, const std::string& name) {
    if (layer < 1 || layer >= kCount) {
        Debug::LogError("Layers::Set: layer index " + std::to_string(layer) + " is out of range 1..31");
        return false;
    }
    if (name.empty()) {
        Debug::LogError("Layers::Set: a layer name cannot be empty (layer " + std::to_string(layer) + ")");
        return false;
    }
    const int existing = NameToLayer(name);
    // Giving a slot the name it already has is allowed. A different name replaces the old one,
    // which then no longer resolves.
    if (existing >= 0 && existing != layer) {
        Debug::LogError("Layers::Set: the name \"" + name + "\" is already layer " + std::to_string(existing));
        return false;
    }
    table()[static_cast<std::size_t>(layer)] = name;
    return true;
}

void Layers::ResetToDefaults() { table() = Defaults(); }

}  // namespace engine
