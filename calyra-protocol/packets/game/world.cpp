/*
 * Packs chunk, section and block positions into the single integers used on the wire, reads and
 * writes light arrays, and compares chunk and light packets by content. The position forms shift
 * and mask, bringing back the sign of chunk and section coordinates. Light arrays are checked in
 * one pass, copied in a second and handed out behind a shared pointer, so comparison has to look
 * through the pointer, and a null one counts as empty.
 */
#include "calyra-protocol/packets/game/world.hpp"

#include <fmt/format.h>

#include <optional>

namespace calyra_protocol::packets::game {

namespace {
template <class T>
bool same_contents(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    // Settles packets that share one buffer, or both have none, without walking the contents.
    if (a == b) return true;
    static const T empty{};
    return (a ? *a : empty) == (b ? *b : empty);
}
}  // namespace

bool ClientboundLevelChunkPacketData::operator==(const ClientboundLevelChunkPacketData& o) const {
    return heightmaps == o.heightmaps && same_contents(data, o.data) &&
           block_entities == o.block_entities;
}

bool ClientboundLightUpdatePacketData::operator==(const ClientboundLightUpdatePacketData& o) const {
    return sky_y_mask == o.sky_y_mask && block_y_mask == o.block_y_mask &&
           empty_sky_y_mask == o.empty_sky_y_mask && empty_block_y_mask == o.empty_block_y_mask &&
           same_contents(sky_updates, o.sky_updates) &&
           same_contents(block_updates, o.block_updates);
}

BufResult<ChunkPos> PackedChunkPos::read(Cursor& c) {
    const std::uint64_t v = TRY(calyra_buf::read_u64_be(c));
    // The low half is x and the high half z: 0x00000002FFFFFFFF gives x = -1, z = 2.
    return ChunkPos{static_cast<std::int32_t>(static_cast<std::uint32_t>(v)),
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32))};
}

WriteResult PackedChunkPos::write(const value_type& v, WriteBuf& b) {
    // Each part passes through uint32 first; otherwise the sign bits of x = -1 would spread over
    // z.
    const std::uint64_t packed =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.z)) << 32) |
        static_cast<std::uint32_t>(v.x);
    calyra_buf::write_u64_be(packed, b);
    return {};
}

BufResult<ChunkSectionPos> PackedSectionPos::read(Cursor& c) {
    const std::int64_t v = TRY(calyra_buf::read_i64_be(c));
    // The left shift pushes out the bits above a field, and the signed right shift then brings its
    // sign down. With y in bits 0 to 19, z in 20 to 41 and x in 42 to 63, a y field of 0xFFFFC
    // comes out as -4.
    const auto shl = [](std::int64_t x, int n) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(x) << n);
    };
    return ChunkSectionPos{static_cast<std::int32_t>(v >> 42),
                           static_cast<std::int32_t>(shl(v, 44) >> 44),
                           static_cast<std::int32_t>(shl(v, 22) >> 42)};
}

WriteResult PackedSectionPos::write(const value_type& v, WriteBuf& b) {
    // The masks keep a negative part inside its field, so x = -1 becomes 0x3FFFFF. Bits beyond 22
    // for x and z, or 20 for y, are cut off.
    const std::uint64_t packed = ((static_cast<std::uint64_t>(v.x) & 0x3FFFFF) << 42) |
                                 ((static_cast<std::uint64_t>(v.z) & 0x3FFFFF) << 20) |
                                 (static_cast<std::uint64_t>(v.y) & 0xFFFFF);
    calyra_buf::write_u64_be(packed, b);
    return {};
}

BufResult<SharedLightArrays> LightArrays::read(Cursor& c) {
    // The list is walked once for its layout, failing as a list of byte
    // arrays does, and copied in one piece once every array is whole.
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    const std::uint64_t start = c.position();
    std::optional<std::uint64_t> wrong_size;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t length = TRY(calyra_buf::read_varint(c));
        // A negative length turns into a huge unsigned one, -1 into 2^64 - 1, and so fails the
        // next check as missing data.
        const auto size = static_cast<std::uint64_t>(static_cast<std::int64_t>(length));
        if (size > c.remaining()) [[unlikely]]
            return tl::unexpected(calyra_buf::unexpected_eof(size, c.remaining()));
        c.advance(static_cast<std::size_t>(size));
        // Only noted here, so that a list cut short further on is still reported as such and not
        // as a wrong size.
        if (size != kLightArrayBytes && !wrong_size) [[unlikely]]
            wrong_size = size;
    }
    // Each array is one section's 4096 light levels, two to a byte; the
    // light engine indexes them without looking at their size.
    if (wrong_size) [[unlikely]]
        return tl::unexpected(calyra_buf::custom_error(
            fmt::format("Light array of {} bytes, expected {}", *wrong_size, kLightArrayBytes)));
    const std::uint64_t end = c.position();
    c.set_position(start);
    auto arrays = std::make_shared<LightArrayList>();
    // By now the first pass has found each counted array whole in the input, so a count larger
    // than the data never reaches this allocation.
    arrays->reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        (void)calyra_buf::read_varint(c);
        arrays->push_back(LightArrayList::Array(c.take(kLightArrayBytes), kLightArrayBytes));
    }
    c.set_position(end);
    return SharedLightArrays(std::move(arrays));
}

WriteResult LightArrays::write(const value_type& v, WriteBuf& b) {
    // Null is written as a count of 0. Reading that gives an empty list, not null, which
    // same_contents treats as equal.
    const std::size_t count = v ? v->size() : 0;
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(count), b);
    for (std::size_t i = 0; i < count; ++i) {
        calyra_buf::write_byte_vec((*v)[i], b);
    }
    return {};
}

BufResult<BlockStateWithPosition> SectionBlockEntry::read(Cursor& c) {
    const std::int64_t v = TRY(calyra_buf::read_varlong(c));
    // The low 12 bits are the position, the rest the state: 0x1234 is state 1 at x = 2, z = 3, y =
    // 4.
    const std::int64_t state = v >> 12;
    if ((state & 0xFFFF) >= blocks::BLOCK_STATE_COUNT) [[unlikely]]
        return tl::unexpected(BufReadError{
            calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<std::int32_t>(state)}});
    return BlockStateWithPosition{
        ChunkSectionBlockPos{static_cast<std::uint8_t>((v >> 8) & 15),
                             static_cast<std::uint8_t>(v & 15),
                             static_cast<std::uint8_t>((v >> 4) & 15)},
        blocks::BlockState::from_id_or_air(static_cast<std::uint32_t>(state & 0xFFFF))};
}

WriteResult SectionBlockEntry::write(const value_type& v, WriteBuf& b) {
    const std::int64_t packed = (static_cast<std::int64_t>(v.state.id()) << 12) |
                                ((v.pos.x & 15) << 8) | ((v.pos.z & 15) << 4) | (v.pos.y & 15);
    calyra_buf::write_varlong(packed, b);
    return {};
}

}  // namespace calyra_protocol::packets::game
