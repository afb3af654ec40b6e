// The floor beside the full-column join of session.cpp, over the very
// frames the server sent (as it dumped them before encryption): decryption
// and inflation alone, those with every packet decoded, and those with the
// columns read into a world.
#include "bench/columns.hpp"
#include "bench/session_frames.hpp"
#include "bench/session_usage.hpp"
#include "calyra-protocol/cipher.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "calyra-world/world.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace bench_session;

// The full-column join's frames, encrypted again (under another key; the
// cost is the same) as the socket delivered them, and each frame's
// compressed stream.
struct Floor {
    Bytes wire;
    std::vector<Bytes> compressed;       // the streams of compressed frames
    std::vector<std::uint32_t> lengths;  // their bodies' inflated lengths
    std::size_t frames = 0;
    std::string error;
};

const Floor& floor_frames() {
    static const Floor f = [] {
        Floor out;
        const auto frames = full_column_frames();
        if (!frames) {
            out.error = frames.error();
            return out;
        }
        const Bytes& plain = **frames;
        calyra_buf::Cursor c(plain);
        while (!c.at_end()) {
            const auto length = calyra_buf::read_varint_u32(c);
            const std::size_t start = c.position();
            if (!length || *length > c.remaining()) {
                out.error = "the dumped frames are cut";
                return out;
            }
            const std::size_t end = start + *length;
            const auto data_length = calyra_buf::read_varint_u32(c);
            if (!data_length || c.position() > end) {
                out.error = "a dumped frame has no data length";
                return out;
            }
            if (*data_length != 0) {
                out.compressed.emplace_back(
                    plain.begin() + static_cast<std::ptrdiff_t>(c.position()),
                    plain.begin() + static_cast<std::ptrdiff_t>(end));
                out.lengths.push_back(*data_length);
            }
            c.set_position(end);
            ++out.frames;
        }
        out.wire = plain;
        calyra_protocol::Aes128Cfb8 enc(bench_columns::kSecret,
                                        calyra_protocol::Aes128Cfb8::Direction::Encrypt);
        enc.apply(out.wire);
        return out;
    }();
    return f;
}

// The floors run once on each decryption engine: OpenSSL's serial CFB8 (the
// floor as it was) and the whole-read ones; the client takes the fastest.
void all_engines(benchmark::internal::Benchmark* b) {
    using calyra_protocol::Aes128Cfb8;
    b->ArgName("engine")
        ->Arg(static_cast<std::int64_t>(Aes128Cfb8::Engine::OpenSsl))
        ->Arg(static_cast<std::int64_t>(Aes128Cfb8::Engine::AesNi))
        ->Arg(static_cast<std::int64_t>(Aes128Cfb8::Engine::Vaes256))
        ->Arg(static_cast<std::int64_t>(Aes128Cfb8::Engine::Vaes));
}

std::optional<calyra_protocol::Aes128Cfb8::Engine> floor_engine(benchmark::State& state) {
    using calyra_protocol::Aes128Cfb8;
    const auto engine = static_cast<Aes128Cfb8::Engine>(state.range(0));
    if (engine < Aes128Cfb8::best_engine()) {
        state.SkipWithError("this processor cannot run this engine");
        return std::nullopt;
    }
    state.SetLabel(std::string(Aes128Cfb8::name(engine)));
    return engine;
}

// Decryption of the stream in socket-sized pieces and inflation of every
// compressed frame, with nothing else done.
void BM_JoinFullColumnsFloorDecryptAndInflate(benchmark::State& state) {
    const Floor& f = floor_frames();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const auto engine = floor_engine(state);
    if (!engine) return;
    Bytes piece(calyra_protocol::kSocketReadSize);
    Bytes out(8388608);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        calyra_protocol::Aes128Cfb8 dec(bench_columns::kSecret,
                                        calyra_protocol::Aes128Cfb8::Direction::Decrypt, *engine);
        for (std::size_t at = 0; at < f.wire.size(); at += piece.size()) {
            const std::size_t n = std::min(piece.size(), f.wire.size() - at);
            std::memcpy(piece.data(), f.wire.data() + at, n);
            dec.apply(std::span(piece).first(n));
        }
        for (std::size_t i = 0; i < f.compressed.size(); ++i) {
            std::size_t produced = 0;
            libdeflate_zlib_decompress(d, f.compressed[i].data(), f.compressed[i].size(),
                                       out.data(), f.lengths[i], &produced);
            benchmark::DoNotOptimize(produced);
        }
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.wire.size()));
    state.counters["frames"] = static_cast<double>(f.frames);
}
BENCHMARK(BM_JoinFullColumnsFloorDecryptAndInflate)
    ->Apply(all_engines)
    ->Unit(benchmark::kMillisecond);

// The decode floor: the client's frame reader over the stream (decryption,
// inflation) and every packet decoded, nothing stored.
void BM_JoinFullColumnsFloorDecode(benchmark::State& state) {
    const Floor& f = floor_frames();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const auto engine = floor_engine(state);
    if (!engine) return;
    for (auto _ : state) {
        bench_columns::WireSource src(f.wire);
        calyra_protocol::Aes128Cfb8 dec(bench_columns::kSecret,
                                        calyra_protocol::Aes128Cfb8::Direction::Decrypt, *engine);
        calyra_protocol::ReadBuffer buffer;
        Bytes body;
        std::size_t decoded = 0;
        for (;;) {
            auto r = calyra_protocol::read_packet_body_into(src, buffer, kThreshold, &dec, body);
            if (!r || !*r) break;
            calyra_buf::Cursor c(body);
            const auto id = calyra_buf::read_varint_u32(c);
            if (!id) break;
            auto packet = calyra_protocol::packets::game::read_game_clientbound_packet(*id, c);
            decoded += packet.has_value() ? 1 : 0;
            benchmark::DoNotOptimize(packet);
        }
        if (decoded != f.frames) {
            state.SkipWithError(fmt::format("{} of {} packets decoded", decoded, f.frames).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.wire.size()));
    state.counters["frames"] = static_cast<double>(f.frames);
}
BENCHMARK(BM_JoinFullColumnsFloorDecode)->Apply(all_engines)->Unit(benchmark::kMillisecond);

// Beside the decode floor, what the client cannot skip either: every column
// read into a view grid and a world store as the client's are, so the rest
// of the join's time is the session's own (its schedules, its socket and
// pools, its allocations).
void BM_JoinFullColumnsFloorDecodeIntoWorld(benchmark::State& state) {
    namespace gp = calyra_protocol::packets::game;
    const Floor& f = floor_frames();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    std::size_t columns = 0;
    const double faults_before = minor_faults();
    for (auto _ : state) {
        bench_columns::WireSource src(f.wire);
        calyra_protocol::Aes128Cfb8 dec(bench_columns::kSecret,
                                        calyra_protocol::Aes128Cfb8::Direction::Decrypt);
        calyra_protocol::ReadBuffer buffer;
        Bytes body;
        calyra_world::ViewChunkGrid grid = calyra_world::new_view_chunk_grid(join_view_radius());
        calyra_world::WeakChunkStore store(384, -64);
        columns = 0;
        for (;;) {
            auto r = calyra_protocol::read_packet_body_into(src, buffer, kThreshold, &dec, body);
            if (!r || !*r) break;
            calyra_buf::Cursor c(body);
            const auto id = calyra_buf::read_varint_u32(c);
            if (!id) break;
            auto packet = gp::read_game_clientbound_packet(*id, c);
            if (!packet) continue;
            const auto* column = packet->get_if<gp::ClientboundLevelChunkWithLight>();
            if (column == nullptr || !column->chunk_data.data) continue;
            std::vector<calyra_world::HeightmapData> maps;
            for (const auto& m : column->chunk_data.heightmaps)
                maps.push_back({static_cast<calyra_world::HeightmapKind>(m.kind), m.data});
            calyra_buf::Cursor data(*column->chunk_data.data);
            if (calyra_world::view_grid_load_chunk(grid, {column->x, column->z}, data, maps, store))
                ++columns;
        }
        benchmark::DoNotOptimize(grid);
    }
    if (columns != kColumns) {
        state.SkipWithError(fmt::format("{} of {} columns read", columns, kColumns).c_str());
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.wire.size()));
    state.counters["minor_faults"] =
        benchmark::Counter(minor_faults() - faults_before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_JoinFullColumnsFloorDecodeIntoWorld)->Unit(benchmark::kMillisecond);

}  // namespace
