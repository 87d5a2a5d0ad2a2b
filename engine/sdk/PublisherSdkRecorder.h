#pragma once
#include <cstdint>
#include <vector>

#include "engine/sdk/IPublisherSdk.h"

namespace engine {

/// For tests: keeps the frame of every set-up call.
class PublisherSdkRecorder : public IPublisherSdk {
public:
    void Initialize() override;
    /// Time::frameCount at each Initialize, in order.
    const std::vector<int64_t>& initializeFrames() const { return frames_; }

private:
    std::vector<int64_t> frames_;
};

}  // namespace engine
