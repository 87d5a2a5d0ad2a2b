#pragma once
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Color.h"

namespace engine {

/// Per-renderer overrides of material properties (colours and floats by name). Set on a
/// renderer, they win over its materials' values without touching the shared materials.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& property, const Color& c) { colors_[property] = c; }
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }
    std::optional<Color> GetColor(const std::string& property) const {
        auto it = colors_.find(property);
        if (it == colors_.end()) return std::nullopt;
        return it->second;
    }
    std::optional<float> GetFloat(const std::string& property) const {
        auto it = floats_.find(property);
        if (it == floats_.end()) return std::nullopt;
        return it->second;
    }
    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
    bool isEmpty() const { return colors_.empty() && floats_.empty(); }
    void Clear() {
        colors_.clear();
        floats_.clear();
    }

private:
    std::unordered_map<std::string, Color> colors_;
    std::unordered_map<std::string, float> floats_;
};

}  // namespace engine
