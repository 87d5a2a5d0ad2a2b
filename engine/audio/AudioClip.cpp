/*
 * Scans a clip for its peak level; a clip without samples gives 0.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

namespace engine {

float AudioClip::Peak() const {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace engine
