#pragma once
#include <functional>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/tween/TweenCore.h"

namespace engine {

/// A shake of a Vector3 value (a position, a scale) around the value it has when the shake
/// starts: the value runs through a row of random offsets and comes back to exactly that start
/// value at the end.
class ShakeTweener final : public TweenCore {
public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(const Vector3&)>;

    /// `offsets` are the waypoints relative to the start value, first and last zero (see
    /// MakeOffsets); fewer than two offsets means no movement at all.
    ShakeTweener(Getter getter, Setter setter, double duration, std::vector<Vector3> offsets);

    /// The waypoints of a shake: about `vibrato` turns per second (at least two in all), each
    /// in a random direction that turns away from the previous one by 180 degrees give or take
    /// `randomness`, scaled per axis by `strength` and, with fadeOut, shrinking linearly to
    /// zero. Directions lie in the x-y plane; strength.z, when not 0, adds a random z part.
    /// With snapping each offset is rounded to whole units. Draws from engine::Random, so a
    /// seeded run shakes the same way every time.
    static std::vector<Vector3> MakeOffsets(double duration, const Vector3& strength, int vibrato, float randomness,
                                            bool snapping, bool fadeOut);

    const std::vector<Vector3>& Offsets() const { return offsets_; }

protected:
    void Startup() override;
    void PlaySpan(int64_t cycle, double from, double to, bool final, bool fire) override;
    void JumpBack(int64_t cycle, double pos, bool fire) override;
    void RenderStart() override;

private:
    void Render(int64_t cycle, double pos);

    Getter getter_;
    Setter setter_;
    std::vector<Vector3> offsets_;
    Vector3 start_{};
};

}  // namespace engine
