// A join burst: 600 chunk packets, compressed at threshold 256 and
// encrypted, read in 8192-byte pieces and decoded; beside it, the floor for
// the same bytes: CFB8 decryption alone and inflation alone.
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "calyra-protocol/write/frame.hpp"

#include "calyra-buf/varint.hpp"

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <array>
#include <cstring>
#include <random>

namespace {

using namespace calyra_protocol;
using Bytes = std::vector<std::uint8_t>;

constexpr int kChunks = 600;
constexpr std::array<std::uint8_t, 16> kSecret{1, 2,  3,  4,  5,  6,  7,  8,
                                               9, 10, 11, 12, 13, 14, 15, 16};

void put_varint(Bytes& b, std::uint32_t v) {
    calyra_buf::write_varint_u32(v, b);
}
void put_be(Bytes& b, std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A column as servers send it: two heightmaps, 24 sections of paletted
// data, a few block entities and light for 26 sections.
Bytes chunk_body(int index, std::mt19937& rng) {
    Bytes b;
    put_varint(b, 45);
    put_be(b, static_cast<std::uint32_t>(index % 25), 4);
    put_be(b, static_cast<std::uint32_t>(index / 25), 4);
    put_varint(b, 2);
    for (int kind : {1, 4}) {
        put_varint(b, static_cast<std::uint32_t>(kind));
        put_varint(b, 37);
        for (int i = 0; i < 37; ++i) put_be(b, rng(), 8);
    }
    Bytes sections;
    for (int s = 0; s < 24; ++s) {
        put_be(sections, 4096, 2);
        sections.push_back(4);  // bits per entry
        put_varint(sections, 6);
        for (int p = 0; p < 6; ++p) put_varint(sections, static_cast<std::uint32_t>(rng() % 30000));
        for (int w = 0; w < 256; ++w)
            put_be(sections, rng() % 4 == 0 ? rng() : 0x1111111111111111ull, 8);
        sections.push_back(0);
        put_varint(sections, 1);
    }
    put_varint(b, static_cast<std::uint32_t>(sections.size()));
    b.insert(b.end(), sections.begin(), sections.end());
    put_varint(b, 2);
    for (int e = 0; e < 2; ++e) {
        b.push_back(static_cast<std::uint8_t>(e * 17));
        put_be(b, 64, 2);
        put_varint(b, 7);
        b.push_back(10);
        b.push_back(0);
    }
    for (int m = 0; m < 4; ++m) {
        put_varint(b, 1);
        put_be(b, m < 2 ? 0x3FFFFFF : 0, 8);
    }
    for (int list = 0; list < 2; ++list) {
        put_varint(b, 13);
        for (int a = 0; a < 13; ++a) {
            put_varint(b, packets::game::kLightArrayBytes);
            for (std::size_t i = 0; i < packets::game::kLightArrayBytes; ++i)
                b.push_back(list == 0 ? 0xFF
                                      : static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0));
        }
    }
    return b;
}

struct Burst {
    Bytes wire;                          // what the socket delivers
    std::vector<Bytes> compressed;       // each frame's zlib stream
    std::vector<std::uint32_t> lengths;  // each body's inflated length
    std::size_t largest_frame = 0;
};

const Burst& burst() {
    static const Burst b = [] {
        Burst out;
        std::mt19937 rng(7);
        Aes128Cfb8 enc(kSecret, Aes128Cfb8::Direction::Encrypt);
        for (int i = 0; i < kChunks; ++i) {
            const Bytes body = chunk_body(i, rng);
            const Bytes plain = build_frame(body, 256u, nullptr);
            Bytes frame = plain;
            enc.apply(frame);
            out.wire.insert(out.wire.end(), frame.begin(), frame.end());
            out.largest_frame = std::max(out.largest_frame, frame.size());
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

class WireSource final : public ByteSource {
public:
    explicit WireSource(const Bytes& wire) : wire_(wire) {}
    ReadOutcome try_read(std::span<std::uint8_t> into) override {
        if (at_ == wire_.size()) return {ReadOutcome::Kind::WouldBlock, 0, {}};
        const std::size_t n = std::min(into.size(), wire_.size() - at_);
        std::memcpy(into.data(), wire_.data() + at_, n);
        at_ += n;
        return {ReadOutcome::Kind::Data, n, {}};
    }

private:
    const Bytes& wire_;
    std::size_t at_ = 0;
};

void BM_JoinBurstDecode(benchmark::State& state) {
    const Burst& b = burst();
    std::size_t peak = 0;
    for (auto _ : state) {
        WireSource src(b.wire);
        Aes128Cfb8 dec(kSecret, Aes128Cfb8::Direction::Decrypt);
        ReadBuffer buffer;
        FrameReader scratch;
        Bytes body;
        int decoded = 0;
        for (;;) {
            auto r = read_packet_body_into(src, buffer, 256u, &dec, body, scratch);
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
    Bytes out(8388608);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        Aes128Cfb8 dec(kSecret, Aes128Cfb8::Direction::Decrypt);
        for (std::size_t at = 0; at < b.wire.size(); at += piece.size()) {
            const std::size_t n = std::min(piece.size(), b.wire.size() - at);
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
