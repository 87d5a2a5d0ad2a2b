#pragma once
#include <cstdint>
#include <string>

namespace pegfall {

/// FNV-1a, 64 bits, over the bytes it is fed. Floats are fed by their bit patterns, so two
/// states hash alike only when every value is bit for bit the same.
class Fnv1a64 {
public:
    void Bytes(const void* data, std::size_t size);
    void U64(uint64_t v) { Bytes(&v, sizeof v); }
    void I64(int64_t v) { Bytes(&v, sizeof v); }
    void F32(float v);
    void F64(double v);
    void Text(const std::string& s);
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

/// The hash of the running game as it stands: every object of every loaded scene (name, active
/// flag, local position, rotation and scale), the pose and velocities of every 2D rigid body,
/// the clock (game time and frame count), and the level's state when a level manager runs (game
/// state, level, score, stars, balls left, registered balls, chains broken). Two runs of the
/// same input with the same seed give the same hash; any drift in any body shows.
uint64_t GameStateHash();

/// 16 lower-case hex digits.
std::string HashToHex(uint64_t h);

}  // namespace pegfall
