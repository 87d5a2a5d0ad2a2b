/*
 * Converts single JSON members to C++ values without failing on an unexpected kind: what has no
 * sensible reading becomes false, 0 or empty text. AsDouble is the common path for numbers, and
 * the other numeric readers fall back on it once they have handled their own special kinds. Member
 * returns nullptr for an absent name, which each reader accepts, so the two can be chained without
 * a check.
 */
#include "game/framework/util/JsonNode.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "game/framework/util/ExtensionMethod.h"

namespace Moravel::Util {

namespace {
// Only `a` is lower-cased, and only in ASCII, so `b` must be given in lower case.
bool IEquals(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return i == a.size() && b[i] == '\0';
}
}  // namespace

bool JsonNode::AsBool(const engine::Json* node) {
    if (!node) return false;
    if (node->is_boolean()) return node->get<bool>();
    if (node->is_number()) return AsDouble(node) != 0.0;
    if (node->is_string()) {
        const auto& s = node->get_ref<const std::string&>();
        if (IEquals(s, "true")) return true;
        if (IEquals(s, "false")) return false;
        // Text that does not parse counts as 0, so "yes" reads false while "0.5" reads true.
        return ExtensionMethod::DoubleValue(s) != 0.0;
    }
    return false;
}

int JsonNode::AsInt(const engine::Json* node) {
    if (!node) return 0;
    if (node->is_number_integer()) {
        if (node->is_number_unsigned()) {
            const auto v = node->get<uint64_t>();
            // Clamped before the cast: 4294967295 gives 2147483647 instead of wrapping to -1.
            return v > static_cast<uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                              : static_cast<int>(v);
        }
        const auto v = node->get<int64_t>();
        if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
    const double d = AsDouble(node);
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

float JsonNode::AsFloat(const engine::Json* node) {
    // Text is parsed straight to float, avoiding a second rounding through double.
    if (node && node->is_string()) return ExtensionMethod::FloatValue(node->get_ref<const std::string&>());
    return static_cast<float>(AsDouble(node));
}

double JsonNode::AsDouble(const engine::Json* node) {
    if (!node) return 0.0;
    if (node->is_number()) return node->get<double>();
    if (node->is_boolean()) return node->get<bool>() ? 1.0 : 0.0;
    if (node->is_string()) return ExtensionMethod::DoubleValue(node->get_ref<const std::string&>());
    return 0.0;
}

std::string JsonNode::AsText(const engine::Json* node) {
    if (!node) return {};
    if (node->is_string()) return node->get<std::string>();
    if (node->is_number() || node->is_boolean()) return node->dump();
    return {};
}

engine::Json JsonNode::FromFloat(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0.0;
    // Reading the shortest float text back as a double turns 0.1f into the double 0.1, not the
    // widened float.
    std::from_chars(buf, r.ptr, d);
    return d;
}

const engine::Json* JsonNode::Member(const engine::Json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    // The pointer refers into `object`, so it must not outlive it.
    return it == object.end() ? nullptr : &*it;
}

}  // namespace Moravel::Util
