#pragma once
#include <string>
#include <string_view>

namespace engine {

/// The table of the 32 object layers, index <-> name. Index 0 is "Default"; the layers the game
/// uses by name ("Ball", "Multiplyer") are built in, and free slots can be named with Set().
class Layers {
public:
    static constexpr int kCount = 32;

    /// The index of the layer with this name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty when the index is out of range or the slot is unnamed.
    static std::string LayerToName(int layer);
    /// Names slot `layer` (1..31; 0 stays "Default"). False, with an error logged, when the index
    /// is out of range, the name is empty or another layer already has it.
    static bool Set(int layer, const std::string& name);
    /// Back to the built-in table (tests).
    static void ResetToDefaults();
};

}  // namespace engine
