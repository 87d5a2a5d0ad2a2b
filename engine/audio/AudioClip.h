#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound held in memory: mono samples in [-1, 1] at `sampleRate`. Clips are made once (by the
/// synthesiser or a loader) and never changed afterwards, so the mixer's thread may read them
/// while the frame goes on.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    int frames() const { return static_cast<int>(samples.size()); }
    /// Length in seconds at the clip's own rate.
    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
    /// Largest absolute sample.
    float Peak() const;
};

/// A sound known by its name and length whose samples are made only when something can hear
/// them (see AudioSystem::listening): a run without sound output never makes them.
struct LazyClip {
    std::string name;
    /// Seconds, exactly as the clip that `make` returns will last.
    double length = 0.0;
    /// Makes (or hands out an already made) clip named `name`; called at most once per system.
    std::function<std::shared_ptr<const AudioClip>()> make;
};

}  // namespace engine
