#pragma once
#include <vector>

namespace engine {

/// Keeps count of the voices each sound has sounding, on the frame's side, so the frame can
/// refuse a start without asking the mixer's thread. A voice counts until its estimated end
/// (start + length / pitch); times are on one clock chosen by the caller.
class VoiceLimiter {
public:
    /// Makes room for sound indices 0 .. count-1.
    void Resize(int count);
    /// Whether sound `index` may start now under `maxVoices` and `minInterval`; when it may, the
    /// start is counted with the voice lasting `seconds`.
    bool TryStart(int index, double now, double seconds, int maxVoices, double minInterval);
    /// Voices of `index` still counted at `now`.
    int Sounding(int index, double now) const;
    /// Forgets every voice (after everything was stopped).
    void Clear();

private:
    struct Sound {
        std::vector<double> ends;
        double lastStart = -1e300;
    };
    std::vector<Sound> sounds_;
};

}  // namespace engine
