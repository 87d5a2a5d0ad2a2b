/*
 * Compares Md5 with known digests for the reference messages, for lengths around the block
 * boundaries and for input that arrives in pieces. HexOf covers the one-call use; Update followed
 * by Finish covers the streaming use, where Hex turns the raw digest into comparable text.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/framework/util/Md5.h"

using Moravel::Util::Md5;

namespace {

// Writes the high four bits of each byte first, so 0x90 becomes "90".
std::string Hex(const Md5::Digest& d) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : d) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// Byte i has the value i mod 256, so the pattern repeats after 256 bytes.
std::string ByteRamp(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i & 0xff);
    return s;
}

}  // namespace

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, MatchesTheReferenceSuite) {
    const struct {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5::HexOf(c.message), c.digest) << '"' << c.message << '"';
}

// Lengths around the 56-byte mark where the padding spills into an extra block (digests from
// Python's hashlib).
TEST(Md5, PadsAtEveryBlockBoundary) {
    // Padding adds one marker byte and an 8-byte length. 55 bytes therefore fill a 64-byte block
    // exactly (55 + 1 + 8), while 56 need a second one. 119 and 120 repeat this one block later.
    const struct {
        std::size_t length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5::HexOf(std::string(c.length, 'a')), c.digest) << c.length << " bytes";
}

TEST(Md5, PiecesGiveTheDigestOfTheWholeAndFinishStartsAfresh) {
    const std::string message = ByteRamp(256 * 40);  // every byte value, NUL included
    const std::string whole = "c3cd26e07e555c0116db237fbc06d99c";
    EXPECT_EQ(Md5::HexOf(message), whole);
    // The sizes lie below, at and above the 64-byte block. The message has 10240 bytes, so pieces
    // of 3 leave a single byte at the end; substr shortens that last piece by itself.
    for (const std::size_t piece : {1u, 3u, 55u, 64u, 65u, 1000u}) {
        Md5 md5;
        for (std::size_t at = 0; at < message.size(); at += piece) md5.Update(std::string_view(message).substr(at, piece));
        EXPECT_EQ(Hex(md5.Finish()), whole) << "pieces of " << piece;
        // The same object is used again without any reset call. Getting the plain digest of "abc"
        // shows that Finish left nothing of the earlier message behind.
        md5.Update("abc");
        EXPECT_EQ(Hex(md5.Finish()), "900150983cd24fb0d6963f7d28e17f72") << "after pieces of " << piece;
    }
}
