#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// A set of layers as a bit mask (bit n = layer n), as physics queries take it.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int bits) : value(bits) {}

    /// True when layer `layer` is in the mask.
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
    constexpr bool operator==(const LayerMask&) const = default;

    /// The mask of the named layers. An unknown name adds nothing and logs an error naming it.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    /// GetMask("Ball", "Multiplyer").
    template <class... Names,
              class = std::enable_if_t<(sizeof...(Names) > 0) && (std::is_convertible_v<const Names&, std::string_view> && ...)>>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    /// The index of a named layer, or -1 (see Layers).
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

}  // namespace engine
