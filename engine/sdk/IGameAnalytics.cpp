/*
 * Turns the analytics enums into fixed strings, with one switch per enum. The enum's type picks
 * the overload, since scoped enums do not convert to one another. The results are string literals:
 * callers must not free them, and they stay valid for the whole run.
 */
#include "engine/sdk/IGameAnalytics.h"

namespace engine {

// The default branch serves both Undefined itself and numbers outside the enum. It also keeps
// compilers from warning about a missing case, so a newly added enumerator yields "Undefined"
// until it gets its own case here.
const char* ToString(GAProgressionStatus v) {
    switch (v) {
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
        default:
            return "Undefined";
    }
}

const char* ToString(GAResourceFlowType v) {
    switch (v) {
        case GAResourceFlowType::Source:
            return "Source";
        case GAResourceFlowType::Sink:
            return "Sink";
        default:
            return "Undefined";
    }
}

const char* ToString(GAAdAction v) {
    switch (v) {
        case GAAdAction::Clicked:
            return "Clicked";
        case GAAdAction::Show:
            return "Show";
        case GAAdAction::FailedShow:
            return "FailedShow";
        case GAAdAction::RewardReceived:
            return "RewardReceived";
        case GAAdAction::Request:
            return "Request";
        case GAAdAction::Loaded:
            return "Loaded";
        default:
            return "Undefined";
    }
}

const char* ToString(GAAdType v) {
    switch (v) {
        case GAAdType::Video:
            return "Video";
        case GAAdType::RewardedVideo:
            return "RewardedVideo";
        case GAAdType::Playable:
            return "Playable";
        case GAAdType::Interstitial:
            return "Interstitial";
        case GAAdType::OfferWall:
            return "OfferWall";
        case GAAdType::Banner:
            return "Banner";
        default:
            return "Undefined";
    }
}

const char* ToString(GAAdError v) {
    switch (v) {
        // Unknown is a reason in its own right and differs from Undefined, which has no case and
        // ends in the default below.
        case GAAdError::Unknown:
            return "Unknown";
        case GAAdError::Offline:
            return "Offline";
        case GAAdError::NoFill:
            return "NoFill";
        case GAAdError::InternalError:
            return "InternalError";
        case GAAdError::InvalidRequest:
            return "InvalidRequest";
        case GAAdError::UnableToPrecache:
            return "UnableToPrecache";
        default:
            return "Undefined";
    }
}

}  // namespace engine
