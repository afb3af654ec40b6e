/*
 * Converts packet field values to and from their wire bytes. Readers take bytes from a Cursor and
 * return the value or a read error; writers append to a WriteBuf and return a WriteResult. Most
 * pairs hand the work to the library that owns the value, while the particle options, number
 * format and optional id are laid out here by hand. Whatever a writer emits must match its reader
 * in order and width, because no field names or types go on the wire.
 */
#include "calyra-protocol/forms.hpp"

#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/to_nbt.hpp"
#include "nbt/read.hpp"
#include "nbt/write.hpp"

namespace calyra_protocol::form {

namespace particle = calyra_entity::particle;

// Moves the cursor to the end before the error is made, so after a failed `need` no bytes remain
// for a later read.
BufReadError cut_block(Cursor& c) {
    c.skip_to_end();
    return calyra_buf::io_eof();
}

BufResult<BlockPos> Pos::read(Cursor& c) {
    return calyra_core::read_block_pos(c);
}

WriteResult Pos::write(const value_type& v, WriteBuf& b) {
    calyra_core::write_block_pos(v, b);
    return {};
}

BufResult<Vec3> Vec3d::read(Cursor& c) {
    return calyra_core::read_vec3_f64_be(c);
}

// Three big-endian doubles in the order x, y, z: 3 times 8 gives the 24 bytes of `min_size`.
WriteResult Vec3d::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_f64_be(v.x, b);
    calyra_buf::write_f64_be(v.y, b);
    calyra_buf::write_f64_be(v.z, b);
    return {};
}

BufResult<calyra_core::GlobalPos> GlobalPos::read(Cursor& c) {
    return calyra_core::read_global_pos(c);
}

WriteResult GlobalPos::write(const value_type& v, WriteBuf& b) {
    // The dimension comes before the position, and if its identifier cannot be written TRY returns
    // that error before any position bytes are added.
    TRY(registries::write_identifier(v.dimension, b));
    calyra_core::write_block_pos(v.pos, b);
    return {};
}

BufResult<FormattedText> Text::read(Cursor& c) {
    return calyra_chat::read_formatted_text_nbt(c);
}

WriteResult Text::write(const value_type& v, WriteBuf& b) {
    return nbt::write_network_nbt(calyra_chat::formatted_text_to_nbt(v), b);
}

BufResult<std::optional<nbt::BaseNbt>> NetworkNbt::read(Cursor& c) {
    auto r = nbt::read_network_nbt(c);
    // The NBT reader has its own error type, so the failure is converted to a BufReadError by hand
    // instead of being passed on with TRY.
    if (!r) [[unlikely]]
        return tl::unexpected(BufReadError(r.error()));
    // Moves the value out of the local result, which saves copying a whole NBT tree.
    return std::move(*r);
}

WriteResult NetworkNbt::write(const value_type& v, WriteBuf& b) {
    return nbt::write_network_nbt(v, b);
}

BufResult<nbt::NbtCompound> Compound::read(Cursor& c) {
    return nbt::read_nbt_compound(c);
}

WriteResult Compound::write(const value_type& v, WriteBuf& b) {
    return nbt::write_network_nbt(v, b);
}

BufResult<nbt::NbtValue> NbtTag::read(Cursor& c) {
    auto r = nbt::read_network_nbt_tag(c);
    if (!r) [[unlikely]]
        return tl::unexpected(BufReadError(r.error()));
    return std::move(*r);
}

WriteResult NbtTag::write(const value_type& v, WriteBuf& b) {
    return nbt::write_nbt_tag(v, b);
}

BufResult<SharedBytes> Shared::read(Cursor& c) {
    // TRY leaves with the read error before anything is allocated for sharing; on success the
    // vector is moved, not copied, into the shared object.
    return std::make_shared<const std::vector<std::uint8_t>>(TRY(calyra_buf::read_byte_vec(c)));
}

WriteResult Shared::write(const value_type& v, WriteBuf& b) {
    // Stands in for a null pointer, which is written as an empty array. Being a static of the same
    // const type as `*v`, it lets the conditional below yield a reference, so no bytes are copied.
    static const std::vector<std::uint8_t> none;
    calyra_buf::write_byte_vec(v ? *v : none, b);
    return {};
}

WriteResult Particle::write(const value_type& v, WriteBuf& b) {
    // The kind's registry id goes first and is the only thing on the wire that tells which options
    // follow, so the alternative held in `v.options` must be the one that belongs to `v.kind`.
    calyra_buf::write_varint_u32(registries::registry_id(v.kind), b);
    struct Options {
        WriteBuf& b;
        // No options: the particle is its id alone.
        WriteResult operator()(std::monostate) { return {}; }
        WriteResult operator()(const particle::BlockParticle& p) {
            // The comma discards what the primitive writer gives back and returns a default
            // WriteResult, which means success.
            return calyra_buf::write_varint_u32(p.block_state.id(), b), WriteResult{};
        }
        WriteResult operator()(const particle::GeyserParticle& p) {
            return calyra_buf::write_i32_be(p.water_blocks, b), WriteResult{};
        }
        WriteResult operator()(const particle::GeyserBaseParticle& p) {
            calyra_buf::write_i32_be(p.water_blocks, b);
            calyra_buf::write_f32_be(p.burst_impulse_base, b);
            return {};
        }
        WriteResult operator()(const particle::DustParticle& p) {
            calyra_buf::write_u32_be(p.color.value, b);
            calyra_buf::write_f32_be(p.scale, b);
            return {};
        }
        WriteResult operator()(const particle::DustColorTransitionParticle& p) {
            calyra_buf::write_u32_be(p.from.value, b);
            calyra_buf::write_u32_be(p.to.value, b);
            calyra_buf::write_f32_be(p.scale, b);
            return {};
        }
        WriteResult operator()(const particle::ColorParticle& p) {
            return calyra_buf::write_u32_be(p.color.value, b), WriteResult{};
        }
        WriteResult operator()(const particle::SculkChargeParticle& p) {
            return calyra_buf::write_f32_be(p.roll, b), WriteResult{};
        }
        WriteResult operator()(const particle::ItemParticle& p) {
            // Unlike the plain numbers, a stack's writer returns a result of its own, which is
            // passed on.
            return calyra_inventory::write_item_stack(p.item, b);
        }
        WriteResult operator()(const particle::VibrationParticle& p) {
            // A leading VarInt selects the source: 1 is an entity, with its id and vertical
            // offset, and 0 is a block position. The tick count follows in both cases.
            if (const auto* e = std::get_if<particle::VibrationSource::Entity>(&p.position.value)) {
                calyra_buf::write_varint(1, b);
                calyra_buf::write_varint(e->id.id, b);
                calyra_buf::write_f32_be(e->y_offset, b);
            } else {
                calyra_buf::write_varint(0, b);
                calyra_core::write_block_pos(std::get<BlockPos>(p.position.value), b);
            }
            calyra_buf::write_varint_u32(p.ticks, b);
            return {};
        }
        WriteResult operator()(const particle::ShriekParticle& p) {
            return calyra_buf::write_varint(p.delay, b), WriteResult{};
        }
    };
    // Every alternative of the variant needs an overload in `Options`, or this call does not
    // compile.
    return std::visit(Options{b}, v.options);
}

// A VarInt tag comes first: 1 is followed by the style as NBT, 2 by a text component, and 0 by
// nothing.
WriteResult NumberFormat::write(const value_type& v, WriteBuf& b) {
    using N = calyra_chat::NumberFormat;
    if (const auto* s = std::get_if<N::Styled>(&v.value)) {
        calyra_buf::write_varint(1, b);
        return nbt::write_network_nbt(s->style, b);
    }
    if (const auto* f = std::get_if<N::Fixed>(&v.value)) {
        calyra_buf::write_varint(2, b);
        return Text::write(f->text, b);
    }
    calyra_buf::write_varint(0, b);
    return {};
}

BufResult<std::vector<std::uint8_t>> RestOfPacket::read(Cursor& c) {
    // The remaining bytes must be looked up before the skip, since afterwards none are left; the
    // returned vector holds its own copy of them.
    const auto rest = c.rest();
    c.skip_to_end();
    return value_type(rest.begin(), rest.end());
}

WriteResult RestOfPacket::write(const value_type& v, WriteBuf& b) {
    // No length is written, so this form can only be the last in a body: its reader would swallow
    // any field placed after it.
    calyra_buf::append_bytes(b, v.data(), v.size());
    return {};
}

calyra_core::SinkResult RestOfPacket::describe(calyra_core::Formatter& f, const value_type& v) {
    return calyra_core::describe_tuple1(f, "UnsizedByteArray", v);
}

calyra_core::SinkResult Shared::describe(calyra_core::Formatter& f, const value_type& v) {
    // A null pointer must not reach the dereference below.
    if (!v) return f.write("[]");
    return calyra_core::describe_sequence(f, *v);
}

BufResult<calyra_core::GameProfile> Profile::read(Cursor& c) {
    return calyra_core::read_game_profile(c);
}

WriteResult Profile::write(const value_type& v, WriteBuf& b) {
    return calyra_core::write_game_profile(v, b);
}

BufResult<particle::Particle> Particle::read(Cursor& c) {
    return particle::read_particle(c);
}

BufResult<calyra_chat::NumberFormat> NumberFormat::read(Cursor& c) {
    return calyra_chat::read_number_format(c);
}

BufResult<blocks::BlockState> State::read(Cursor& c) {
    return blocks::read_block_state(c);
}

WriteResult State::write(value_type v, WriteBuf& b) {
    calyra_buf::write_varint_u32(v.id(), b);
    return {};
}

BufResult<calyra_core::GameMode> GameMode::read(Cursor& c) {
    return calyra_core::read_game_mode(c);
}

WriteResult GameMode::write(value_type v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v), b);
    return {};
}

BufResult<std::optional<std::uint32_t>> OptionalId::read(Cursor& c) {
    // Zero is taken by the empty case, so ids are shifted up by one: a wire value of 5 reads as id
    // 4, and 1 as id 0.
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n == 0) return value_type{};
    return value_type{n - 1};
}

WriteResult OptionalId::write(const value_type& v, WriteBuf& b) {
    // The reverse shift: id 4 goes out as 5. The largest u32 cannot be carried, as adding one
    // wraps to 0, which reads back as none.
    calyra_buf::write_varint_u32(v ? *v + 1 : 0, b);
    return {};
}

// Only the description is particular to BitSet; reading and writing are inherited from the list of
// longs.
calyra_core::SinkResult BitSet::describe(calyra_core::Formatter& f, const value_type& v) {
    return calyra_core::RecordBuilder(f, "BitSet").field("data", v).finish();
}

}  // namespace calyra_protocol::form
