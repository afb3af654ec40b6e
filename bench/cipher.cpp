// CFB8 decryption of the same stream in socket-sized reads: OpenSSL's
// serial CFB8 against the whole-read engines (AES-NI, VAES). Each iteration copies
// the ciphertext in first, as a socket read would, so both engines see the
// very same bytes and pay the same copy.
#include "calyra-protocol/cipher.hpp"
#include "calyra-protocol/read/frame.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

using calyra_protocol::Aes128Cfb8;
using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 16> kSecret{7,  1,  4,  7,  2,  6,  9,  3,
                                               11, 13, 15, 17, 19, 23, 29, 31};

const Bytes& ciphertext() {
    static const Bytes wire = [] {
        std::mt19937 rng(47);
        Bytes out(4 << 20);
        for (auto& b : out) b = static_cast<std::uint8_t>(rng());
        Aes128Cfb8(kSecret, Aes128Cfb8::Direction::Encrypt).apply(out);
        return out;
    }();
    return wire;
}

const char* engine_name(Aes128Cfb8::Engine engine) {
    switch (engine) {
        case Aes128Cfb8::Engine::Vaes:
            return "vaes";
        case Aes128Cfb8::Engine::AesNi:
            return "aes-ni";
        case Aes128Cfb8::Engine::OpenSsl:
            return "openssl";
    }
    return "?";
}

// range(0): the engine; range(1): bytes per read.
void BM_Cfb8Decrypt(benchmark::State& state) {
    const auto engine = static_cast<Aes128Cfb8::Engine>(state.range(0));
    const auto read = static_cast<std::size_t>(state.range(1));
    if (engine < Aes128Cfb8::best_engine()) {
        state.SkipWithError("this processor cannot run this engine");
        return;
    }
    const Bytes& wire = ciphertext();
    Bytes piece(read);
    for (auto _ : state) {
        Aes128Cfb8 dec(kSecret, Aes128Cfb8::Direction::Decrypt, engine);
        for (std::size_t at = 0; at < wire.size(); at += read) {
            const std::size_t n = std::min(read, wire.size() - at);
            std::memcpy(piece.data(), wire.data() + at, n);
            dec.apply(std::span(piece).first(n));
            benchmark::DoNotOptimize(piece.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
    state.SetLabel(engine_name(engine));
}
BENCHMARK(BM_Cfb8Decrypt)
    ->ArgNames({"engine", "read"})
    ->ArgsProduct({{static_cast<std::int64_t>(Aes128Cfb8::Engine::OpenSsl),
                    static_cast<std::int64_t>(Aes128Cfb8::Engine::AesNi),
                    static_cast<std::int64_t>(Aes128Cfb8::Engine::Vaes)},
                   {64, static_cast<std::int64_t>(calyra_protocol::kSocketReadSize)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
