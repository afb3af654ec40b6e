// Decryption on either engine gives exactly what OpenSSL's CFB8 gives: the
// standard vectors, long streams under several keys cut into reads of many
// sizes, and the frame reader with encryption switched on between frames.
#include "calyra-protocol/cipher.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "calyra-protocol/tests/source.hpp"
#include "calyra-protocol/write/frame.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>
#include <string>

namespace calyra_protocol {

// Test names and failures show the engine by name.
static void PrintTo(Aes128Cfb8::Engine engine, std::ostream* os) {
    switch (engine) {
        case Aes128Cfb8::Engine::Vaes:
            *os << "Vaes";
            return;
        case Aes128Cfb8::Engine::Vaes256:
            *os << "Vaes256";
            return;
        case Aes128Cfb8::Engine::AesNi:
            *os << "AesNi";
            return;
        case Aes128Cfb8::Engine::OpenSsl:
            *os << "OpenSsl";
            return;
    }
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using Engine = Aes128Cfb8::Engine;
using Key = std::array<std::uint8_t, 16>;
using testing::ScriptedSource;

Bytes hex(std::string_view text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return out;
}

Bytes random_bytes(std::mt19937& rng, std::size_t n) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

Key random_key(std::mt19937& rng) {
    Key k;
    for (auto& b : k) b = static_cast<std::uint8_t>(rng());
    return k;
}

// How a stream is cut into reads: a fixed read size, or 0 for random sizes
// (empty reads among them) up to one socket read. 48 and 80 are the
// register's 16 bytes and one step of the 256-bit and the 512-bit engine.
constexpr std::array<std::size_t, 9> kCuts{1, 15, 16, 17, 48, 80, 8191, kSocketReadSize, 0};

std::vector<std::size_t> read_sizes(std::size_t cut, std::size_t total, std::mt19937& rng) {
    std::vector<std::size_t> sizes;
    std::uniform_int_distribution<std::size_t> any(0, kSocketReadSize);
    for (std::size_t at = 0; at < total;) {
        std::size_t n = cut != 0 ? cut : (rng() % 4 == 0 ? rng() % 80 : any(rng));
        n = std::min(n, total - at);
        sizes.push_back(n);
        at += n;
    }
    return sizes;
}

class CipherEngine : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // The engines are ordered fastest first.
        if (GetParam() < Aes128Cfb8::best_engine())
            GTEST_SKIP() << "this processor cannot run " << ::testing::PrintToString(GetParam());
    }

    Aes128Cfb8 decryptor(std::span<const std::uint8_t, 16> key,
                         std::span<const std::uint8_t, 16> iv) const {
        Aes128Cfb8 dec(key, iv, Aes128Cfb8::Direction::Decrypt, GetParam());
        EXPECT_EQ(dec.engine(), GetParam());
        return dec;
    }
};

TEST_P(CipherEngine, NistCfb8Vectors) {
    // SP 800-38A, F.3.7 and F.3.8 (CFB8-AES128).
    const auto key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const auto iv = hex("000102030405060708090a0b0c0d0e0f");
    const auto plain = hex("6bc1bee22e409f96e93d7e117393172aae2d");
    const auto crypt = hex("3b79424c9c0dd436bace9e0ed4586a4f32b9");
    std::span<const std::uint8_t, 16> k(key.data(), 16), v(iv.data(), 16);

    Bytes data = plain;
    Aes128Cfb8 enc(k, v, Aes128Cfb8::Direction::Encrypt, GetParam());
    EXPECT_EQ(enc.engine(), Engine::OpenSsl);  // encryption is serial
    enc.apply(std::span(data).first(5));       // state carries across calls
    enc.apply(std::span(data).subspan(5));
    EXPECT_EQ(data, crypt);

    // Whole, a byte at a time, and cut inside and past the first block.
    for (const std::size_t split :
         {std::size_t{18}, std::size_t{0}, std::size_t{5}, std::size_t{16}, std::size_t{17}}) {
        Bytes d = crypt;
        Aes128Cfb8 dec = decryptor(k, v);
        if (split == 0) {
            for (auto& byte : d) dec.apply(std::span(&byte, 1));
        } else {
            dec.apply(std::span(d).first(split));
            dec.apply(std::span(d).subspan(split));
        }
        EXPECT_EQ(d, plain) << "split at " << split;
    }
}

TEST_P(CipherEngine, LongStreamCutIntoReadsMatchesOpenSsl) {
    std::mt19937 rng(47);
    for (int round = 0; round < 3; ++round) {
        const Key key = random_key(rng), iv = random_key(rng);
        const Bytes plain = random_bytes(rng, 3 * kSocketReadSize + 1234);
        Bytes sealed = plain;
        Aes128Cfb8(key, iv, Aes128Cfb8::Direction::Encrypt).apply(sealed);

        for (const std::size_t cut : kCuts) {
            Bytes data = sealed;
            Aes128Cfb8 dec = decryptor(key, iv);
            std::size_t at = 0;
            for (const std::size_t n : read_sizes(cut, data.size(), rng)) {
                dec.apply(std::span(data).subspan(at, n));
                at += n;
            }
            ASSERT_EQ(data, plain) << "round " << round << ", reads of " << cut;
        }
    }
}

TEST_P(CipherEngine, FrameReaderDecryptsFromTheFrameAfterTheSwitch) {
    std::mt19937 rng(1947);
    const Key secret = random_key(rng);
    const std::uint32_t threshold = 256;

    // The login's last plain frame, then frames of every size class sealed.
    std::vector<Bytes> bodies{Bytes{0x01, 0x02, 0x03}};
    const Bytes plain_part = build_frame(bodies[0], threshold, nullptr);
    Aes128Cfb8 enc(secret, Aes128Cfb8::Direction::Encrypt);
    Bytes sealed_part;
    constexpr std::array<std::size_t, 12> kSizes{1,    15,   16,    17, 255,   256,
                                                 8191, 8192, 20000, 3,  40000, 2};
    for (const std::size_t size : kSizes) {
        Bytes body = random_bytes(rng, size);
        // Half of them compressible, so the inflated side is exercised too.
        if (bodies.size() % 2 == 0)
            for (std::size_t i = 0; i < body.size(); ++i)
                body[i] = static_cast<std::uint8_t>(i / 64);
        const Bytes frame = build_frame(body, threshold, &enc);
        sealed_part.insert(sealed_part.end(), frame.begin(), frame.end());
        bodies.push_back(std::move(body));
    }

    for (const std::size_t cut : kCuts) {
        ScriptedSource src;
        src.data(plain_part);
        src.would_block();
        for (std::size_t at = 0; const std::size_t n : read_sizes(cut, sealed_part.size(), rng)) {
            if (n == 0) continue;  // a socket read gives at least one byte
            src.data(Bytes(sealed_part.begin() + static_cast<std::ptrdiff_t>(at),
                           sealed_part.begin() + static_cast<std::ptrdiff_t>(at + n)));
            at += n;
        }

        ReadBuffer buffer;
        Bytes body;
        std::vector<Bytes> got;
        const auto next = [&](Aes128Cfb8* dec) {
            auto r = read_packet_body_into(src, buffer, threshold, dec, body);
            EXPECT_TRUE(r.has_value()) << r.error().display();
            if (!r || !*r) return false;
            got.push_back(body);
            return true;
        };
        ASSERT_TRUE(next(nullptr));
        // Nothing more comes until the client has switched encryption on.
        ASSERT_FALSE(next(nullptr));
        Aes128Cfb8 dec = decryptor(secret, secret);
        while (next(&dec)) {
        }
        EXPECT_TRUE(src.exhausted());
        ASSERT_EQ(got.size(), bodies.size()) << "reads of " << cut;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            ASSERT_EQ(got[i], bodies[i]) << "frame " << i << ", reads of " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CipherEngine,
                         ::testing::Values(Engine::Vaes, Engine::Vaes256, Engine::AesNi,
                                           Engine::OpenSsl),
                         [](const ::testing::TestParamInfo<Engine>& param) {
                             return ::testing::PrintToString(param.param);
                         });

}  // namespace
}  // namespace calyra_protocol
