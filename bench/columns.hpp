#pragma once
// Chunk columns as servers send them, for the benchmarks that read a join's
// burst: the packet bodies, and a byte source that hands a recorded stream
// out as a socket would.

#include "blocks/block_state.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-protocol/read/frame.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

namespace bench_columns {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::array<std::uint8_t, 16> kSecret{1, 2,  3,  4,  5,  6,  7,  8,
                                                      9, 10, 11, 12, 13, 14, 15, 16};

inline void put_varint(Bytes& b, std::uint32_t v) {
    calyra_buf::write_varint_u32(v, b);
}
inline void put_be(Bytes& b, std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Palette entries are drawn below this: every one a state of the block
// table, so the client's world keeps them as sent.
inline constexpr std::uint32_t kStateIds = 30000;
static_assert(kStateIds <= blocks::BLOCK_STATE_COUNT);

// The column packet at (x, z), its id first: two heightmaps, 24 sections of
// paletted data, a few block entities and light for 26 sections.
inline Bytes chunk_body(std::int32_t x, std::int32_t z, std::mt19937& rng) {
    Bytes b;
    put_varint(b, 45);
    put_be(b, static_cast<std::uint32_t>(x), 4);
    put_be(b, static_cast<std::uint32_t>(z), 4);
    put_varint(b, 2);
    for (int kind : {1, 4}) {
        put_varint(b, static_cast<std::uint32_t>(kind));
        put_varint(b, 37);
        for (int i = 0; i < 37; ++i) put_be(b, rng(), 8);
    }
    Bytes sections;
    for (int s = 0; s < 24; ++s) {
        put_be(sections, 4096, 2);  // non-air blocks
        put_be(sections, 0, 2);     // the second count, carried as is
        sections.push_back(4);      // bits per entry
        put_varint(sections, 6);
        for (int p = 0; p < 6; ++p)
            put_varint(sections, static_cast<std::uint32_t>(rng() % kStateIds));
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
            put_varint(b, calyra_protocol::packets::game::kLightArrayBytes);
            for (std::size_t i = 0; i < calyra_protocol::packets::game::kLightArrayBytes; ++i)
                b.push_back(list == 0 ? 0xFF
                                      : static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0));
        }
    }
    return b;
}

// A received stream handed out in the pieces asked for, then "nothing now".
class WireSource final : public calyra_protocol::ByteSource {
public:
    explicit WireSource(const Bytes& wire) : wire_(wire) {}
    calyra_protocol::ReadOutcome try_read(std::span<std::uint8_t> into) override {
        using calyra_protocol::ReadOutcome;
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

}  // namespace bench_columns
