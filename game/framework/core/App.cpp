/*
 * Brings the application object up in steps and forwards logged errors. Awake claims the
 * singleton, starts the social SDK and hooks the log; Start then runs StartRoutine, which sets
 * _isInitialized last. That flag is what Loader and Coroutine's callers can rely on through the
 * static _singleton, which OnDestroy clears again.
 */
#include "game/framework/core/App.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/sdk/PlatformSdks.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/framework/core/Analytics.h"

namespace Moravel::Core {

using engine::Debug;
using engine::LogType;
using engine::PlatformSdks;

bool App::IsInitialized() { return _singleton && _singleton->_isInitialized; }

engine::RoutineHandle App::Coroutine(engine::Routine co) {
    if (!_singleton) {
        Debug::LogError("[Moravel.Core.App.Coroutine] App 이 없어 루틴을 실행할 수 없습니다.");
        return {};
    }
    return engine::Routines::Start(_singleton, std::move(co));
}

void App::RegistDontDestroy() {
    if (!_singleton) return;
    _singleton->gameObject()->SetActive(true);
    engine::SceneManager::DontDestroyOnLoad(_singleton->gameObject());
}

// Has to be called before Awake: InitErrorSender asks the factory once, so a factory set later
// leaves the existing App without a reporter.
void App::SetErrorReporterFactory(ErrorReporterFactory factory) { reporterFactory_ = std::move(factory); }

void App::ResetProcessState() { _initFB = false; }

void App::Awake() {
    if (!BuildTools::BuildSetting::IS_DEV()) Debug::SetFilter(LogType::Error);
    _isInitialized = false;
    engine::Application::SetTargetFrameRate(60);
    if (!_singleton) {
        _singleton = this;
    } else if (_singleton != this) {
        engine::Destroy(gameObject());
    }
    // The flag is static and outlives the instance, so an App created later in the same process
    // skips the SDK step. It is set once Init has been requested, without waiting for the
    // callback.
    if (!_initFB) {
        engine::ISocialSdk& social = PlatformSdks::Social();
        if (social.IsInitialized()) {
            social.ActivateApp();
        } else {
            social.Init([] { PlatformSdks::Social().ActivateApp(); });
        }
        _initFB = true;
    }
    // The log hook comes first, so that an error logged by the dependency check finds the listener
    // in place.
    InitErrorSender();
    engine::Routines::Start(this, InitFirebase());
}

void App::InitErrorSender() {
    if (BuildTools::BuildSetting::IS_DEV() && reporterFactory_) {
        _slack = reporterFactory_();
        // The factory may return null. The device lines are added before the listener exists, so
        // the first forwarded error already carries them.
        if (_slack) {
            _slack->SetupAdditionalData("Device Name", engine::Application::deviceName());
            _slack->SetupAdditionalData("Device Model", engine::Application::deviceModel());
            _slack->SetupAdditionalData("Operating System", engine::Application::operatingSystem());
        }
    }
    // The listener captures `this`, which is why OnDestroy has to remove it.
    logListener_ = Debug::AddListener([this](const std::string& condition, const std::string& stackTrace, LogType type) {
        LogMessageReceiver(condition, stackTrace, type);
    });
}

void App::LogMessageReceiver(const std::string& condition, const std::string& stackTrace, LogType type) {
    if (type != LogType::Error && type != LogType::Exception) return;
    PlatformSdks::CrashLog().Log(condition + stackTrace);
    if (_slack) _slack->SendToRemote(condition, stackTrace);
}

engine::Routine App::InitFirebase() {
    // The completion may come on another thread: it only writes the log.
    PlatformSdks::Dependencies().CheckAndFixDependenciesAsync([](engine::DependencyStatus status) {
        if (status != engine::DependencyStatus::Available) {
            Debug::LogError(std::string("Could not resolve all Firebase dependencies ") +
                            engine::DependencyStatusName(status));
        }
    });
    // Waits one frame only, not for the dependency check to finish.
    co_await engine::WaitForNextFrame();
}

void App::Start() { engine::Routines::Start(this, StartRoutine()); }

engine::Routine App::StartRoutine() {
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    co_await engine::WaitForNextFrame();
    co_await engine::WaitForNextFrame();
    Analytics::Init();
    co_await engine::WaitForNextFrame();
    // Loader::Run polls this flag, so the next scene is not loaded before Analytics::Init has run.
    _isInitialized = true;
}

void App::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus) return;
    engine::ISocialSdk& social = PlatformSdks::Social();
    // On resume, an SDK still starting is left alone; the callback given to Init in Awake does
    // that activation.
    if (_isInitialized && social.IsInitialized()) social.ActivateApp();
}

void App::OnDestroy() {
    if (logListener_) Debug::RemoveListener(logListener_);
    logListener_ = 0;
    // Only the owner clears the pointer, so destroying a duplicate leaves the first App in place.
    if (_singleton == this) _singleton = nullptr;
}

}  // namespace Moravel::Core
