/*
 * Sends error reports to the chat service one at a time: first a message, then a screenshot of a
 * frame drawn afterwards. SendToRemote filters and queues a report and sees that Drive runs; Drive
 * calls Tick once a frame, and Tick moves the current report through its stages. Requests and the
 * PNG encoding are polled, not waited for. pendingMethod and pendingFields keep the current API
 * call so that it can be sent again, and nextApiTime spaces the calls. A report ends in EndReport,
 * whether it succeeded or failed, and the stage is Idle again for the next one.
 */
#include "game/framework/core/SlackLogger.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/net/WebRequest.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/storage/AtomicFile.h"
#include "game/framework/buildtools/BuildSetting.h"

namespace Moravel::Core {

using engine::Debug;
using engine::WebRequest;
using engine::WebRequestResult;
using nlohmann::ordered_json;

namespace {

constexpr size_t kMaxResponseBytes = 256 * 1024;
constexpr size_t kMaxLoggedBytes = 600;
constexpr double kDefaultRetryAfter = 30.0;
constexpr double kMaxRetryAfter = 3600.0;

// Cuts a text to `limit` bytes without splitting a UTF-8 sequence.
std::string Cut(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte left out; while it is a continuation byte, the cut moves back.
    // Two three-byte characters with a limit of 4 are cut at 3, which keeps the first one whole.
    // The dots come on top of the limit.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

ordered_json Line(const char* color, const std::string& title, const std::string& text) {
    ordered_json o = ordered_json::object();
    o["color"] = color;
    o["title"] = title;
    o["text"] = text;
    return o;
}

// Log texts may hold invalid UTF-8. The replace handler substitutes such bytes, where the default
// handler would throw.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

std::optional<nlohmann::json> ParseObject(const std::string& text) {
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        // An array or a bare value is refused like broken JSON, so callers can look up members
        // without checking the type.
        if (j.is_object()) return j;
    } catch (const nlohmann::json::exception&) {
    }
    return std::nullopt;
}

std::string StringMember(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    // A missing member and one of another type both read as empty, which callers treat as absent.
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A message key is digits with one dot; anything else from the server is not used.
bool IsThreadKey(const std::string& s) {
    // The key is sent back as thread_ts. When a value is refused here, OnPosted leaves threadKey
    // empty and the screenshot is completed without that field.
    return !s.empty() && s.size() <= 32 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool IsFileId(const std::string& s) {
    // The cast matters: std::isalnum is undefined for negative char values.
    return !s.empty() && s.size() <= 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Retry-After in whole seconds (the only form the service sends); anything else waits the default.
double RetryAfterSeconds(const std::string& value) {
    // Nine digits at most keep std::stol in range even where long has 32 bits. "120" gives 120,
    // "0" is raised to 1, "7200" is lowered to 3600, and a date or an empty header gives 30.
    if (value.empty() || value.size() > 9 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return kDefaultRetryAfter;
    return std::clamp(static_cast<double>(std::stol(value)), 1.0, kMaxRetryAfter);
}

std::string PlatformText() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            return "aos";
        case engine::RuntimePlatform::IPhonePlayer:
            return "ios";
        case engine::RuntimePlatform::WindowsPlayer:
            return "windows";
        case engine::RuntimePlatform::OSXPlayer:
            return "mac";
        case engine::RuntimePlatform::LinuxPlayer:
            // Leaves the switch for the return below, which also serves any platform value not
            // listed.
            break;
    }
    return "linux";
}

}  // namespace

SlackLogger::SlackLogger(SlackSettings settings_, Dependencies deps_)
    : os(PlatformText()), settings(std::move(settings_)), deps(std::move(deps_)) {
    // The steady clock does not jump when the system time is changed. Only differences between its
    // values are used, so the starting point is free.
    if (!deps.clock) {
        const auto start = std::chrono::steady_clock::now();
        deps.clock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
    if (!deps.captureNextFrame) {
        // Both functions share the request id through this pointer, so the cancel function can
        // reach a capture started by the other one; -1 means none.
        auto id = std::make_shared<int>(-1);
        deps.captureNextFrame = [id](std::function<void(const engine::Texture2D&)> done) {
            if (!engine::RenderSystem::Current()) return false;  // nothing is drawn: no screenshot
            *id = engine::ScreenCapture::RequestNextFrame(std::move(done));
            return true;
        };
        deps.cancelCapture = [id] {
            if (*id >= 0) engine::ScreenCapture::Cancel(*id);
            *id = -1;
        };
    }
}

// The token is cleared first, so a Drive that is resumed after this leaves before it touches a
// member. The encoding job works on its own copy of the picture and is waited for last.
SlackLogger::~SlackLogger() {
    *alive = false;
    if (driver) engine::Routines::Stop(driver);
    EndReport();
    if (encoding.valid()) encoding.wait();
}

std::unique_ptr<SlackLogger> SlackLogger::CreateForBuild(const SlackSettings::Environment& env, Dependencies deps) {
    if (!BuildTools::BuildSetting::IS_DEV()) return nullptr;
    std::string why;
    // Settings are read in development builds only. When they cannot be loaded, the reason is
    // logged and the caller gets null, which means no reporter.
    std::optional<SlackSettings> settings = SlackSettings::Load(env, &why);
    if (!settings) {
        Debug::Log("[SlackLogger] chat error reports are off: " + why + ".");
        return nullptr;
    }
    return std::make_unique<SlackLogger>(std::move(*settings), std::move(deps));
}

void SlackLogger::OnLogMessage(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
    SendToRemote(condition, stackTrace);
}

void SlackLogger::SetupAdditionalData(const std::string& inTitle, const std::string& inContents) {
    additionalDataList.push_back(Line("5040ff", inTitle, inContents));
}

void SlackLogger::SendToRemote(const std::string& inCondition, const std::string& inStackTrace) {
    // Reports are told apart by the hash of the stack trace alone: a repeated trace is ignored,
    // even with another condition, and is not counted as dropped.
    const auto h = static_cast<uint32_t>(std::hash<std::string_view>{}(inStackTrace));
    if (reportHashValue.contains(h)) return;
    // The set of known traces is bounded. Once it is full, new traces are only counted.
    if (reportHashValue.size() >= kMaxReportedKeys) {
        ++dropped;
        return;
    }
    reportHashValue.insert(h);
    // A full queue gives up its oldest entry in favour of the new one. The hash of the removed
    // entry stays in the set, so that trace is not queued again.
    if (queue.size() >= kMaxQueued) {
        queue.pop_front();
        ++dropped;
    }
    queue.push_back({Cut(inCondition, kMaxTextBytes), Cut(inStackTrace, kMaxTextBytes)});
    EnsureDriven();
}

void SlackLogger::EnsureDriven() {
    // Without startRoutine nothing here drives the queue, and Tick has to be called from outside.
    if (!deps.startRoutine || driver) return;
    driver = deps.startRoutine(Drive(alive));
}

engine::Routine SlackLogger::Drive(std::weak_ptr<bool> token) {
    // Ends when nothing is left to do; the next queued report starts it again.
    while (true) {
        {
            // The token is checked before any member is used, since the logger may be gone when
            // the routine resumes. The inner block releases the lock before the wait, so the
            // suspended routine holds no share in it.
            auto a = token.lock();
            if (!a || !*a) co_return;
            Tick();
            if (!busy() && queue.empty()) co_return;
        }
        co_await engine::WaitForNextFrame();
    }
}

std::vector<std::pair<std::string, std::string>> SlackLogger::BuildMessageForm(const std::string& condition,
                                                                               const std::string& stackTrace,
                                                                               int droppedReports) const {
    const std::string developer = _developer ? *_developer : BuildTools::BuildSetting::DEVELOPER();
    const std::string text = "Exception Occured : " + os + " v" + engine::Application::version() + " " + productName +
                             " <@" + developer + ">";
    ordered_json attachments = ordered_json::array();
    attachments.push_back(Line("ff5040", "Exception type", condition));
    attachments.push_back(Line("50ff40", "Callstack", stackTrace));
    for (const ordered_json& line : additionalDataList) attachments.push_back(line);
    // The count covers what was dropped since the last report started; StartReport resets it after
    // building this form.
    if (droppedReports > 0) {
        attachments.push_back(
            Line("5040ff", "Dropped reports",
                 std::to_string(droppedReports) + " reports were dropped while the reporter was busy"));
    }
    // An override is used as it stands, while the build code gets its colons here: "abc" becomes
    // ":abc:".
    const std::string icon = _imoji ? *_imoji : ":" + BuildTools::BuildSetting::CODE() + ":";
    return {{"channel", settings.channel},
            {"text", text},
            {"attachments", Dump(attachments)},
            {"icon_emoji", icon},
            {"username", productName}};
}

// Works in two halves. The first switch finishes the stages that have no request running and
// returns; the stages with a request break out of it, and the second half checks the answer and
// picks the next step.
void SlackLogger::Tick() {
    const double now = deps.clock();
    switch (stage) {
        case Stage::Idle:
            if (!queue.empty()) StartReport(now);
            return;
        case Stage::Posting:
        case Stage::GettingUploadUrl:
        case Stage::Completing:
            // No request in an API stage means that the call was postponed, by the minimum
            // interval or a rate limit. It is tried again each tick until nextApiTime is reached.
            if (!request) {
                StartApiCall(now, pendingMethod, pendingFields);
                return;
            }
            break;
        case Stage::Uploading:
            break;
        case Stage::Capturing:
            // OnCaptured sets the flag from the capture callback; the stage itself changes only
            // here.
            if (captured) {
                stage = Stage::Encoding;
            } else if (now - stageStarted > captureTimeout) {
                Debug::Log("[SlackLogger] no frame was drawn for the screenshot.");
                EndReport();
            }
            return;
        case Stage::Encoding: {
            // A wait of zero seconds only asks whether the job is done. No job at all means that
            // OnCaptured got an empty frame, and the report ends with the message alone.
            if (!encoding.valid() || encoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                if (!encoding.valid()) EndReport();
                return;
            }
            const std::vector<uint8_t> png = encoding.get();
            std::string error;
            if (png.empty() || !engine::AtomicFile::Write(
                                   screenShotPath(),
                                   std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error)) {
                Debug::Log("[SlackLogger] the screenshot could not be written. " + error);
            }
            stage = Stage::WaitingFile;
            stageStarted = now;
            return;
        }
        case Stage::WaitingFile: {
            if (now - stageStarted < screenShotDelay) return;
            std::optional<std::string> file = engine::AtomicFile::Read(screenShotPath());
            if (!file || file->empty()) {
                EndReport();
                return;
            }
            // The bytes are kept from here on, so the length announced now is that of the data
            // OnUploadUrl sends.
            screenShotBytes = std::move(*file);
            pendingMethod = "files.getUploadURLExternal";
            pendingFields = {{"filename", "screenshot.png"}, {"length", std::to_string(screenShotBytes.size())}};
            stage = Stage::GettingUploadUrl;
            rateLimitedTries = 0;
            StartApiCall(now, pendingMethod, pendingFields);
            return;
        }
    }

    // A request of this stage is running.
    if (!request->isDone()) {
        // Measured from the moment the request was sent, since stageStarted is set together with
        // Send.
        if (now - stageStarted > requestTimeout) {
            Debug::Log(std::string("[SlackLogger] ") +
                       (stage == Stage::Uploading ? "the screenshot upload" : pendingMethod) +
                       " gave no answer in time.");
            EndReport();
        }
        return;
    }
    // Has to come before the handlers: when it returns true the request has been released, and
    // they would read from it.
    if (stage != Stage::Uploading && RetryIfRateLimited(now)) return;
    switch (stage) {
        case Stage::Posting:
            OnPosted();
            return;
        case Stage::GettingUploadUrl:
            OnUploadUrl();
            return;
        case Stage::Uploading:
            if (request->result() != WebRequestResult::Success) {
                Debug::Log(std::string("[SlackLogger] the screenshot upload failed: ") +
                           engine::WebRequestResultName(request->result()) + ".");
                EndReport();
                return;
            }
            {
                ordered_json files = ordered_json::array();
                ordered_json file = ordered_json::object();
                file["id"] = fileId;
                file["title"] = "screenshot.png";
                files.push_back(file);
                pendingFields = {{"files", Dump(files)}, {"channel_id", settings.channel}};
                // Ties the screenshot to the posted message as a reply in its thread.
                if (!threadKey.empty()) pendingFields.emplace_back("thread_ts", threadKey);
            }
            pendingMethod = "files.completeUploadExternal";
            stage = Stage::Completing;
            rateLimitedTries = 0;
            // The finished upload has to go before the next call. If StartApiCall postpones, a
            // request left here would be taken for the answer to the completing call on the next
            // tick.
            request.reset();
            StartApiCall(now, pendingMethod, pendingFields);
            return;
        case Stage::Completing:
            // The last call's outcome does not change anything: the report is done.
            EndReport();
            return;
        default:
            return;
    }
}

void SlackLogger::StartReport(double now) {
    current = std::move(queue.front());
    queue.pop_front();
    pendingMethod = "chat.postMessage";
    // The form is built when the report starts, not when it is queued, so it holds the additional
    // lines and the dropped count of this moment.
    pendingFields = BuildMessageForm(current.condition, current.stackTrace, dropped);
    dropped = 0;
    threadKey.clear();
    fileId.clear();
    uploadUrl.clear();
    screenShotBytes.clear();
    rateLimitedTries = 0;
    request.reset();
    stage = Stage::Posting;
    // May send nothing yet if the last call was too recent; the Posting stage then repeats it from
    // the pending values.
    StartApiCall(now, pendingMethod, pendingFields);
}

// Can be called in any stage, also when nothing is running, as the destructor does.
void SlackLogger::EndReport() {
    if (request && !request->isDone()) request->Abort();
    request.reset();
    // Clearing the flag makes a capture callback that still arrives return without touching the
    // logger; cancelling then withdraws the request where a cancel function exists.
    if (captureAlive) {
        *captureAlive = false;
        captureAlive.reset();
        if (deps.cancelCapture) deps.cancelCapture();
    }
    screenShotBytes.clear();
    pendingFields.clear();
    stage = Stage::Idle;
}

bool SlackLogger::StartApiCall(double now, const char* method,
                               std::vector<std::pair<std::string, std::string>> fields) {
    // Returns false without changing anything, so the caller's stage stays and Tick can try again.
    if (now < nextApiTime) return false;
    request = WebRequest::PostForm(settings.host + "/api/" + method, std::move(fields));
    request->SetRequestHeader("Authorization", "Bearer " + settings.token);
    request->SetTimeout(requestTimeout);
    request->SetMaxResponseBytes(kMaxResponseBytes);
    request->Send();
    nextApiTime = now + minApiInterval;
    stageStarted = now;
    return true;
}

bool SlackLogger::RetryIfRateLimited(double now) {
    if (request->responseCode() != 429) return false;
    const double wait = RetryAfterSeconds(request->responseHeader("Retry-After"));
    // The later time wins, so a short Retry-After cannot undercut the minimum interval. A 429 at
    // second 100 with a wait of 30 allows the next call at 130.
    nextApiTime = std::max(nextApiTime, now + wait);
    request.reset();
    // Counts the refusals of one API method; the counter starts again at zero when the report
    // moves on to the next method.
    if (++rateLimitedTries >= maxRateLimitedTries) {
        Debug::Log(std::string("[SlackLogger] ") + pendingMethod + " stays rate limited; the report is given up.");
        EndReport();
    } else {
        Debug::Log(std::string("[SlackLogger] ") + pendingMethod + " is rate limited; next try in " +
                   std::to_string(static_cast<int>(wait)) + " s.");
    }
    return true;
}

void SlackLogger::OnPosted() {
    const std::string& text = request->text();
    // Written with Debug::Log, not LogError, because logged errors are what App forwards to this
    // logger. The answer is redacted first.
    Debug::Log("[SlackLogger] chat.postMessage: " + (text.empty() ? std::string("ERROR") : Redact(text)));
    if (request->result() != WebRequestResult::Success || text.empty()) {
        EndReport();
        return;
    }
    std::optional<nlohmann::json> answer = ParseObject(text);
    if (!answer) {
        EndReport();
        return;
    }
    const std::string ts = StringMember(*answer, "ts");
    threadKey = IsThreadKey(ts) ? ts : std::string();
    // text refers to the request's own data, so the request is released only after the thread key
    // has been taken from the answer.
    request.reset();

    captured = false;
    captureAlive = std::make_shared<bool>(true);
    // The callback holds the flag weakly and tests it before using `this`, because the frame may
    // come after EndReport or after the logger is destroyed.
    std::weak_ptr<bool> alive = captureAlive;
    stage = Stage::Capturing;
    stageStarted = deps.clock();
    const bool willCome = deps.captureNextFrame([this, alive](const engine::Texture2D& frame) {
        auto a = alive.lock();
        if (!a || !*a) return;
        OnCaptured(frame);
    });
    // False means that no callback will follow, so the report ends now and does not sit out the
    // capture timeout.
    if (!willCome) {
        Debug::Log("[SlackLogger] nothing is drawn: the report goes without a screenshot.");
        EndReport();
    }
}

void SlackLogger::OnCaptured(const engine::Texture2D& frame) {
    captured = true;
    if (frame.empty()) return;  // Encoding finds no job and ends the report
    // PNG encoding of a whole screen takes several milliseconds: it runs beside the frame loop.
    try {
        // The job takes a copy of the picture, so it depends neither on the caller's frame nor on
        // this object.
        encoding = std::async(std::launch::async, [picture = frame] { return picture.EncodeToPNG(); });
    } catch (const std::system_error&) {
        // When no thread can be started, the picture is encoded right here and put into a ready
        // future, so Tick handles both cases alike.
        std::promise<std::vector<uint8_t>> done;
        done.set_value(frame.EncodeToPNG());
        encoding = done.get_future();
    }
}

void SlackLogger::OnUploadUrl() {
    std::optional<nlohmann::json> answer =
        request->result() == WebRequestResult::Success ? ParseObject(request->text()) : std::nullopt;
    const std::string url = answer ? StringMember(*answer, "upload_url") : std::string();
    const std::string id = answer ? StringMember(*answer, "file_id") : std::string();
    // Address and id both have to pass before any bytes are sent. An answer without them, such as
    // one with only an error member, fails here because the missing texts are empty.
    if (!answer || !settings.IsAcceptedUploadUrl(url) || !IsFileId(id)) {
        const std::string error = answer ? StringMember(*answer, "error") : std::string();
        Debug::Log("[SlackLogger] the screenshot upload was refused" +
                   (error.empty() ? std::string(".") : ": " + Redact(error) + "."));
        EndReport();
        return;
    }
    uploadUrl = url;
    fileId = id;
    // The upload address is signed by the service: the bytes go there without the token.
    request = WebRequest::PostMultipart(uploadUrl, {{"file", screenShotBytes, "screenshot.png", "image/png"}});
    // The upload does not go through StartApiCall, so the minimum interval does not hold it back
    // and the timeout, size limit and start time are set here.
    request->SetTimeout(requestTimeout);
    request->SetMaxResponseBytes(kMaxResponseBytes);
    request->Send();
    stage = Stage::Uploading;
    stageStarted = deps.clock();
}

// Blocks until the job is done but leaves the result in the future, where Tick fetches it.
void SlackLogger::WaitForEncoding() {
    if (encoding.valid()) encoding.wait();
}

std::string SlackLogger::Redact(std::string text) const {
    for (const std::string* secret : {&settings.token, &settings.channel}) {
        // An empty search text would match at every position.
        if (secret->empty()) continue;
        // The search goes on 8 characters further, the length of "[hidden]", so the replacement is
        // never searched and the loop ends.
        for (size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + 8))
            text.replace(at, secret->size(), "[hidden]");
    }
    // Cut comes last: cutting first could split a token at the limit, and the remaining part would
    // no longer match.
    return Cut(text, kMaxLoggedBytes);
}

std::string SlackLogger::screenShotPath() const { return engine::Application::persistentDataPath() + kScreenShotFile; }

}  // namespace Moravel::Core
