/*
 * Computes CRC-32C with two interchangeable routines: a slicing-by-8 table walk, and an SSE4.2
 * version compiled only for x86. The raw routines work on the bare shift register, and the public
 * functions invert the state on the way in and out. crc32c_update chooses between them by a flag
 * that is set once during static initialisation.
 */
#include "calyra-core/crc32c.hpp"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <nmmintrin.h>
#define CALYRA_CRC32C_X86 1
#endif

namespace calyra_core {

namespace {

constexpr std::uint32_t reflected_poly = 0x82F63B78;

// Slicing-by-8 tables: table[k][b] is the CRC contribution of byte b
// followed by k zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> make_tables() {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        // Runs one byte through eight single-bit steps. For b = 0x80 seven shifts leave 1, and the
        // eighth drops that bit and leaves the polynomial itself.
        std::uint32_t c = b;
        for (int i = 0; i < 8; ++i) c = (c >> 1) ^ ((c & 1) ? reflected_poly : 0);
        t[0][b] = c;
    }
    // Row k is built from row k - 1 by pushing one more zero byte through, so row 0 must be
    // complete first.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::uint32_t b = 0; b < 256; ++b)
            t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
    return t;
}

constexpr auto tables = make_tables();

std::uint32_t table_raw(std::uint32_t crc, const std::uint8_t* p, std::size_t n) noexcept {
    while (n >= 8) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        // The lookups below expect p[0] in the lowest byte of lo, which a big-endian load puts at
        // the top.
        if constexpr (std::endian::native == std::endian::big) {
            lo = __builtin_bswap32(lo);
            hi = __builtin_bswap32(hi);
        }
        // The register overlaps only the first four bytes. After that the eight lookups are
        // independent: p[0] has seven bytes behind it and uses tables[7], p[7] has none and uses
        // tables[0].
        lo ^= crc;
        crc = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF] ^
              tables[4][lo >> 24] ^ tables[3][hi & 0xFF] ^ tables[2][(hi >> 8) & 0xFF] ^
              tables[1][(hi >> 16) & 0xFF] ^ tables[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--) crc = (crc >> 8) ^ tables[0][(crc ^ *p++) & 0xFF];
    return crc;
}

#ifdef CALYRA_CRC32C_X86
// The target attribute allows the SSE4.2 intrinsics here without building the whole file for them,
// so the processor must support them before this is called.
__attribute__((target("sse4.2"))) std::uint32_t hardware_raw(std::uint32_t crc,
                                                             const std::uint8_t* p,
                                                             std::size_t n) noexcept {
#if defined(__x86_64__)
    std::uint64_t c = crc;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        c = _mm_crc32_u64(c, w);
        p += 8;
        n -= 8;
    }
    // The 64-bit instruction leaves the upper half zero, so narrowing loses nothing.
    crc = static_cast<std::uint32_t>(c);
#endif
    // Runs at most once after the 8-byte loop; on 32-bit x86 it is the main loop.
    while (n >= 4) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        crc = _mm_crc32_u32(crc, w);
        p += 4;
        n -= 4;
    }
    while (n--) crc = _mm_crc32_u8(crc, *p++);
    return crc;
}

bool detect_sse42() noexcept {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    return (c & bit_SSE4_2) != 0;
}
#endif

// Code that runs before this is initialised reads false and takes the tables, which give the same
// result.
const bool hardware = [] {
#ifdef CALYRA_CRC32C_X86
    return detect_sse42();
#else
    return false;
#endif
}();

}  // namespace

bool crc32c_hardware_available() noexcept {
    return hardware;
}

std::uint32_t crc32c_update_table(std::uint32_t state,
                                  std::span<const std::uint8_t> bytes) noexcept {
    // The inversion on return is undone by the one at the next call, so a stream may be split
    // anywhere. An empty span gives the state back unchanged.
    return ~table_raw(~state, bytes.data(), bytes.size());
}

std::uint32_t crc32c_update_hardware(std::uint32_t state,
                                     std::span<const std::uint8_t> bytes) noexcept {
#ifdef CALYRA_CRC32C_X86
    return ~hardware_raw(~state, bytes.data(), bytes.size());
#else
    return crc32c_update_table(state, bytes);
#endif
}

std::uint32_t crc32c_update(std::uint32_t state, std::span<const std::uint8_t> bytes) noexcept {
#ifdef CALYRA_CRC32C_X86
    if (hardware) return ~hardware_raw(~state, bytes.data(), bytes.size());
#endif
    return ~table_raw(~state, bytes.data(), bytes.size());
}

}  // namespace calyra_core
