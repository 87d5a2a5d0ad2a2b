#pragma once
#include <cstdint>
#include <string>

namespace engine {

enum class GAProgressionStatus { Undefined, Start, Complete, Fail };
enum class GAResourceFlowType { Undefined, Source, Sink };
enum class GAAdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class GAAdError { Undefined, Unknown, Offline, NoFill, InternalError, InvalidRequest, UnableToPrecache };

/// The values' names as the service spells them ("Start", "Sink", "FailedShow", "NoFill"...).
const char* ToString(GAProgressionStatus v);
const char* ToString(GAResourceFlowType v);
const char* ToString(GAAdAction v);
const char* ToString(GAAdType v);
const char* ToString(GAAdError v);

/// The GameAnalytics calls the game makes: progression, resource and ad events, ad timers.
class IGameAnalytics {
public:
    virtual ~IGameAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score) = 0;
    virtual void NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
    virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                            const std::string& placement) = 0;
    virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement,
                            GAAdError noAdReason) = 0;
    virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement,
                            int64_t duration) = 0;
    /// Ad timers by key, in whole seconds of running (not paused) time.
    virtual void StartTimer(const std::string& key) = 0;
    virtual void PauseTimer(const std::string& key) = 0;
    virtual void ResumeTimer(const std::string& key) = 0;
    /// Ends the timer and returns its running seconds; 0 for a key never started.
    virtual int64_t StopTimer(const std::string& key) = 0;
};

}  // namespace engine
