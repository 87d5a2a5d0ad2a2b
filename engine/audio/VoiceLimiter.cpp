/*
 * Limits how many voices of a sound overlap by storing the estimated end time of each accepted
 * start and dropping the ended ones at a later attempt.
 */
#include "engine/audio/VoiceLimiter.h"

#include <algorithm>

namespace engine {

void VoiceLimiter::Resize(int count) {
    // Only grows: a smaller count keeps the existing sounds and their voices.
    if (count > static_cast<int>(sounds_.size())) sounds_.resize(static_cast<std::size_t>(count));
}

bool VoiceLimiter::TryStart(int index, double now, double seconds, int maxVoices, double minInterval) {
    if (index < 0 || index >= static_cast<int>(sounds_.size()) || maxVoices <= 0) return false;
    Sound& s = sounds_[static_cast<std::size_t>(index)];
    if (now - s.lastStart < minInterval) return false;
    // Must come before the size check, or ended voices would still block a start.
    std::erase_if(s.ends, [now](double end) { return end <= now; });
    if (static_cast<int>(s.ends.size()) >= maxVoices) return false;
    // A negative length becomes 0, so that voice ends at `now` and is not counted.
    s.ends.push_back(now + std::max(0.0, seconds));
    s.lastStart = now;
    return true;
}

int VoiceLimiter::Sounding(int index, double now) const {
    if (index < 0 || index >= static_cast<int>(sounds_.size())) return 0;
    const auto& ends = sounds_[static_cast<std::size_t>(index)].ends;
    return static_cast<int>(std::count_if(ends.begin(), ends.end(), [now](double e) { return e > now; }));
}

void VoiceLimiter::Clear() {
    for (Sound& s : sounds_) {
        s.ends.clear();
        s.lastStart = -1e300;
    }
}

}  // namespace engine
