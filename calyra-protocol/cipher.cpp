#include "calyra-protocol/cipher.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define CALYRA_CFB8_AESNI 1
#define CALYRA_AESNI __attribute__((target("aes,sse4.1")))
#define CALYRA_VAES __attribute__((target("aes,avx512f,avx512bw,vaes")))
#define CALYRA_VAES256 __attribute__((target("aes,avx,avx2,vaes")))
#endif

namespace calyra_protocol {

namespace {

constexpr std::size_t kBlock = 16;
constexpr std::size_t kRoundKeys = 11;

#ifdef CALYRA_CFB8_AESNI

template <int Rcon>
CALYRA_AESNI inline __m128i next_round_key(__m128i key) {
    const __m128i assist = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(key, Rcon), 0xff);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

CALYRA_AESNI void expand_key(const std::uint8_t* key, std::uint8_t* round_keys) {
    __m128i k[kRoundKeys];
    k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    k[1] = next_round_key<0x01>(k[0]);
    k[2] = next_round_key<0x02>(k[1]);
    k[3] = next_round_key<0x04>(k[2]);
    k[4] = next_round_key<0x08>(k[3]);
    k[5] = next_round_key<0x10>(k[4]);
    k[6] = next_round_key<0x20>(k[5]);
    k[7] = next_round_key<0x40>(k[6]);
    k[8] = next_round_key<0x80>(k[7]);
    k[9] = next_round_key<0x1b>(k[8]);
    k[10] = next_round_key<0x36>(k[9]);
    for (std::size_t i = 0; i < kRoundKeys; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(round_keys + i * kBlock), k[i]);
}

// The first byte of each of eight blocks, in order, in the low 8 bytes.
CALYRA_AESNI inline __m128i first_bytes(__m128i b0, __m128i b1, __m128i b2, __m128i b3, __m128i b4,
                                        __m128i b5, __m128i b6, __m128i b7) {
    const __m128i lo = _mm_unpacklo_epi16(_mm_unpacklo_epi8(b0, b1), _mm_unpacklo_epi8(b2, b3));
    const __m128i hi = _mm_unpacklo_epi16(_mm_unpacklo_epi8(b4, b5), _mm_unpacklo_epi8(b6, b7));
    return _mm_unpacklo_epi32(lo, hi);
}

// The 16 stream bytes at p with the first round key added.
CALYRA_AESNI inline __m128i window(const std::uint8_t* p, __m128i first_key) {
    return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), first_key);
}

// CFB8 decryption over a run of the stream: out[i] = stream[i + 16] ^
// first byte of E(stream[i .. i + 16)), for i in [0, count). The windows
// are the stream itself, read in place; running from the last byte down
// reads every window before any byte it covers is written, so out may be
// stream + 16. Eight blocks at a time keep the AES unit busy.
CALYRA_AESNI void decrypt_windows(const std::uint8_t* round_keys, const std::uint8_t* stream,
                                  std::uint8_t* out, std::size_t count) {
    __m128i k[kRoundKeys];
    for (std::size_t i = 0; i < kRoundKeys; ++i)
        k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(round_keys + i * kBlock));
    const __m128i first = k[0];

    std::size_t end = count;
    while (end >= 8) {
        const std::size_t at = end - 8;
        const std::uint8_t* w = stream + at;
        __m128i b0 = window(w, first), b1 = window(w + 1, first), b2 = window(w + 2, first);
        __m128i b3 = window(w + 3, first), b4 = window(w + 4, first), b5 = window(w + 5, first);
        __m128i b6 = window(w + 6, first), b7 = window(w + 7, first);
        const __m128i cipher = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + kBlock));
        for (std::size_t r = 1; r < kRoundKeys - 1; ++r) {
            b0 = _mm_aesenc_si128(b0, k[r]);
            b1 = _mm_aesenc_si128(b1, k[r]);
            b2 = _mm_aesenc_si128(b2, k[r]);
            b3 = _mm_aesenc_si128(b3, k[r]);
            b4 = _mm_aesenc_si128(b4, k[r]);
            b5 = _mm_aesenc_si128(b5, k[r]);
            b6 = _mm_aesenc_si128(b6, k[r]);
            b7 = _mm_aesenc_si128(b7, k[r]);
        }
        const __m128i last = k[kRoundKeys - 1];
        const __m128i keystream =
            first_bytes(_mm_aesenclast_si128(b0, last), _mm_aesenclast_si128(b1, last),
                        _mm_aesenclast_si128(b2, last), _mm_aesenclast_si128(b3, last),
                        _mm_aesenclast_si128(b4, last), _mm_aesenclast_si128(b5, last),
                        _mm_aesenclast_si128(b6, last), _mm_aesenclast_si128(b7, last));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_xor_si128(cipher, keystream));
        end = at;
    }
    while (end > 0) {
        const std::size_t at = end - 1;
        __m128i b = window(stream + at, first);
        for (std::size_t r = 1; r < kRoundKeys - 1; ++r) b = _mm_aesenc_si128(b, k[r]);
        b = _mm_aesenclast_si128(b, k[kRoundKeys - 1]);
        out[at] = static_cast<std::uint8_t>(stream[kBlock + at] ^
                                            static_cast<std::uint8_t>(_mm_cvtsi128_si32(b)));
        end = at;
    }
}

// The 64 stream bytes at p with the first round key added.
CALYRA_VAES inline __m512i windows512(const std::uint8_t* p, __m512i first_key) {
    return _mm512_xor_si512(_mm512_loadu_si512(p), first_key);
}

// Eight registers of four blocks through the rounds, register m holding
// the windows of bytes m, m + 16, m + 32 and m + 48 after `w`, which one
// unaligned 64-byte load gives as they are; each lane's eight first bytes
// come out in its low 8 bytes.
CALYRA_VAES inline __m512i keystream_quarter(const __m512i* k, const std::uint8_t* w) {
    __m512i b0 = windows512(w, k[0]), b1 = windows512(w + 1, k[0]);
    __m512i b2 = windows512(w + 2, k[0]), b3 = windows512(w + 3, k[0]);
    __m512i b4 = windows512(w + 4, k[0]), b5 = windows512(w + 5, k[0]);
    __m512i b6 = windows512(w + 6, k[0]), b7 = windows512(w + 7, k[0]);
    for (std::size_t r = 1; r < kRoundKeys - 1; ++r) {
        b0 = _mm512_aesenc_epi128(b0, k[r]);
        b1 = _mm512_aesenc_epi128(b1, k[r]);
        b2 = _mm512_aesenc_epi128(b2, k[r]);
        b3 = _mm512_aesenc_epi128(b3, k[r]);
        b4 = _mm512_aesenc_epi128(b4, k[r]);
        b5 = _mm512_aesenc_epi128(b5, k[r]);
        b6 = _mm512_aesenc_epi128(b6, k[r]);
        b7 = _mm512_aesenc_epi128(b7, k[r]);
    }
    const __m512i last = k[kRoundKeys - 1];
    b0 = _mm512_aesenclast_epi128(b0, last);
    b1 = _mm512_aesenclast_epi128(b1, last);
    b2 = _mm512_aesenclast_epi128(b2, last);
    b3 = _mm512_aesenclast_epi128(b3, last);
    b4 = _mm512_aesenclast_epi128(b4, last);
    b5 = _mm512_aesenclast_epi128(b5, last);
    b6 = _mm512_aesenclast_epi128(b6, last);
    b7 = _mm512_aesenclast_epi128(b7, last);
    // Masked forms: GCC 12's unmasked ones start from an undefined register
    // that its warnings take for uninitialised.
    constexpr __mmask64 kAll64 = ~0ULL;
    constexpr __mmask32 kAll32 = 0xffffffffu;
    constexpr __mmask16 kAll16 = 0xffff;
    const __m512i lo =
        _mm512_maskz_unpacklo_epi16(kAll32, _mm512_maskz_unpacklo_epi8(kAll64, b0, b1),
                                    _mm512_maskz_unpacklo_epi8(kAll64, b2, b3));
    const __m512i hi =
        _mm512_maskz_unpacklo_epi16(kAll32, _mm512_maskz_unpacklo_epi8(kAll64, b4, b5),
                                    _mm512_maskz_unpacklo_epi8(kAll64, b6, b7));
    return _mm512_maskz_unpacklo_epi32(kAll16, lo, hi);
}

// decrypt_windows with VAES on 512-bit registers: 64 bytes a step, eight
// registers of four blocks in flight, twice.
CALYRA_VAES void decrypt_windows_wide(const std::uint8_t* round_keys, const std::uint8_t* stream,
                                      std::uint8_t* out, std::size_t count) {
    constexpr __mmask8 kAll8 = 0xff;
    constexpr __mmask16 kAll16 = 0xffff;
    __m512i k[kRoundKeys];
    for (std::size_t r = 0; r < kRoundKeys; ++r)
        k[r] = _mm512_maskz_broadcast_i32x4(
            kAll16, _mm_loadu_si128(reinterpret_cast<const __m128i*>(round_keys + r * kBlock)));

    std::size_t end = count;
    while (end >= 64) {
        const std::size_t at = end - 64;
        const std::uint8_t* w = stream + at;
        // Lane j of `first` holds bytes 16j .. 16j + 8, of `second` the
        // eight after them.
        const __m512i first = keystream_quarter(k, w);
        const __m512i second = keystream_quarter(k, w + 8);
        const __m512i keystream = _mm512_maskz_unpacklo_epi64(kAll8, first, second);
        const __m512i cipher = _mm512_loadu_si512(w + kBlock);
        _mm512_storeu_si512(out + at, _mm512_xor_si512(cipher, keystream));
        end = at;
    }
    // GCC leaves the wide registers' upper halves dirty before a tail call,
    // and SSE code after that runs slower until they are cleared.
    _mm256_zeroupper();
    decrypt_windows(round_keys, stream, out, end);
}

// The narrow kernel's step on 256-bit registers: register m holds the
// windows of bytes m and m + 16 of a 32-byte step, which one unaligned
// 32-byte load gives as they are.
CALYRA_VAES256 inline __m256i windows256(const std::uint8_t* p, __m256i first_key) {
    return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), first_key);
}

// Eight registers of two blocks through the rounds: the first bytes of the
// windows of bytes base .. base + 8 (low lane) and base + 16 .. base + 24
// (high lane), each lane's eight in its low 8 bytes.
CALYRA_VAES256 inline __m256i keystream_half(const __m256i* k, const std::uint8_t* w) {
    __m256i b0 = windows256(w, k[0]), b1 = windows256(w + 1, k[0]);
    __m256i b2 = windows256(w + 2, k[0]), b3 = windows256(w + 3, k[0]);
    __m256i b4 = windows256(w + 4, k[0]), b5 = windows256(w + 5, k[0]);
    __m256i b6 = windows256(w + 6, k[0]), b7 = windows256(w + 7, k[0]);
    for (std::size_t r = 1; r < kRoundKeys - 1; ++r) {
        b0 = _mm256_aesenc_epi128(b0, k[r]);
        b1 = _mm256_aesenc_epi128(b1, k[r]);
        b2 = _mm256_aesenc_epi128(b2, k[r]);
        b3 = _mm256_aesenc_epi128(b3, k[r]);
        b4 = _mm256_aesenc_epi128(b4, k[r]);
        b5 = _mm256_aesenc_epi128(b5, k[r]);
        b6 = _mm256_aesenc_epi128(b6, k[r]);
        b7 = _mm256_aesenc_epi128(b7, k[r]);
    }
    const __m256i last = k[kRoundKeys - 1];
    b0 = _mm256_aesenclast_epi128(b0, last);
    b1 = _mm256_aesenclast_epi128(b1, last);
    b2 = _mm256_aesenclast_epi128(b2, last);
    b3 = _mm256_aesenclast_epi128(b3, last);
    b4 = _mm256_aesenclast_epi128(b4, last);
    b5 = _mm256_aesenclast_epi128(b5, last);
    b6 = _mm256_aesenclast_epi128(b6, last);
    b7 = _mm256_aesenclast_epi128(b7, last);
    // The unpacks work within each lane, so both lanes gather at once.
    const __m256i lo =
        _mm256_unpacklo_epi16(_mm256_unpacklo_epi8(b0, b1), _mm256_unpacklo_epi8(b2, b3));
    const __m256i hi =
        _mm256_unpacklo_epi16(_mm256_unpacklo_epi8(b4, b5), _mm256_unpacklo_epi8(b6, b7));
    return _mm256_unpacklo_epi32(lo, hi);
}

// decrypt_windows with VAES on 256-bit registers: 32 bytes a step, eight
// registers of two blocks in flight, twice.
CALYRA_VAES256 void decrypt_windows_256(const std::uint8_t* round_keys, const std::uint8_t* stream,
                                        std::uint8_t* out, std::size_t count) {
    __m256i k[kRoundKeys];
    for (std::size_t r = 0; r < kRoundKeys; ++r)
        k[r] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(round_keys + r * kBlock)));

    std::size_t end = count;
    while (end >= 32) {
        const std::size_t at = end - 32;
        const std::uint8_t* w = stream + at;
        // Bytes 0 .. 8 and 16 .. 24 of the step, then 8 .. 16 and 24 .. 32.
        const __m256i first = keystream_half(k, w);
        const __m256i second = keystream_half(k, w + 8);
        const __m256i keystream = _mm256_unpacklo_epi64(first, second);
        const __m256i cipher = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + kBlock));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at),
                            _mm256_xor_si256(cipher, keystream));
        end = at;
    }
    _mm256_zeroupper();  // as in decrypt_windows_wide
    decrypt_windows(round_keys, stream, out, end);
}

// The fastest engine this processor and its operating system can run.
Aes128Cfb8::Engine detect_engine() noexcept {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return Aes128Cfb8::Engine::OpenSsl;
    if ((c & bit_AES) == 0 || (c & bit_SSE4_1) == 0) return Aes128Cfb8::Engine::OpenSsl;
    // The wide registers also need the operating system to save them.
    if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return Aes128Cfb8::Engine::AesNi;
    unsigned xcr0 = 0, xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    constexpr unsigned kYmmState = 0x06;     // SSE and AVX
    constexpr unsigned kAvx512State = 0xe6;  // those, opmask and both ZMM halves
    if ((xcr0 & kYmmState) != kYmmState) return Aes128Cfb8::Engine::AesNi;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return Aes128Cfb8::Engine::AesNi;
    if ((c & bit_VAES) == 0 || (b & bit_AVX2) == 0) return Aes128Cfb8::Engine::AesNi;
    const bool wide =
        (xcr0 & kAvx512State) == kAvx512State && (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0;
    return wide ? Aes128Cfb8::Engine::Vaes : Aes128Cfb8::Engine::Vaes256;
}

#endif

}  // namespace

struct Aes128Cfb8::Ctx {
    Engine engine = Engine::OpenSsl;
    EVP_CIPHER_CTX* ctx = nullptr;  // the OpenSSL engine only
    // The AES-NI engines: the expanded key and the last 16 ciphertext bytes.
    std::uint8_t round_keys[kRoundKeys * kBlock] = {};
    std::uint8_t shift_register[kBlock] = {};

    ~Ctx() {
        EVP_CIPHER_CTX_free(ctx);
        OPENSSL_cleanse(round_keys, sizeof round_keys);
    }
};

Aes128Cfb8::Engine Aes128Cfb8::best_engine() noexcept {
#ifdef CALYRA_CFB8_AESNI
    static const Engine best = detect_engine();
    return best;
#else
    return Engine::OpenSsl;
#endif
}

std::string_view Aes128Cfb8::name(Engine engine) noexcept {
    switch (engine) {
        case Engine::Vaes:
            return "vaes";
        case Engine::Vaes256:
            return "vaes-256";
        case Engine::AesNi:
            return "aes-ni";
        case Engine::OpenSsl:
            return "openssl";
    }
    return "?";
}

Aes128Cfb8::Aes128Cfb8(std::span<const std::uint8_t, 16> key, std::span<const std::uint8_t, 16> iv,
                       Direction direction, Engine engine)
    : ctx_(std::make_unique<Ctx>()) {
    // The engines are ordered fastest first; one the processor lacks falls
    // back to the next it has.
    engine = std::max(engine, best_engine());
    if (direction == Direction::Decrypt && engine != Engine::OpenSsl) {
#ifdef CALYRA_CFB8_AESNI
        ctx_->engine = engine;
        expand_key(key.data(), ctx_->round_keys);
        std::memcpy(ctx_->shift_register, iv.data(), kBlock);
        return;
#endif
    }
    ctx_->ctx = EVP_CIPHER_CTX_new();
    const int enc = direction == Direction::Encrypt ? 1 : 0;
    // Only allocation failure can make these fail; a connection without its
    // cipher would send or read garbage, so that is fatal.
    if (ctx_->ctx == nullptr ||
        EVP_CipherInit_ex(ctx_->ctx, EVP_aes_128_cfb8(), nullptr, key.data(), iv.data(), enc) != 1)
        std::abort();
}

Aes128Cfb8::~Aes128Cfb8() = default;
Aes128Cfb8::Aes128Cfb8(Aes128Cfb8&&) noexcept = default;
Aes128Cfb8& Aes128Cfb8::operator=(Aes128Cfb8&&) noexcept = default;

Aes128Cfb8::Engine Aes128Cfb8::engine() const noexcept {
    return ctx_->engine;
}

void Aes128Cfb8::apply(std::span<std::uint8_t> bytes) {
#ifdef CALYRA_CFB8_AESNI
    if (ctx_->engine != Engine::OpenSsl) {
        const std::size_t n = bytes.size();
        if (n == 0) return;
        // The first 16 bytes' windows reach back into the register; give
        // them the register and the head of the read side by side.
        std::uint8_t head[2 * kBlock];
        const std::size_t head_count = std::min(n, kBlock);
        std::memcpy(head, ctx_->shift_register, kBlock);
        std::memcpy(head + kBlock, bytes.data(), head_count);
        // The next read's register is the last 16 ciphertext bytes, taken
        // before they are decrypted in place.
        if (n >= kBlock)
            std::memcpy(ctx_->shift_register, bytes.data() + n - kBlock, kBlock);
        else
            std::memcpy(ctx_->shift_register, head + n, kBlock);
        if (n > kBlock) {
            const auto body = ctx_->engine == Engine::Vaes      ? decrypt_windows_wide
                              : ctx_->engine == Engine::Vaes256 ? decrypt_windows_256
                                                                : decrypt_windows;
            body(ctx_->round_keys, bytes.data(), bytes.data() + kBlock, n - kBlock);
        }
        decrypt_windows(ctx_->round_keys, head, bytes.data(), head_count);
        return;
    }
#endif
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(bytes.size() - done, INT_MAX / 2);
        int out = 0;
        EVP_CipherUpdate(ctx_->ctx, bytes.data() + done, &out, bytes.data() + done,
                         static_cast<int>(n));
        done += n;
    }
}

}  // namespace calyra_protocol
