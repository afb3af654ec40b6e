#pragma once
// Raw DEFLATE (no zlib header) and the ZIP checksum, for archive entries.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace client::resources {

using Bytes = std::vector<std::uint8_t>;

enum class Inflater : std::uint8_t {
    // Whole-buffer inflation; used for entries whose declared size is small
    // enough to allocate up front.
    Libdeflate,
    // Streaming inflation whose buffer grows only with real output.
    Zlib,
};

// Inflates a raw DEFLATE stream. The output never exceeds declared + 1 bytes:
// a stream that would produce more stops one byte past the declared size,
// which the caller's size check then refuses. `ok` is false when the stream
// is damaged or ends before its final block.
struct InflateResult {
    bool ok = false;
    Bytes data;
};
InflateResult inflate_raw(std::span<const std::uint8_t> input, std::uint64_t declared,
                          Inflater inflater = Inflater::Libdeflate);

std::uint32_t crc32_of(std::span<const std::uint8_t> data);

// Up to this many output bytes are allocated before any is produced.
inline constexpr std::uint64_t max_inflate_reserve = 33554432;

}  // namespace client::resources
