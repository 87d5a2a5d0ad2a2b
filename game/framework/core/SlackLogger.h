#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Routines.h"
#include "game/framework/core/SlackSettings.h"

namespace engine {
class WebRequest;
}

namespace Moravel::Core {

/// Development builds' error reporter: every error or exception with a call stack not reported
/// before in this run becomes one message in the team's chat channel (the condition, the call
/// stack, the device lines), followed by a screenshot of the next drawn frame in the message's
/// thread.
///
/// Everything runs on the main thread and never waits for the network: Tick(), once per frame,
/// moves one report at a time through its requests (the engine's asynchronous web requests).
/// Calls to the chat service are spaced by at least `minApiInterval` seconds, a 429 answer
/// holds every call back for its Retry-After, and reports waiting their turn sit in a queue of
/// `kMaxQueued`; when it is full the oldest waiting report is dropped and the next message says
/// how many were. The bot token goes only into the Authorization header of calls to the chat
/// host; neither it nor the channel id reaches a log line or a file. The reporter logs plain
/// lines only, so its own troubles never come back to it as errors.
class SlackLogger {
public:
    static constexpr size_t kMaxQueued = 16;
    /// Call stacks remembered per run; past this, new ones are counted as dropped.
    static constexpr size_t kMaxReportedKeys = 65536;
    /// Longest condition or call-stack text sent; longer texts are cut (the key stays the whole
    /// call stack).
    static constexpr size_t kMaxTextBytes = 4000;
    /// The screenshot file in the persistent data folder, overwritten by each report.
    static constexpr const char* kScreenShotFile = "/screen_shot.png";

    /// What the reporter uses from around it; tests replace the clock and the frame capture.
    struct Dependencies {
        /// Seconds of real time, never going back.
        std::function<double()> clock;
        /// Asks for the next drawn frame (RGB24, bottom-left origin); returns whether a frame
        /// will come. Default: the engine's screen capture when a render system exists.
        std::function<bool(std::function<void(const engine::Texture2D&)>)> captureNextFrame;
        /// Drops a pending capture request (the reporter is going away).
        std::function<void()> cancelCapture;
        /// Runs a multi-frame routine on the application object (App.Coroutine). When set, the
        /// reporter ticks itself every frame while it has work; when not, its owner calls Tick()
        /// once per frame.
        std::function<engine::RoutineHandle(engine::Routine)> startRoutine;
    };

    SlackLogger(SlackSettings settings, Dependencies deps = {});
    ~SlackLogger();
    SlackLogger(const SlackLogger&) = delete;
    SlackLogger& operator=(const SlackLogger&) = delete;

    /// The reporter of a development build, or nothing: in a release build (no reporter at
    /// all), or when no usable token and channel are configured (a plain log line says so,
    /// naming no secret). The application object adds the device lines.
    static std::unique_ptr<SlackLogger> CreateForBuild(const SlackSettings::Environment& env, Dependencies deps = {});

    /// The log receiver's entry: errors and exceptions go to SendToRemote, the rest is ignored.
    void OnLogMessage(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    void SetupAdditionalData(const std::string& inTitle, const std::string& inContents);
    void SetIcon(const std::string& imoji) { _imoji = imoji; }
    void SetDeveloper(const std::string& developer) { _developer = developer; }

    /// Queues one report unless this call-stack text was reported already in this run (the
    /// condition is not part of the key). Constant time, whatever was reported before.
    void SendToRemote(const std::string& inCondition, const std::string& inStackTrace);

    /// Moves the reports on; once per frame (done by the routine when startRoutine is given).
    void Tick();

    /// The first post's form fields, in order (no token: it goes into the header).
    std::vector<std::pair<std::string, std::string>> BuildMessageForm(const std::string& condition,
                                                                      const std::string& stackTrace, int dropped) const;

    /// Blocks until a screenshot being encoded in the background is done (tools and tests).
    void WaitForEncoding();

    /// Reports waiting for their turn (not counting the one running).
    size_t queuedCount() const { return queue.size(); }
    /// Reports dropped since the last message that said so.
    int droppedCount() const { return dropped; }
    /// Whether a report is on its way.
    bool busy() const { return stage != Stage::Idle; }
    size_t reportedCount() const { return reportHashValue.size(); }

    /// Platform text of the message ("aos" on Android, "ios" on iPhone, else the desktop's).
    std::string os;
    /// Seconds between two calls to the chat service.
    double minApiInterval = 1.0;
    /// A call that has not ended after this many seconds is given up.
    double requestTimeout = 20.0;
    /// The wait between writing the screenshot file and sending it.
    double screenShotDelay = 2.0;
    /// Longest wait for a drawn frame to capture.
    double captureTimeout = 5.0;
    /// Tries of one call that the service answers with 429.
    int maxRateLimitedTries = 3;
    /// The app's name in the message.
    std::string productName = "Pegfall";

private:
    enum class Stage { Idle, Posting, Capturing, Encoding, WaitingFile, GettingUploadUrl, Uploading, Completing };
    struct Report {
        std::string condition;
        std::string stackTrace;
    };

    void EnsureDriven();
    engine::Routine Drive(std::weak_ptr<bool> alive);
    void StartReport(double now);
    void EndReport();
    /// Starts a call to the chat service when the rate allows; false while it must wait.
    bool StartApiCall(double now, const char* method, std::vector<std::pair<std::string, std::string>> fields);
    /// For an API call that ended: true when it was rate limited and will be tried again.
    bool RetryIfRateLimited(double now);
    void OnPosted();
    void OnCaptured(const engine::Texture2D& frame);
    void OnUploadUrl();
    std::string Redact(std::string text) const;
    std::string screenShotPath() const;

    SlackSettings settings;
    Dependencies deps;

    // Hashes of the call-stack texts already reported in this run.
    std::unordered_set<uint32_t> reportHashValue;
    std::vector<nlohmann::ordered_json> additionalDataList;
    std::optional<std::string> _imoji;
    std::optional<std::string> _developer;

    std::deque<Report> queue;
    int dropped = 0;

    Stage stage = Stage::Idle;
    Report current;
    double stageStarted = 0.0;
    double nextApiTime = 0.0;
    int rateLimitedTries = 0;
    std::vector<std::pair<std::string, std::string>> pendingFields;
    const char* pendingMethod = nullptr;
    std::shared_ptr<engine::WebRequest> request;
    std::string threadKey;
    std::string fileId;
    std::string uploadUrl;
    std::string screenShotBytes;
    std::shared_ptr<bool> captureAlive;
    bool captured = false;
    std::future<std::vector<uint8_t>> encoding;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    engine::RoutineHandle driver;
};

}  // namespace Moravel::Core
