/*
 * Reads and writes the cursor of a block hit. The packet holds the hit point as three float
 * offsets from the block's position, while BlockHit holds it in world coordinates, so read adds
 * the block position and write subtracts it.
 */
#include "calyra-protocol/serverbound/forms.hpp"
#include "calyra-protocol/serverbound/records.hpp"

namespace calyra_protocol::serverbound::form {

BufResult<BlockHit> BlockHitForm::read(Cursor& c) {
    BlockHit hit;
    hit.block_pos = TRY(Pos::read(c));
    hit.direction = TRY(DirectionForm::read(c));
    const float x = TRY(calyra_buf::read_be<float>(c));
    const float y = TRY(calyra_buf::read_be<float>(c));
    const float z = TRY(calyra_buf::read_be<float>(c));
    // Block x 10 with offset 0.5 gives 10.5. The sum is made in double, as a float would lose the
    // fraction far from the origin.
    hit.location =
        Vec3{hit.block_pos.x + static_cast<double>(x), hit.block_pos.y + static_cast<double>(y),
             hit.block_pos.z + static_cast<double>(z)};
    hit.inside = TRY(calyra_buf::read_bool(c));
    hit.world_border = TRY(calyra_buf::read_bool(c));
    return hit;
}

WriteResult BlockHitForm::write(const value_type& v, WriteBuf& b) {
    (void)Pos::write(v.block_pos, b);
    (void)DirectionForm::write(v.direction, b);
    // Subtracts in double first and narrows the small difference afterwards, for the same reason.
    calyra_buf::write_f32_be(static_cast<float>(v.location.x - v.block_pos.x), b);
    calyra_buf::write_f32_be(static_cast<float>(v.location.y - v.block_pos.y), b);
    calyra_buf::write_f32_be(static_cast<float>(v.location.z - v.block_pos.z), b);
    calyra_buf::write_bool(v.inside, b);
    calyra_buf::write_bool(v.world_border, b);
    return {};
}

}  // namespace calyra_protocol::serverbound::form
