#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Moravel::Util {

/// The MD5 message digest (RFC 1321) of raw bytes. Fed in pieces or at once; only for
/// fingerprints and checksums, never for anything that must resist a forger.
class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    /// Appends `bytes` to the message.
    void Update(std::string_view bytes);
    /// Pads the message and returns its digest; the object starts a new message afterwards.
    Digest Finish();

    /// The digest of `bytes`.
    static Digest Of(std::string_view bytes);
    /// The digest of `bytes` as 32 lowercase hexadecimal digits.
    static std::string HexOf(std::string_view bytes);

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 4> state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    uint64_t length_ = 0;  ///< message bytes so far
    std::array<uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
};

}  // namespace Moravel::Util
