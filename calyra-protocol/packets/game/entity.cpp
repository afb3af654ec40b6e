/*
 * Reads and writes the entity forms whose bytes are packed, and applies a teleport to an entity's
 * state. Two of the forms fold booleans into bits, and the third is a list that marks its own end.
 * The readers pass a cursor failure on through TRY, while apply_position_move_rotation touches no
 * buffer and works on values already read.
 */
#include "calyra-protocol/packets/game/entity.hpp"

#include "calyra-core/sine_table.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_protocol::packets::game {

BufResult<RelativeMovements> RelativeFlags::read(Cursor& c) {
    const auto bits = TRY(calyra_buf::read_i32_be(c));
    // Bits above 8 are dropped. For 0x18 only bits 3 and 4 are set, so y_rot and x_rot come out
    // true.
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
    // An old pitch of 80 with a relative 30 becomes 90; NaN skips the clamp and is stored as it
    // is.
    if (!std::isnan(pitch)) pitch = std::clamp(pitch, -90.0f, 90.0f);

    Vec3 base = velocity;
    if (relative.rotate_delta) {
        constexpr double kDegrees = 0.017453292519943295;
        // Uses the clamped pitch, so the velocity turns only as far as the look does.
        const auto a = static_cast<float>(static_cast<double>(old_pitch - pitch) * kDegrees);
        // Old minus new: with yaw going from 90 to 0 and pitch unchanged, a velocity of (0, 0, 1)
        // turns to about (1, 0, 0).
        const auto b = static_cast<float>(static_cast<double>(old_yaw - yaw) * kDegrees);
        const double sa = calyra_core::table_sin(a), ca = calyra_core::table_cos(a);
        const double sb = calyra_core::table_sin(b), cb = calyra_core::table_cos(b);
        const double y1 = velocity.y * ca + velocity.z * sa;
        const double z1 = velocity.z * ca - velocity.y * sa;
        base = Vec3{velocity.x * cb + z1 * sb, y1, z1 * cb - velocity.x * sb};
    }

    // A relative axis adds the old value: change 5 on an old x of 100 gives 105, and 5 when
    // absolute.
    position = Vec3{change.pos.x + (relative.x ? position.x : 0.0),
                    change.pos.y + (relative.y ? position.y : 0.0),
                    change.pos.z + (relative.z ? position.z : 0.0)};
    look.y_rot = yaw;
    look.x_rot = pitch;
    velocity = Vec3{change.delta.x + (relative.delta_x ? base.x : 0.0),
                    change.delta.y + (relative.delta_y ? base.y : 0.0),
                    change.delta.z + (relative.delta_z ? base.z : 0.0)};
}

BufResult<EquipmentList::value_type> EquipmentList::read(Cursor& c) {
    value_type out;
    for (;;) {
        const std::uint8_t byte = TRY(calyra_buf::read_u8(c));
        const std::uint8_t slot = byte & 0x7F;
        // The error keeps the whole byte, flag included: 0x89 is slot 9 and is reported as 0x89.
        if (slot >= 8) [[unlikely]]
            return tl::unexpected(BufReadError{calyra_buf::buf_error::UnexpectedEnumVariant{byte}});
        out.emplace_back(static_cast<EquipmentSlot>(slot),
                         TRY(calyra_inventory::read_item_stack(c)));
        // 0x85 means slot 5 with another entry to come; 0x05 is the last. A list read has at least
        // one entry.
        if ((byte & 0x80) == 0) return out;
    }
}

WriteResult EquipmentList::write(const value_type& v, WriteBuf& b) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        const bool more = i + 1 < v.size();
        calyra_buf::write_u8(static_cast<std::uint8_t>(v[i].first) | (more ? 0x80 : 0), b);
        TRY(calyra_inventory::write_item_stack(v[i].second, b));
    }
    return {};
}

BufResult<MobEffectFlags> MobEffectFlagsForm::read(Cursor& c) {
    // The high four bits are ignored: 0xF6 gives show_particles and show_icon.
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
