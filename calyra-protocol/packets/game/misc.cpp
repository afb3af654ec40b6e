#include "calyra-protocol/packets/game/misc.hpp"

#include <fmt/format.h>

namespace calyra_protocol::packets::game {

BufResult<calyra_core::SoundEventHolder> SoundHolder::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n == 0) return calyra_core::SoundEventHolder{TRY(calyra_core::read_custom_sound_wire(c))};
    const auto id = registries::registry_from_id_checked<registries::SoundEvent>(n - 1);
    if (!id) [[unlikely]]
        return tl::unexpected(BufReadError{
            calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<std::int32_t>(n - 1)}});
    return calyra_core::SoundEventHolder{*id};
}

WriteResult SoundHolder::write(const value_type& v, WriteBuf& b) {
    if (const auto* id = std::get_if<registries::SoundEvent>(&v.value)) {
        calyra_buf::write_varint_u32(registries::registry_id(*id) + 1, b);
        return {};
    }
    const auto& custom = std::get<calyra_core::CustomSound>(v.value);
    calyra_buf::write_varint(0, b);
    TRY_VOID(registries::write_identifier(custom.sound_id, b));
    return Optional<F32>::write(custom.range, b);
}

BufResult<StopSoundFilter> StopSoundForm::read(Cursor& c) {
    const std::uint8_t flags = TRY(calyra_buf::read_u8(c));
    StopSoundFilter out;
    if (flags & 1) out.source = TRY(SoundSourceForm::read(c));
    if (flags & 2) out.name = TRY(registries::read_identifier(c));
    return out;
}

WriteResult StopSoundForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_u8(static_cast<std::uint8_t>((v.source ? 1 : 0) | (v.name ? 2 : 0)), b);
    if (v.source) TRY_VOID(SoundSourceForm::write(*v.source, b));
    if (v.name) TRY_VOID(registries::write_identifier(*v.name, b));
    return {};
}

BufResult<std::optional<MapPatch>> OptionalMapPatch::read(Cursor& c) {
    const std::uint8_t width = TRY(calyra_buf::read_u8(c));
    if (width == 0) return std::optional<MapPatch>{};
    TRY(need(c, 3));
    MapPatch p;
    p.width = width;
    p.height = TRY(calyra_buf::read_u8(c));
    p.start_x = TRY(calyra_buf::read_u8(c));
    p.start_y = TRY(calyra_buf::read_u8(c));
    p.map_colors = TRY(calyra_buf::read_byte_vec(c));
    const std::size_t cells = std::size_t{p.width} * p.height;
    if (p.map_colors.size() < cells) [[unlikely]]
        return tl::unexpected(
            calyra_buf::custom_error(fmt::format("Map colour patch of {}x{} has only {} colours",
                                                 p.width, p.height, p.map_colors.size())));
    return std::optional<MapPatch>{std::move(p)};
}

WriteResult OptionalMapPatch::write(const value_type& v, WriteBuf& b) {
    if (!v || v->width == 0) return calyra_buf::write_u8(0, b), WriteResult{};
    calyra_buf::write_u8(v->width, b);
    calyra_buf::write_u8(v->height, b);
    calyra_buf::write_u8(v->start_x, b);
    calyra_buf::write_u8(v->start_y, b);
    calyra_buf::write_byte_vec(v->map_colors, b);
    return {};
}

namespace {

using Value = DebugSubscriptionValue;

BufResult<Value> read_debug_value(std::uint8_t kind, Cursor& c) {
    Value out;
    switch (kind) {
        case 1:
            out.value.emplace<1>(TRY(calyra_buf::read_fields<DebugBeeInfo>(c)));
            break;
        case 2:
            out.value.emplace<2>(TRY(calyra_buf::read_fields<DebugBrainDump>(c)));
            break;
        case 3:
            out.value.emplace<3>(TRY(calyra_buf::read_fields<DebugBreezeInfo>(c)));
            break;
        case 4:
            out.value.emplace<4>(TRY(calyra_buf::read_fields<DebugGoalInfo>(c)));
            break;
        case 5:
            out.value.emplace<5>(TRY(calyra_buf::read_fields<DebugPathInfo>(c)));
            break;
        case 6:
            out.value.emplace<6>(TRY((EnumOr<EntityBlockIntersection, 3>::read(c))));
            break;
        case 7:
            out.value.emplace<7>(TRY(calyra_buf::read_fields<DebugHiveInfo>(c)));
            break;
        case 8:
            out.value.emplace<8>(TRY(calyra_buf::read_fields<DebugPoiInfo>(c)));
            break;
        case 9:
            out.value.emplace<9>(TRY(calyra_buf::read_varint(c)));
            break;
        case 10:
            out.value.emplace<10>();
            break;
        case 11:
            out.value.emplace<11>(TRY(List<Pos>::read(c)));
            break;
        case 12:
            out.value.emplace<12>(TRY(List<Record<DebugStructureInfo>>::read(c)));
            break;
        case 13:
            out.value.emplace<13>(TRY(calyra_buf::read_varint(c)));
            break;
        case 14:
            out.value.emplace<14>(TRY(calyra_core::read_block_pos(c)));
            break;
        case 15:
            out.value.emplace<15>(TRY(calyra_buf::read_fields<DebugGameEventInfo>(c)));
            break;
        default:
            out.value.emplace<0>();
            break;
    }
    return out;
}

WriteResult write_debug_value(const Value& v, WriteBuf& b) {
    switch (v.value.index()) {
        case 1:
            return calyra_buf::write_fields(std::get<1>(v.value), b);
        case 2:
            return calyra_buf::write_fields(std::get<2>(v.value), b);
        case 3:
            return calyra_buf::write_fields(std::get<3>(v.value), b);
        case 4:
            return calyra_buf::write_fields(std::get<4>(v.value), b);
        case 5:
            return calyra_buf::write_fields(std::get<5>(v.value), b);
        case 6:
            calyra_buf::write_varint(static_cast<std::int32_t>(std::get<6>(v.value)), b);
            return {};
        case 7:
            return calyra_buf::write_fields(std::get<7>(v.value), b);
        case 8:
            return calyra_buf::write_fields(std::get<8>(v.value), b);
        case 9:
            return calyra_buf::write_varint(std::get<9>(v.value), b), WriteResult{};
        case 11:
            return List<Pos>::write(std::get<11>(v.value), b);
        case 12:
            return List<Record<DebugStructureInfo>>::write(std::get<12>(v.value), b);
        case 13:
            return calyra_buf::write_varint(std::get<13>(v.value), b), WriteResult{};
        case 14:
            return Pos::write(std::get<14>(v.value), b);
        case 15:
            return calyra_buf::write_fields(std::get<15>(v.value), b);
        default:
            return {};
    }
}

BufResult<std::uint8_t> read_kind(Cursor& c) {
    const std::int32_t k = TRY(calyra_buf::read_varint(c));
    return static_cast<std::uint8_t>(k >= 0 && k <= 15 ? k : 0);
}

}  // namespace

BufResult<DebugSubscriptionUpdate> DebugUpdateForm::read(Cursor& c) {
    DebugSubscriptionUpdate out;
    out.kind = TRY(read_kind(c));
    if (TRY(calyra_buf::read_bool(c))) out.value = TRY(read_debug_value(out.kind, c));
    return out;
}

WriteResult DebugUpdateForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(v.kind, b);
    calyra_buf::write_bool(v.value.has_value(), b);
    if (v.value) return write_debug_value(*v.value, b);
    return {};
}

BufResult<DebugSubscriptionValue> DebugEventForm::read(Cursor& c) {
    return read_debug_value(TRY(read_kind(c)), c);
}

WriteResult DebugEventForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.value.index()), b);
    return write_debug_value(v, b);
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
    TRY(need(c, 3));
    const std::uint8_t* p = c.take(3);
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

WriteResult Rgb::write(value_type v, WriteBuf& b) {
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
        default:
            return WaypointData{};
    }
}

WriteResult WaypointDataForm::write(const value_type& v, WriteBuf& b) {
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
