/*
 * Picks between an installed publisher SDK and a desktop object built on first use, and implements
 * the desktop and recording variants. The desktop one appends a JSON line per Initialize to a file
 * in the persistent data folder; the recorder just stores the frame number.
 */
#include "engine/sdk/PublisherSdk.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/sdk/DesktopPublisherSdk.h"
#include "engine/sdk/PublisherSdkRecorder.h"

namespace engine {

namespace {
IPublisherSdk* g_installed = nullptr;
}  // namespace

DesktopPublisherSdk& PublisherSdk::Desktop() {
    static DesktopPublisherSdk desktop;
    return desktop;
}

IPublisherSdk& PublisherSdk::Instance() { return g_installed ? *g_installed : Desktop(); }
void PublisherSdk::SetInstance(IPublisherSdk* sdk) { g_installed = sdk; }

std::string DesktopPublisherSdk::FilePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / "publisher_sdk.jsonl").string();
}

void DesktopPublisherSdk::Initialize() {
    const nlohmann::json line = {{"call", "Initialize"}, {"frame", Time::frameCount}, {"gameTime", Time::time}};
    const std::string path = FilePath();
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << line.dump() << '\n';
    // A failed open and a failed write both leave the stream false, so one test covers both. The
    // flag limits the warning to one per object.
    if (!out && !reportedFailure_) {
        reportedFailure_ = true;
        Debug::LogWarning("[DesktopPublisherSdk] cannot append to " + path);
    }
}

void PublisherSdkRecorder::Initialize() { frames_.push_back(Time::frameCount); }

}  // namespace engine
