/*
 * Holds the current service pair in one function-local state and fills an empty slot with the
 * desktop service on first use. Setting a null service therefore brings the desktop one back.
 */
#include "engine/sdk/AnalyticsSinks.h"

#include "engine/sdk/AnalyticsFileSink.h"

namespace engine {

namespace {

// The sink must stay the first member: both services keep a reference to it, so it has to be built
// before them and destroyed after them.
struct DesktopServices {
    AnalyticsFileSink sink;
    FirebaseAnalyticsCalls firebase{sink};
    GameAnalyticsCalls gameAnalytics{sink};
};

struct SinkState {
    std::shared_ptr<IFirebaseAnalytics> firebase;
    std::shared_ptr<IGameAnalytics> gameAnalytics;
};

SinkState& S() {
    static SinkState s;
    return s;
}

std::shared_ptr<DesktopServices> Desktop() {
    static const auto d = std::make_shared<DesktopServices>();
    return d;
}

}  // namespace

IFirebaseAnalytics& AnalyticsSinks::Firebase() {
    if (!S().firebase) {
        const auto d = Desktop();
        // This shared_ptr points at the member but shares ownership of the whole DesktopServices,
        // so the sink lives as long as the service.
        S().firebase = std::shared_ptr<IFirebaseAnalytics>(d, &d->firebase);
    }
    return *S().firebase;
}

IGameAnalytics& AnalyticsSinks::GameAnalytics() {
    if (!S().gameAnalytics) {
        const auto d = Desktop();
        S().gameAnalytics = std::shared_ptr<IGameAnalytics>(d, &d->gameAnalytics);
    }
    return *S().gameAnalytics;
}

void AnalyticsSinks::SetFirebase(std::shared_ptr<IFirebaseAnalytics> service) { S().firebase = std::move(service); }

void AnalyticsSinks::SetGameAnalytics(std::shared_ptr<IGameAnalytics> service) {
    S().gameAnalytics = std::move(service);
}

// The recorder must not be null, as it is dereferenced here. Both slots share its ownership.
void AnalyticsSinks::Use(const std::shared_ptr<AnalyticsRecorder>& recorder) {
    S().firebase = std::shared_ptr<IFirebaseAnalytics>(recorder, &recorder->firebase());
    S().gameAnalytics = std::shared_ptr<IGameAnalytics>(recorder, &recorder->gameAnalytics());
}

// The desktop object is static, so its ad timers survive a switch to a recorder and back.
void AnalyticsSinks::UseDesktopFiles() {
    S().firebase.reset();
    S().gameAnalytics.reset();
}

}  // namespace engine
