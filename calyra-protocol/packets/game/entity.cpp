#include "calyra-protocol/packets/game/entity.hpp"

#include "calyra-core/sine_table.hpp"
#include "calyra-entity/data.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_protocol::packets::game {

BufResult<RelativeMovements> RelativeFlags::read(Cursor& c) {
    const auto bits = TRY(calyra_buf::read_i32_be(c));
    const auto bit = [bits](int n) { return ((bits >> n) & 1) != 0; };
    return RelativeMovements{bit(0), bit(1), bit(2), bit(3), bit(4),
                             bit(5), bit(6), bit(7), bit(8)};
}

WriteResult RelativeFlags::write(const value_type& v, WriteBuf& b) {
    const bool bits[] = {v.x,       v.y,       v.z,       v.y_rot,       v.x_rot,
                         v.delta_x, v.delta_y, v.delta_z, v.rotate_delta};
    std::int32_t out = 0;
    for (int n = 0; n < 9; ++n)
        if (bits[n]) out |= 1 << n;
    calyra_buf::write_i32_be(out, b);
    return {};
}

void apply_position_move_rotation(const RelativeMovements& relative,
                                  const PositionMoveRotation& change, Vec3& position,
                                  LookDirection& look, Vec3& velocity) {
    const float old_yaw = look.y_rot, old_pitch = look.x_rot;
    const float yaw = change.look_direction.y_rot + (relative.y_rot ? old_yaw : 0.0f);
    float pitch = change.look_direction.x_rot + (relative.x_rot ? old_pitch : 0.0f);
    if (!std::isnan(pitch)) pitch = std::clamp(pitch, -90.0f, 90.0f);

    Vec3 base = velocity;
    if (relative.rotate_delta) {
        constexpr double kDegrees = 0.017453292519943295;
        const auto a = static_cast<float>(static_cast<double>(old_pitch - pitch) * kDegrees);
        const auto b = static_cast<float>(static_cast<double>(old_yaw - yaw) * kDegrees);
        const double sa = calyra_core::table_sin(a), ca = calyra_core::table_cos(a);
        const double sb = calyra_core::table_sin(b), cb = calyra_core::table_cos(b);
        const double y1 = velocity.y * ca + velocity.z * sa;
        const double z1 = velocity.z * ca - velocity.y * sa;
        base = Vec3{velocity.x * cb + z1 * sb, y1, z1 * cb - velocity.x * sb};
    }

    position = Vec3{change.pos.x + (relative.x ? position.x : 0.0),
                    change.pos.y + (relative.y ? position.y : 0.0),
                    change.pos.z + (relative.z ? position.z : 0.0)};
    look.y_rot = yaw;
    look.x_rot = pitch;
    velocity = Vec3{change.delta.x + (relative.delta_x ? base.x : 0.0),
                    change.delta.y + (relative.delta_y ? base.y : 0.0),
                    change.delta.z + (relative.delta_z ? base.z : 0.0)};
}

namespace {

using Value = EntityDataValue::Value;

BufResult<std::int32_t> enum_value(Cursor& c, std::int32_t count) {
    const std::int32_t v = TRY(calyra_buf::read_varint(c));
    return v >= 0 && v < count ? v : 0;
}

template <std::size_t N>
BufResult<std::array<float, N>> floats(Cursor& c) {
    std::array<float, N> out{};
    for (auto& f : out) f = TRY(calyra_buf::read_f32_be(c));
    return out;
}

BufResult<Value> read_value(std::uint32_t kind, Cursor& c) {
    switch (kind) {
        case 0:
            return Value{TRY(calyra_buf::read_i8(c))};
        case 1:
            return Value{TRY(calyra_buf::read_varint(c))};
        case 2:
            return Value{TRY(calyra_buf::read_varlong(c))};
        case 3:
            return Value{TRY(calyra_buf::read_f32_be(c))};
        case 4:
            return Value{TRY(calyra_buf::read_string(c))};
        case 5:
            return Value{TRY(Text::read(c))};
        case 6:
            return Value{TRY(Optional<Text>::read(c))};
        case 7:
            return Value{TRY(calyra_inventory::read_item_stack(c))};
        case 8:
            return Value{TRY(calyra_buf::read_bool(c))};
        case 9:
        case 39:
            return Value{TRY(floats<3>(c))};
        case 10:
            return Value{TRY(calyra_core::read_block_pos(c))};
        case 11:
            return Value{TRY(Optional<Pos>::read(c))};
        case 12:
            return Value{TRY(enum_value(c, 6))};
        case 13:
            return Value{TRY(Optional<Uuid>::read(c))};
        case 14:
        case 15:
            return Value{TRY(blocks::read_block_state(c))};
        case 16:
            return Value{TRY(Particle::read(c))};
        case 17:
            return Value{TRY(calyra_entity::particle::read_particle_list(c))};
        case 18: {
            VillagerData d;
            d.kind = TRY(registries::read_registry_id<registries::VillagerKind>(c));
            d.profession = TRY(registries::read_registry_id<registries::VillagerProfession>(c));
            d.level = TRY(calyra_buf::read_varint(c));
            return Value{d};
        }
        case 19:
            return Value{TRY(OptionalId::read(c))};
        case 20:
            return Value{TRY(enum_value(c, 18))};
        case 33:
            return Value{TRY(Optional<GlobalPos>::read(c))};
        case 35:
            return Value{TRY(enum_value(c, 7))};
        case 36:
            return Value{TRY(enum_value(c, 3))};
        case 37:
            return Value{TRY(enum_value(c, 5))};
        case 38:
            return Value{TRY(enum_value(c, 4))};
        case 40:
            return Value{TRY(floats<4>(c))};
        case 41:
            return Value{TRY(calyra_core::read_profile_component(c))};
        case 42:
            return Value{TRY(enum_value(c, 2))};
        default:
            if (kind >= 21 && kind <= 34) return Value{TRY(calyra_buf::read_varint(c))};
            return Value{TRY(calyra_buf::read_i8(c))};
    }
}

struct WriteValue {
    WriteBuf& b;
    WriteResult operator()(std::int8_t v) { return calyra_buf::write_i8(v, b), WriteResult{}; }
    WriteResult operator()(std::int32_t v) { return calyra_buf::write_varint(v, b), WriteResult{}; }
    WriteResult operator()(std::int64_t v) {
        return calyra_buf::write_varlong(v, b), WriteResult{};
    }
    WriteResult operator()(float v) { return calyra_buf::write_f32_be(v, b), WriteResult{}; }
    WriteResult operator()(const std::string& v) { return calyra_buf::write_string(v, b); }
    WriteResult operator()(const FormattedText& v) { return Text::write(v, b); }
    WriteResult operator()(const std::optional<FormattedText>& v) {
        return Optional<Text>::write(v, b);
    }
    WriteResult operator()(const ItemStack& v) { return calyra_inventory::write_item_stack(v, b); }
    WriteResult operator()(bool v) { return calyra_buf::write_bool(v, b), WriteResult{}; }
    template <std::size_t N>
    WriteResult operator()(const std::array<float, N>& v) {
        for (float f : v) calyra_buf::write_f32_be(f, b);
        return {};
    }
    WriteResult operator()(const BlockPos& v) { return Pos::write(v, b); }
    WriteResult operator()(const std::optional<BlockPos>& v) { return Optional<Pos>::write(v, b); }
    WriteResult operator()(const std::optional<calyra_buf::Uuid>& v) {
        return Optional<Uuid>::write(v, b);
    }
    WriteResult operator()(blocks::BlockState v) { return State::write(v, b); }
    WriteResult operator()(const calyra_entity::particle::Particle& v) {
        return Particle::write(v, b);
    }
    WriteResult operator()(const std::vector<calyra_entity::particle::Particle>& v) {
        return List<Particle>::write(v, b);
    }
    WriteResult operator()(const VillagerData& v) {
        registries::write_registry_id(v.kind, b);
        registries::write_registry_id(v.profession, b);
        calyra_buf::write_varint(v.level, b);
        return {};
    }
    WriteResult operator()(const std::optional<std::uint32_t>& v) {
        return OptionalId::write(v, b);
    }
    WriteResult operator()(const std::optional<calyra_core::GlobalPos>& v) {
        return Optional<GlobalPos>::write(v, b);
    }
    WriteResult operator()(const calyra_core::Profile& v) {
        return calyra_core::write_profile_component(v, b);
    }
};

}  // namespace

BufResult<std::vector<EntityDataItem>> EntityDataList::read(Cursor& c) {
    std::vector<EntityDataItem> items;
    for (;;) {
        const std::uint8_t index = TRY(calyra_buf::read_u8(c));
        if (index == 0xFF) return items;
        EntityDataItem item;
        item.index = index;
        item.value.kind = TRY(calyra_buf::read_varint_u32(c));
        item.value.value = TRY(read_value(item.value.kind, c));
        items.push_back(std::move(item));
    }
}

WriteResult EntityDataList::write(const value_type& v, WriteBuf& b) {
    for (const auto& item : v) {
        calyra_buf::write_u8(item.index, b);
        calyra_buf::write_varint_u32(item.value.kind, b);
        TRY_VOID(std::visit(WriteValue{b}, item.value.value));
    }
    calyra_buf::write_u8(0xFF, b);
    return {};
}

BufResult<EquipmentList::value_type> EquipmentList::read(Cursor& c) {
    value_type out;
    for (;;) {
        const std::uint8_t byte = TRY(calyra_buf::read_u8(c));
        const std::uint8_t slot = byte & 0x7F;
        if (slot >= 8) [[unlikely]]
            return tl::unexpected(BufReadError{calyra_buf::buf_error::UnexpectedEnumVariant{byte}});
        out.emplace_back(static_cast<EquipmentSlot>(slot),
                         TRY(calyra_inventory::read_item_stack(c)));
        if ((byte & 0x80) == 0) return out;
    }
}

WriteResult EquipmentList::write(const value_type& v, WriteBuf& b) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        const bool more = i + 1 < v.size();
        calyra_buf::write_u8(static_cast<std::uint8_t>(v[i].first) | (more ? 0x80 : 0), b);
        TRY_VOID(calyra_inventory::write_item_stack(v[i].second, b));
    }
    return {};
}

BufResult<MobEffectFlags> MobEffectFlagsForm::read(Cursor& c) {
    const std::uint8_t f = TRY(calyra_buf::read_u8(c));
    return MobEffectFlags{(f & 1) != 0, (f & 2) != 0, (f & 4) != 0, (f & 8) != 0};
}

WriteResult MobEffectFlagsForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_u8(
        static_cast<std::uint8_t>((v.ambient ? 1 : 0) | (v.show_particles ? 2 : 0) |
                                  (v.show_icon ? 4 : 0) | (v.blend ? 8 : 0)),
        b);
    return {};
}

}  // namespace calyra_protocol::packets::game
