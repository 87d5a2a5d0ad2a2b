/*
 * Gives a test an empty temporary folder as the persistent data path and reloads the settings
 * store around it, so no values carry over from one test to the next. The helpers work directly on
 * the disk, so a settings file written with them is seen by the store only after another Reload.
 */
#pragma once
// A fresh persistent data folder for one test, removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/storage/SettingsStore.h"

namespace storetest {

class StorageFolder {
public:
    StorageFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-store-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable buffer.
        path = mkdtemp(pattern.data());
        engine::Application::SetPersistentDataPath(path);
        engine::SettingsStore::Reload();
    }
    ~StorageFolder() {
        std::error_code ec;
        // The error_code overload keeps this destructor from throwing.
        std::filesystem::remove_all(path, ec);
        engine::SettingsStore::Reload();
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(File(name), std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string path;
};

}  // namespace storetest
