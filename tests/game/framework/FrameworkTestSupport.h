/*
 * Shared support for the framework tests: a recorder for log lines and functions that read or
 * write a whole file as text. A LogCapture listens to engine::Debug from construction to
 * destruction, so a test creates it before the action whose messages it checks, then queries it or
 * reads lines directly. The file functions use binary mode, so the bytes written are the bytes
 * read back.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/storage/SettingsStore.h"
#include "tests/support/TempDataFolder.h"

namespace frameworktest {

/// A fresh persistent data folder for one test, removed afterwards.
using TempDataFolder = testsupport::TempDataFolder;

/// Keeps every log line written while it lives (and keeps stderr quiet).
class LogCapture {
public:
    struct Line {
        std::string text;
        engine::LogType type;
    };
    LogCapture() {
        engine::Debug::SetEchoToStderr(false);
        // The callback holds this, so the object must stay where it is until the destructor
        // removes the listener.
        id_ = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            lines.push_back({text, type});
        });
    }
    ~LogCapture() {
        engine::Debug::RemoveListener(id_);
        engine::Debug::SetEchoToStderr(true);
    }
    int Count(engine::LogType type) const {
        int n = 0;
        for (const auto& l : lines) n += l.type == type;
        return n;
    }
    bool Has(engine::LogType type, const std::string& part) const {
        for (const auto& l : lines) {
            if (l.type == type && l.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<Line> lines;

private:
    int id_ = 0;
};

inline std::string ReadFile(const std::string& path) {
    // A file that cannot be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    // Old content is replaced, but missing folders are not created; the caller makes them first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace frameworktest
