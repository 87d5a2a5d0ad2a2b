#pragma once
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

/// Process-wide application facts and settings.
class Application {
public:
    /// The writable data folder (created on first use). Default: $XDG_DATA_HOME/pegfall or
    /// ~/.local/share/pegfall; --data-dir overrides it.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);

    /// Where the game believes it runs. Desktop builds report LinuxPlayer unless a test or a
    /// command-line flag pretends to be a phone.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static std::string version();
    static std::string identifier();
    /// The device's name for reports (the host name here; empty when there is none).
    static std::string deviceName();
    /// Device model text for reports ("Desktop" here).
    static std::string deviceModel();
    static std::string operatingSystem();

    static bool isFocused();
    /// The pause/focus hook: raised by the engine when the app goes to the background (true) or comes back.
    static void NotifyPause(bool paused);
    static int AddPauseListener(std::function<void(bool)> listener);
    static void RemovePauseListener(int id);

    /// Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
};

}  // namespace engine
