#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/routine/Routines.h"
#include "game/framework/core/IErrorReporter.h"

namespace Moravel::Core {

/// The application object of the loader scene; lives for the whole run. When created it fixes
/// 60 fps, filters the log to errors in release builds, starts the social SDK (app activation)
/// and the analytics platform's dependency check, and hooks the log: every error and exception
/// goes to the crash log and, in development builds, to the error reporter. When started it
/// survives scene loads, starts analytics and is initialised from the third frame on.
class App : public engine::Component {
public:
    using ErrorReporterFactory = std::function<std::unique_ptr<IErrorReporter>()>;

    std::string TypeName() const override { return "App"; }

    /// The first instance created (none before, and again none once it is destroyed).
    static App* singleton() { return _singleton; }
    /// The system-language value for English, always.
    static std::string Language() { return "English"; }
    /// `_isInitialized` of the singleton; false while there is none.
    static bool IsInitialized();
    /// Runs `co` on the singleton's object. Without a singleton the routine is dropped (logged).
    static engine::RoutineHandle Coroutine(engine::Routine co);
    /// Activates the singleton's object and keeps it across scene loads.
    static void RegistDontDestroy();
    /// Makes the error reporter of development builds (the chat reporter installs itself here).
    /// Without a factory, development builds forward errors to the crash log only.
    static void SetErrorReporterFactory(ErrorReporterFactory factory);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnDestroy() override;

    bool isInitialized() const { return _isInitialized; }
    IErrorReporter* errorReporter() const { return _slack.get(); }
    /// Forgets that the social SDK step ran in this process (tests start a fresh process).
    static void ResetProcessState();

private:
    engine::Routine StartRoutine();
    engine::Routine InitFirebase();
    void InitErrorSender();
    void LogMessageReceiver(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    bool _isInitialized = false;
    std::unique_ptr<IErrorReporter> _slack;
    int logListener_ = 0;

    static inline App* _singleton = nullptr;
    static inline bool _initFB = false;
    static inline ErrorReporterFactory reporterFactory_;
};

}  // namespace Moravel::Core
