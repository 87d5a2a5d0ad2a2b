#pragma once
#include <functional>
#include <utility>

#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenValue.h"

namespace engine {

/// A tween of one value of type T, read and written through a getter and a setter. The start
/// value is read when the tween first plays (after its delay), not when it is built, unless a
/// fixed start was given (SetFrom).
template <class T>
class Tweener final : public TweenCore {
    static_assert(IsTweenValue<T>::value, "Tweener<T>: T must be float, int, Vector2, Vector3, Color or Quaternion");

public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, const T& endValue, double duration)
        : getter_(std::move(getter)), setter_(std::move(setter)), endValue_(endValue) {
        duration_ = duration;
    }

    /// Start from this value instead of reading the getter.
    void SetFrom(const T& from) {
        from_ = from;
        hasFrom_ = true;
    }

    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

protected:
    void Startup() override {
        start_ = hasFrom_ ? from_ : (getter_ ? getter_() : T{});
        end_ = relative_ ? TweenValue<T>::Add(start_, endValue_) : endValue_;
        change_ = TweenValue<T>::Sub(end_, start_);
    }

    void PlaySpan(int64_t cycle, double /*from*/, double to, bool final, bool fire) override {
        // Between cycles only render when someone listens to the step's end.
        if (final || (fire && onStepComplete_)) Render(cycle, to);
    }

    void JumpBack(int64_t cycle, double pos, bool /*fire*/) override { Render(cycle, pos); }

    void RenderStart() override { Render(0, 0.0); }

private:
    void Render(int64_t cycle, double pos) {
        if (!setter_) return;
        setter_(TweenValue<T>::At(start_, end_, change_, IncrementalBase(cycle), Progress(cycle, pos)));
    }

    Getter getter_;
    Setter setter_;
    T endValue_{};
    T from_{};
    bool hasFrom_ = false;
    T start_{};
    T end_{};
    T change_{};
};

}  // namespace engine
