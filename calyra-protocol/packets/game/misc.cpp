/*
 * Decodes and encodes the forms whose layout depends on a leading number (sounds, stop-sound
 * filters, map patches, waypoint identifiers and waypoint positions) along with a fixed three-byte
 * colour. Each read takes the leading id, flags or width first, because it decides which bytes
 * follow, and the matching write puts the same number out before the rest. TRY hands the error of
 * a failed step to the caller, so a partly filled value is not returned.
 */
#include "calyra-protocol/packets/game/misc.hpp"

#include <fmt/format.h>

namespace calyra_protocol::packets::game {

// Registry ids are shifted up by one on the wire, which frees 0 to announce an inline sound: 5
// selects sound event 4. The zero test has to come before the subtraction, since n is unsigned and
// 0 - 1 would wrap to 4294967295.
BufResult<calyra_core::SoundEventHolder> SoundHolder::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n == 0) return calyra_core::SoundEventHolder{TRY(calyra_core::read_custom_sound_wire(c))};
    const auto id = registries::registry_from_id_checked<registries::SoundEvent>(n - 1);
    // The error reports the id after the shift back, not the number found on the wire.
    if (!id) [[unlikely]]
        return tl::unexpected(BufReadError{
            calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<std::int32_t>(n - 1)}});
    return calyra_core::SoundEventHolder{*id};
}

WriteResult SoundHolder::write(const value_type& v, WriteBuf& b) {
    if (const auto* id = std::get_if<registries::SoundEvent>(&v.value)) {
        // Undoes the shift in read: registry id 4 goes out as 5, so a registry sound cannot be
        // mistaken for the custom marker 0 below.
        calyra_buf::write_varint_u32(registries::registry_id(*id) + 1, b);
        return {};
    }
    const auto& custom = std::get<calyra_core::CustomSound>(v.value);
    calyra_buf::write_varint(0, b);
    TRY(registries::write_identifier(custom.sound_id, b));
    return Optional<F32>::write(custom.range, b);
}

BufResult<StopSoundFilter> StopSoundForm::read(Cursor& c) {
    // The two bits are tested separately, so 3 brings a source and then a name. Higher bits are
    // ignored.
    const std::uint8_t flags = TRY(calyra_buf::read_u8(c));
    StopSoundFilter out;
    if (flags & 1) out.source = TRY(SoundSourceForm::read(c));
    if (flags & 2) out.name = TRY(registries::read_identifier(c));
    return out;
}

WriteResult StopSoundForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_u8(static_cast<std::uint8_t>((v.source ? 1 : 0) | (v.name ? 2 : 0)), b);
    if (v.source) TRY(SoundSourceForm::write(*v.source, b));
    if (v.name) TRY(registries::write_identifier(*v.name, b));
    return {};
}

BufResult<std::optional<MapPatch>> OptionalMapPatch::read(Cursor& c) {
    const std::uint8_t width = TRY(calyra_buf::read_u8(c));
    if (width == 0) return std::optional<MapPatch>{};
    // Covers height, start_x and start_y in one check; the colours are left to read_byte_vec.
    TRY(need(c, 3));
    MapPatch p;
    p.width = width;
    p.height = TRY(calyra_buf::read_u8(c));
    p.start_x = TRY(calyra_buf::read_u8(c));
    p.start_y = TRY(calyra_buf::read_u8(c));
    p.map_colors = TRY(calyra_buf::read_byte_vec(c));
    // A 16x16 patch needs 256 colours, so 255 are refused while surplus ones are kept. Height 0
    // gives 0 cells, and an empty list then passes.
    const std::size_t cells = std::size_t{p.width} * p.height;
    if (p.map_colors.size() < cells) [[unlikely]]
        return tl::unexpected(
            calyra_buf::custom_error(fmt::format("Map colour patch of {}x{} has only {} colours",
                                                 p.width, p.height, p.map_colors.size())));
    return std::optional<MapPatch>{std::move(p)};
}

WriteResult OptionalMapPatch::write(const value_type& v, WriteBuf& b) {
    // A patch of width 0 goes out like an absent one, as the single byte 0, and so reads back as
    // absent.
    if (!v || v->width == 0) return calyra_buf::write_u8(0, b), WriteResult{};
    calyra_buf::write_u8(v->width, b);
    calyra_buf::write_u8(v->height, b);
    calyra_buf::write_u8(v->start_x, b);
    calyra_buf::write_u8(v->start_y, b);
    calyra_buf::write_byte_vec(v->map_colors, b);
    return {};
}

BufResult<std::variant<calyra_buf::Uuid, std::string>> WaypointIdentifierForm::read(Cursor& c) {
    if (TRY(calyra_buf::read_varint(c)) == 1) return value_type{TRY(calyra_buf::read_uuid(c))};
    return value_type{TRY(calyra_buf::read_string(c))};
}

WriteResult WaypointIdentifierForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* uuid = std::get_if<calyra_buf::Uuid>(&v)) {
        calyra_buf::write_varint(1, b);
        calyra_buf::write_uuid(*uuid, b);
        return {};
    }
    calyra_buf::write_varint(0, b);
    return calyra_buf::write_string(std::get<std::string>(v), b);
}

BufResult<std::uint32_t> Rgb::read(Cursor& c) {
    // Has to precede take, which is then sure of its three bytes. FF 80 00 gives 0xFF8000.
    TRY(need(c, 3));
    const std::uint8_t* p = c.take(3);
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

WriteResult Rgb::write(value_type v, WriteBuf& b) {
    // The casts keep the low eight bits of each shift, so bits 24 to 31 are dropped: 0x12FF8000
    // goes out as FF 80 00.
    calyra_buf::write_u8(static_cast<std::uint8_t>(v >> 16), b);
    calyra_buf::write_u8(static_cast<std::uint8_t>(v >> 8), b);
    calyra_buf::write_u8(static_cast<std::uint8_t>(v), b);
    return {};
}

BufResult<WaypointData> WaypointDataForm::read(Cursor& c) {
    switch (TRY(calyra_buf::read_varint(c))) {
        case 1:
            return WaypointData{TRY(calyra_core::read_varint_triple(c))};
        case 2: {
            WaypointData::Chunk chunk;
            chunk.x = TRY(calyra_buf::read_varint(c));
            chunk.z = TRY(calyra_buf::read_varint(c));
            return WaypointData{chunk};
        }
        case 3:
            return WaypointData{TRY(calyra_buf::read_f32_be(c))};
        // Kind 0 and unknown kinds both end here as Empty without reading further, so an unknown
        // kind is written back as 0.
        default:
            return WaypointData{};
    }
}

WriteResult WaypointDataForm::write(const value_type& v, WriteBuf& b) {
    // The variant's index is the kind that read switches on: Empty 0, BlockPos 1, Chunk 2, float
    // 3. Empty matches none of the tests below and sends its kind alone.
    calyra_buf::write_varint(static_cast<std::int32_t>(v.value.index()), b);
    if (const auto* p = std::get_if<BlockPos>(&v.value)) return VarIntTriple::write(*p, b);
    if (const auto* ch = std::get_if<WaypointData::Chunk>(&v.value)) {
        calyra_buf::write_varint(ch->x, b);
        calyra_buf::write_varint(ch->z, b);
    }
    if (const auto* a = std::get_if<float>(&v.value)) calyra_buf::write_f32_be(*a, b);
    return {};
}

}  // namespace calyra_protocol::packets::game
