#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/storage/Json.h"

/// Small helpers shared by the readers of scene, template and data-asset files.
namespace engine::filekeys {

/// `s` in double quotes, for error messages.
inline std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

/// The first key of the object `j` that is not in `allowed`, or empty.
inline std::string StrayKey(const Json& j, std::initializer_list<std::string_view> allowed) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string_view key = it.key();
        bool ok = false;
        for (const std::string_view a : allowed) {
            if (key == a) {
                ok = true;
                break;
            }
        }
        if (!ok) return it.key();
    }
    return {};
}

/// False, with `error` naming `fileName`, when the document's "version" is given and is not 1.
inline bool CheckVersion(const Json& doc, const std::string& fileName, std::string& error) {
    const auto v = doc.find("version");
    if (v == doc.end()) return true;
    if (!v->is_number_integer() || v->get<int>() != 1) {
        error = fileName + ": unsupported \"version\" " + DumpJson(*v) + " (this engine reads version 1)";
        return false;
    }
    return true;
}

}  // namespace engine::filekeys
