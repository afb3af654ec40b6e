#include "client/resources/inflate.hpp"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace client::resources {

namespace {

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* thread_decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

InflateResult inflate_zlib(std::span<const std::uint8_t> input, std::uint64_t declared);

InflateResult inflate_libdeflate(std::span<const std::uint8_t> input, std::uint64_t declared) {
    InflateResult result;
    auto* d = thread_decompressor();
    if (d == nullptr) return inflate_zlib(input, declared);
    result.data.resize(static_cast<std::size_t>(declared) + 1);
    std::size_t produced = 0;
    const auto r = libdeflate_deflate_decompress(d, input.data(), input.size(), result.data.data(),
                                                 result.data.size(), &produced);
    if (r == LIBDEFLATE_SUCCESS) {
        result.data.resize(produced);
        result.ok = true;
        return result;
    }
    // Only a damaged or understated entry gets here. The outcome is that of
    // a stream read up to the declared size + 1 bytes: an error past that
    // point, or a stream cut off past it, is a size mismatch and not damage,
    // which the streaming inflater tells exactly.
    return inflate_zlib(input, declared);
}

InflateResult inflate_zlib(std::span<const std::uint8_t> input, std::uint64_t declared) {
    InflateResult result;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return result;
    const std::uint64_t limit = declared + 1;
    Bytes& out = result.data;
    const std::uint64_t reachable = std::uint64_t{input.size()} * 1032 + 1024;
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
        std::max<std::uint64_t>(std::min({declared, max_inflate_reserve, reachable}), 1), limit)));
    std::size_t in_pos = 0;
    std::size_t out_pos = 0;
    bool ended = false;
    for (;;) {
        if (out_pos == out.size()) {
            if (out.size() >= limit) break;
            out.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max<std::uint64_t>(out.size() * 2, 4096), limit)));
        }
        const std::size_t in_chunk = std::min<std::size_t>(input.size() - in_pos, UINT_MAX);
        const std::size_t out_chunk = std::min<std::size_t>(out.size() - out_pos, UINT_MAX);
        z.next_in = const_cast<Bytef*>(input.data() + in_pos);
        z.avail_in = static_cast<uInt>(in_chunk);
        z.next_out = out.data() + out_pos;
        z.avail_out = static_cast<uInt>(out_chunk);
        const int r = inflate(&z, Z_NO_FLUSH);
        in_pos += in_chunk - z.avail_in;
        out_pos += out_chunk - z.avail_out;
        if (r == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (r == Z_BUF_ERROR && z.avail_out != 0) break;  // input ran out before the final block
        if (r != Z_OK && r != Z_BUF_ERROR) break;
    }
    inflateEnd(&z);
    const bool full = out_pos >= limit;
    out.resize(out_pos);
    result.ok = ended || full;
    if (!result.ok) out.clear();
    return result;
}

}  // namespace

InflateResult inflate_raw(std::span<const std::uint8_t> input, std::uint64_t declared,
                          Inflater inflater) {
    // DEFLATE expands at most 1032-fold (a 258-byte match in two bits), so a
    // claim beyond that is never allocated up front; the streaming inflater
    // then grows only with real output.
    const std::uint64_t reachable = std::uint64_t{input.size()} * 1032 + 1024;
    if (inflater == Inflater::Libdeflate && declared <= max_inflate_reserve &&
        declared <= reachable)
        return inflate_libdeflate(input, declared);
    return inflate_zlib(input, declared);
}

std::uint32_t crc32_of(std::span<const std::uint8_t> data) {
    return libdeflate_crc32(0, data.data(), data.size());
}

}  // namespace client::resources
