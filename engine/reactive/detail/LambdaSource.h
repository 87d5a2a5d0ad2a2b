#pragma once
#include <memory>
#include <utility>

#include "engine/reactive/detail/Source.h"

namespace engine::detail {

/// A Source whose Subscribe is a function object: how every operator of Observable is built.
template <class T, class Fn>
class LambdaSource final : public Source<T> {
public:
    explicit LambdaSource(Fn fn) : fn_(std::move(fn)) {}
    void Subscribe(const std::shared_ptr<Observer<T>>& observer, const StatePtr& state) const override {
        fn_(observer, state);
    }

private:
    Fn fn_;
};

template <class T, class Fn>
std::shared_ptr<const Source<T>> MakeSource(Fn fn) {
    return std::make_shared<const LambdaSource<T, Fn>>(std::move(fn));
}

}  // namespace engine::detail
