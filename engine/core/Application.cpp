/*
 * Holds the process-wide settings in one AppState that the static methods read and write, and asks
 * the system for the data folder and the host name. Pause events are passed on to registered
 * listeners. Quit sets only a flag, which the frame loops have to check.
 */
#include "engine/core/Application.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace engine {

namespace {
struct AppState {
    std::string dataPath;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    int targetFrameRate = -1;
    bool focused = true;
    bool quit = false;
    int nextId = 1;
    std::map<int, std::function<void(bool)>> pauseListeners;
};
// Built on the first call, so it can be used during the static initialisation of other files too.
AppState& S() {
    static AppState s;
    return s;
}
std::string DefaultDataPath() {
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset; it would otherwise give a relative path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "pegfall").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "pegfall").string();
    return (fs::temp_directory_path() / "pegfall").string();
}
}  // namespace

const std::string& Application::persistentDataPath() {
    AppState& s = S();
    if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
    // With an error code, a failure to create the folder is not thrown; the path is returned all
    // the same.
    std::error_code ec;
    std::filesystem::create_directories(s.dataPath, ec);
    return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& path) { S().dataPath = path; }
RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }
int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
std::string Application::version() { return "1.0.0"; }
std::string Application::identifier() { return "com.pegfall.game"; }
std::string Application::deviceModel() { return "Desktop"; }
std::string Application::deviceName() {
    // The last byte is kept out of the call and stays zero, so a cut name is still terminated.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}
std::string Application::operatingSystem() { return "Linux"; }
bool Application::isFocused() { return S().focused; }

void Application::NotifyPause(bool paused) {
    AppState& s = S();
    s.focused = !paused;
    // Listeners may add or remove listeners meanwhile: the copy keeps the loop valid, but one
    // removed during the pass is still called.
    auto copy = s.pauseListeners;
    for (auto& [id, l] : copy) l(paused);
}

int Application::AddPauseListener(std::function<void(bool)> listener) {
    const int id = S().nextId++;
    S().pauseListeners.emplace(id, std::move(listener));
    return id;
}

void Application::RemovePauseListener(int id) { S().pauseListeners.erase(id); }
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
void Application::ClearQuit() { S().quit = false; }

}  // namespace engine
