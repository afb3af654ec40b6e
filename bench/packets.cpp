// A join burst: 600 chunk packets, compressed at threshold 256 and
// encrypted, read in 8192-byte pieces and decoded; beside it, the floor for
// the same bytes: CFB8 decryption alone and inflation alone.
#include "bench/columns.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "calyra-protocol/write/frame.hpp"

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <cstring>
#include <random>

namespace {

using namespace calyra_protocol;
using bench_columns::Bytes;
using bench_columns::chunk_body;
using bench_columns::kSecret;
using bench_columns::WireSource;

constexpr int kChunks = 600;

// `compressed` and `lengths` run in parallel: index i in both belongs to the i-th frame in `wire`.
struct Burst {
    Bytes wire;                          // what the socket delivers
    std::vector<Bytes> compressed;       // each frame's zlib stream
    std::vector<std::uint32_t> lengths;  // each body's inflated length
    std::size_t largest_frame = 0;
};

// Built on the first call and then shared by both benchmarks, which call it before their timed
// loops. The fixed seed gives each run the same input.
const Burst& burst() {
    static const Burst b = [] {
        Burst out;
        std::mt19937 rng(7);
        // One cipher covers the whole burst, because CFB8 carries its state from byte to byte
        // across frame borders. Frames must be encrypted in the order they are appended, and a
        // reader has to decrypt from the first byte.
        Aes128Cfb8 enc(kSecret, Aes128Cfb8::Direction::Encrypt);
        for (int i = 0; i < kChunks; ++i) {
            // Walks a grid 25 wide and 24 deep: i = 27 gives (2, 1), and the last, i = 599, gives
            // (24, 23).
            const Bytes body = chunk_body(i % 25, i / 25, rng);
            const Bytes plain = build_frame(body, 256u, nullptr);
            Bytes frame = plain;
            enc.apply(frame);
            out.wire.insert(out.wire.end(), frame.begin(), frame.end());
            out.largest_frame = std::max(out.largest_frame, frame.size());
            // Steps over the frame length and the uncompressed length, leaving the cursor at the
            // zlib stream. This needs the unencrypted copy, and a body that reaches the threshold
            // of 256, since smaller ones are framed without compression.
            calyra_buf::Cursor c(plain);
            (void)calyra_buf::read_varint_u32(c);
            (void)calyra_buf::read_varint_u32(c);
            out.compressed.emplace_back(plain.begin() + static_cast<std::ptrdiff_t>(c.position()),
                                        plain.end());
            out.lengths.push_back(static_cast<std::uint32_t>(body.size()));
        }
        return out;
    }();
    return b;
}

void BM_JoinBurstDecode(benchmark::State& state) {
    const Burst& b = burst();
    std::size_t peak = 0;
    for (auto _ : state) {
        // Source, cipher and buffer start afresh each iteration, as the wire bytes only decrypt
        // from the initial cipher state. `body` is reused from packet to packet.
        WireSource src(b.wire);
        Aes128Cfb8 dec(kSecret, Aes128Cfb8::Direction::Decrypt);
        ReadBuffer buffer;
        Bytes body;
        int decoded = 0;
        for (;;) {
            auto r = read_packet_body_into(src, buffer, 256u, &dec, body);
            // A read error and the end of the stream both leave the loop here; the count of
            // decoded packets below tells a full run from a short one.
            if (!r || !*r) break;
            peak = std::max(peak, buffer.capacity());
            calyra_buf::Cursor c(body);
            const std::uint32_t id = *calyra_buf::read_varint_u32(c);
            auto packet = packets::game::read_game_clientbound_packet(id, c);
            decoded += packet.has_value() ? 1 : 0;
            benchmark::DoNotOptimize(packet);
        }
        if (decoded != kChunks) state.SkipWithError("the burst did not decode");
    }
    // Counts wire bytes, not inflated ones, as the floor does, so the two throughputs compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.wire.size()));
    state.SetItemsProcessed(state.iterations() * kChunks);
    state.counters["peak_buffer_bytes"] = static_cast<double>(peak);
    state.counters["largest_frame_bytes"] = static_cast<double>(b.largest_frame);
}
BENCHMARK(BM_JoinBurstDecode)->Unit(benchmark::kMillisecond);

// The floor: the same wire bytes decrypted in 8192-byte pieces, and every
// frame's stream inflated, with nothing else done.
void BM_FloorDecryptAndInflate(benchmark::State& state) {
    const Burst& b = burst();
    Bytes piece(kSocketReadSize);
    // Shared by all frames, so no length in the burst may exceed these 8 MiB.
    Bytes out(8388608);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        Aes128Cfb8 dec(kSecret, Aes128Cfb8::Direction::Decrypt);
        for (std::size_t at = 0; at < b.wire.size(); at += piece.size()) {
            const std::size_t n = std::min(piece.size(), b.wire.size() - at);
            // Decryption works in place, so each piece is copied out first to keep the shared
            // burst intact for the next iteration.
            std::memcpy(piece.data(), b.wire.data() + at, n);
            dec.apply(std::span(piece).first(n));
        }
        for (std::size_t i = 0; i < b.compressed.size(); ++i) {
            std::size_t produced = 0;
            libdeflate_zlib_decompress(d, b.compressed[i].data(), b.compressed[i].size(),
                                       out.data(), b.lengths[i], &produced);
            benchmark::DoNotOptimize(produced);
        }
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.wire.size()));
    state.SetItemsProcessed(state.iterations() * kChunks);
}
BENCHMARK(BM_FloorDecryptAndInflate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
