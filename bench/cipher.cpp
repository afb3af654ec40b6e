// CFB8 decryption of the same stream in socket-sized reads: OpenSSL's
// serial CFB8 against the whole-read engines (AES-NI, VAES on 256 and 512
// bits). Each iteration copies the ciphertext in first, as a socket read
// would, so every engine sees the very same bytes and pays the same copy.
//
// Beside them, the limit of the AES unit at each register width: AES-128
// over independent blocks (ECB), eight registers in flight, as fast as the
// processor encrypts. CFB8 needs one block per byte, so the limit's blocks
// per second are the most bytes per second a CFB8 engine of that width can
// reach; the rows count one byte per block to read side by side.
#include "calyra-protocol/cipher.hpp"
#include "calyra-protocol/read/frame.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BENCH_AES_LIMIT 1
#endif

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
    state.SetLabel(std::string(Aes128Cfb8::name(engine)));
}
BENCHMARK(BM_Cfb8Decrypt)
    ->ArgNames({"engine", "read"})
    ->ArgsProduct({{static_cast<std::int64_t>(Aes128Cfb8::Engine::OpenSsl),
                    static_cast<std::int64_t>(Aes128Cfb8::Engine::AesNi),
                    static_cast<std::int64_t>(Aes128Cfb8::Engine::Vaes256),
                    static_cast<std::int64_t>(Aes128Cfb8::Engine::Vaes)},
                   {64, static_cast<std::int64_t>(calyra_protocol::kSocketReadSize)}})
    ->Unit(benchmark::kMillisecond);

#ifdef BENCH_AES_LIMIT

// The round keys do not matter to the AES unit's pace; any eleven do.
alignas(64) constexpr std::array<std::uint8_t, 11 * 16> kRoundKeys = [] {
    std::array<std::uint8_t, 11 * 16> k{};
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return k;
}();

// The blocks encrypted in place, pass after pass: small enough to stay in
// the first-level cache, so loads and stores are not what is measured.
constexpr std::size_t kLimitBlocks = 1024;
constexpr std::size_t kLimitPasses = 4096;  // 4 Mi blocks an iteration

// Eight registers in flight, each its own variable: a loop over an array
// of them is not unrolled at -O2 and would go through memory. The
// operations are macros, since a lambda would not take the kernel's target.
#define BENCH_ECB_PASS(V, per, LOAD, STORE, XOR, ENC, LAST)         \
    for (std::size_t i = 0; i < kLimitBlocks / (per); i += 8) {     \
        V b0 = XOR(LOAD(i), k[0]), b1 = XOR(LOAD(i + 1), k[0]);     \
        V b2 = XOR(LOAD(i + 2), k[0]), b3 = XOR(LOAD(i + 3), k[0]); \
        V b4 = XOR(LOAD(i + 4), k[0]), b5 = XOR(LOAD(i + 5), k[0]); \
        V b6 = XOR(LOAD(i + 6), k[0]), b7 = XOR(LOAD(i + 7), k[0]); \
        for (std::size_t r = 1; r < 10; ++r) {                      \
            b0 = ENC(b0, k[r]);                                     \
            b1 = ENC(b1, k[r]);                                     \
            b2 = ENC(b2, k[r]);                                     \
            b3 = ENC(b3, k[r]);                                     \
            b4 = ENC(b4, k[r]);                                     \
            b5 = ENC(b5, k[r]);                                     \
            b6 = ENC(b6, k[r]);                                     \
            b7 = ENC(b7, k[r]);                                     \
        }                                                           \
        STORE(i, LAST(b0, k[10]));                                  \
        STORE(i + 1, LAST(b1, k[10]));                              \
        STORE(i + 2, LAST(b2, k[10]));                              \
        STORE(i + 3, LAST(b3, k[10]));                              \
        STORE(i + 4, LAST(b4, k[10]));                              \
        STORE(i + 5, LAST(b5, k[10]));                              \
        STORE(i + 6, LAST(b6, k[10]));                              \
        STORE(i + 7, LAST(b7, k[10]));                              \
    }

__attribute__((target("aes,sse4.1"))) void ecb_128(std::uint8_t* data) {
    __m128i k[11];
    for (std::size_t r = 0; r < 11; ++r)
        k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRoundKeys.data() + 16 * r));
    auto* p = reinterpret_cast<__m128i*>(data);
#define LOAD(i) _mm_loadu_si128(p + (i))
#define STORE(i, v) _mm_storeu_si128(p + (i), v)
    BENCH_ECB_PASS(__m128i, 1, LOAD, STORE, _mm_xor_si128, _mm_aesenc_si128, _mm_aesenclast_si128)
#undef LOAD
#undef STORE
}

__attribute__((target("aes,avx,avx2,vaes"))) void ecb_256(std::uint8_t* data) {
    __m256i k[11];
    for (std::size_t r = 0; r < 11; ++r)
        k[r] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRoundKeys.data() + 16 * r)));
    auto* p = reinterpret_cast<__m256i*>(data);
#define LOAD(i) _mm256_loadu_si256(p + (i))
#define STORE(i, v) _mm256_storeu_si256(p + (i), v)
    BENCH_ECB_PASS(__m256i, 2, LOAD, STORE, _mm256_xor_si256, _mm256_aesenc_epi128,
                   _mm256_aesenclast_epi128)
#undef LOAD
#undef STORE
}

__attribute__((target("aes,avx512f,vaes"))) void ecb_512(std::uint8_t* data) {
    __m512i k[11];
    for (std::size_t r = 0; r < 11; ++r)
        k[r] = _mm512_maskz_broadcast_i32x4(
            0xffff, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRoundKeys.data() + 16 * r)));
#define LOAD(i) _mm512_loadu_si512(data + 64 * (i))
#define STORE(i, v) _mm512_storeu_si512(data + 64 * (i), v)
    BENCH_ECB_PASS(__m512i, 4, LOAD, STORE, _mm512_xor_si512, _mm512_aesenc_epi128,
                   _mm512_aesenclast_epi128)
#undef LOAD
#undef STORE
}

// range(0): the register width in bits. Each width runs where the CFB8
// engine of that width does.
void BM_Aes128EcbLimit(benchmark::State& state) {
    const auto bits = state.range(0);
    const Aes128Cfb8::Engine engine = bits == 512   ? Aes128Cfb8::Engine::Vaes
                                      : bits == 256 ? Aes128Cfb8::Engine::Vaes256
                                                    : Aes128Cfb8::Engine::AesNi;
    if (engine < Aes128Cfb8::best_engine()) {
        state.SkipWithError("this processor lacks these instructions");
        return;
    }
    const auto pass = bits == 512 ? ecb_512 : bits == 256 ? ecb_256 : ecb_128;
    Bytes blocks(kLimitBlocks * 16, 0x5a);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kLimitPasses; ++i) pass(blocks.data());
        benchmark::DoNotOptimize(blocks.data());
    }
    // One byte per block: the CFB8 bytes this much AES would decrypt.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(kLimitBlocks * kLimitPasses));
    state.SetLabel("aes-128 ecb limit, cfb8 bytes");
}
BENCHMARK(BM_Aes128EcbLimit)
    ->ArgName("bits")
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
