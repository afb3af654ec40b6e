/*
 * Tests the crypto helpers with fixed values and fresh key pairs: Base64 decoding, Ed25519
 * signature and point checks, and a BLAKE2b digest. The refusals matter as much as the matches,
 * since callers take a key or a list on the strength of these answers.
 */
#include "quenk-core/crypto.hpp"
#include "platform/base/text.hpp"
#include "quenk-core/tests/signing.hpp"

#include <gtest/gtest.h>

using namespace quenk_core::crypto;

namespace {

using KeyPair = quenk_test::Ed25519KeyPair;

// An encoded point is y in little-endian order with the sign of x in the top bit of byte 31, so
// setting byte 0 gives a small y and sign 0.
std::array<std::uint8_t, 32> y_point(std::uint8_t y) {
    std::array<std::uint8_t, 32> k{};
    k[0] = y;
    return k;
}

}  // namespace

TEST(Base64, RoundTripsPaddingAndRefusesBrokenText) {
    EXPECT_EQ(decode_base64("TWFu"), (Bytes{'M', 'a', 'n'}));
    EXPECT_EQ(decode_base64("TWE="), (Bytes{'M', 'a'}));
    EXPECT_EQ(decode_base64("TQ=="), (Bytes{'M'}));
    // Three characters are no full group of four; in the next case the padding stands inside the
    // text.
    EXPECT_FALSE(decode_base64("TQ="));
    EXPECT_FALSE(decode_base64("T=Q="));
    EXPECT_FALSE(decode_base64("TW!u"));
}

TEST(Ed25519, VerifiesOnlyTheSignedBytesWithTheRightKey) {
    KeyPair good, other;
    auto msg = as_bytes("{\"schema\":1}");
    auto sig = good.sign(msg);
    EXPECT_TRUE(ed25519_verify(good.pub, msg, sig));
    EXPECT_FALSE(ed25519_verify(other.pub, msg, sig));
    EXPECT_FALSE(ed25519_verify(good.pub, as_bytes("{\"schema\":2}"), sig));
    // A single flipped bit in the signature must be enough.
    sig[10] ^= 1;
    EXPECT_FALSE(ed25519_verify(good.pub, msg, sig));
}

TEST(Ed25519, PointCheckAcceptsRealKeysAndRefusesOffCurveBytes) {
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(ed25519_point_valid(KeyPair{}.pub));
    // y = 1 is the neutral point (x = 0); with the sign bit set it has no encoding.
    EXPECT_TRUE(ed25519_point_valid(y_point(1)));
    auto neg_zero = y_point(1);
    neg_zero[31] = 0x80;
    EXPECT_FALSE(ed25519_point_valid(neg_zero));
    // y >= p is no canonical encoding.
    std::array<std::uint8_t, 32> big{};
    // With the top bit clear this is 2^255 - 1, which is 18 above p = 2^255 - 19.
    big.fill(0xff);
    big[31] = 0x7f;
    EXPECT_FALSE(ed25519_point_valid(big));
    // Half of all y values give no point; y = 2 is one of them.
    EXPECT_FALSE(ed25519_point_valid(y_point(2)));
}

TEST(Blake2b, GivesTheKnownDigestOfEmptyInput) {
    EXPECT_EQ(platform::text::hex(blake2b_512({})),
              "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
              "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce");
}
