/*
 * Forwards the building calls of a Sequence handle to the SequenceCore behind it. Each method gets
 * the core from Builder and passes its arguments on; the core checks them and logs what it
 * refuses. The handle ignores the core's result and returns itself, so a chain carries on after a
 * refused call.
 */
#include "engine/tween/Sequence.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

// The returned pointer keeps the core alive for the length of the call. The cast is unchecked and
// relies on the constructor, which accepts only a SequenceCore. Whether the sequence may still
// change is tested later, by the core.
std::shared_ptr<SequenceCore> Sequence::Builder(const char* op) const {
    auto core = std::static_pointer_cast<SequenceCore>(core_.lock());
    if (!core) Debug::LogError(std::string("[Sequence.") + op + "] the sequence is empty or was released");
    return core;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto core = Builder("Append")) core->Append(tween.Core());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto core = Builder("Join")) core->Join(tween.Core());
    return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    if (auto core = Builder("Insert")) core->Insert(atTime, tween.Core(), "Insert");
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (auto core = Builder("Prepend")) core->Prepend(tween.Core());
    return *this;
}

Sequence& Sequence::AppendInterval(float interval) {
    if (auto core = Builder("AppendInterval")) core->AppendInterval(interval);
    return *this;
}

Sequence& Sequence::PrependInterval(float interval) {
    if (auto core = Builder("PrependInterval")) core->PrependInterval(interval);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    if (auto core = Builder("AppendCallback")) core->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, TweenCallback callback) {
    if (auto core = Builder("InsertCallback")) core->InsertCallback(atTime, std::move(callback), "InsertCallback");
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback callback) {
    if (auto core = Builder("PrependCallback")) core->PrependCallback(std::move(callback));
    return *this;
}

}  // namespace engine
