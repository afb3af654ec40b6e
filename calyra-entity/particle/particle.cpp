/*
 * Reads, writes and describes particles, leaving most field-by-field work to the read_fields and
 * write_fields templates. Reading goes from the kind id to read_options, which picks the record
 * type; writing sends the kind id and then the record the variant holds. The types in form join
 * the read, write and describe of a single value with its own encoding. VibrationSource::write and
 * write_particle cut the buffer back when a later part fails, so a failed write leaves no partial
 * bytes behind.
 */
#include "calyra-entity/particle/particle.hpp"

#include "blocks/wire.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"

namespace calyra_entity::particle {

namespace {

using calyra_buf::BufResult;
using calyra_buf::Cursor;
using calyra_buf::WriteBuf;
using calyra_buf::WriteResult;

// GCC 12 takes the move of options holding a T for reads of the other alternatives.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// T must be one of the alternatives of Options. The record is read whole before it is wrapped, so
// a failure returns the error and no half-filled options.
template <class T>
BufResult<Particle::Options> options_of(Cursor& c) {
    return Particle::Options{TRY(calyra_buf::read_fields<T>(c))};
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Sets the pairing of kind and record that the rest of the code relies on. A new kind with options
// needs a case here, as the default reads nothing.
BufResult<Particle::Options> read_options(ParticleKind kind, Cursor& c) {
    using K = ParticleKind;
    switch (kind) {
        case K::Block:
        case K::BlockMarker:
        case K::FallingDust:
            return options_of<BlockParticle>(c);
        case K::Geyser:
        case K::GeyserPlume:
            return options_of<GeyserParticle>(c);
        case K::GeyserBase:
        case K::GeyserPoof:
            return options_of<GeyserBaseParticle>(c);
        case K::Dust:
            return options_of<DustParticle>(c);
        case K::DustColorTransition:
            return options_of<DustColorTransitionParticle>(c);
        case K::EntityEffect:
            return options_of<ColorParticle>(c);
        case K::SculkCharge:
            return options_of<SculkChargeParticle>(c);
        case K::Item:
            return options_of<ItemParticle>(c);
        case K::Vibration:
            return options_of<VibrationParticle>(c);
        case K::Shriek:
            return options_of<ShriekParticle>(c);
        default:
            return Particle::Options{};
    }
}

}  // namespace

namespace form {

BufResult<blocks::BlockState> BlockStateId::read(Cursor& c) {
    return blocks::read_block_state(c);
}
WriteResult BlockStateId::write(blocks::BlockState v, WriteBuf& b) {
    // Only the numeric id of the state goes out, as an unsigned VarInt.
    return calyra_buf::wire::VarIntU32::write(v.id(), b);
}
SinkResult BlockStateId::describe(Formatter& f, blocks::BlockState v) {
    return blocks::describe(v, f);
}

BufResult<calyra_inventory::ItemStack> Item::read(Cursor& c) {
    return calyra_inventory::read_item_stack(c);
}
WriteResult Item::write(const calyra_inventory::ItemStack& v, WriteBuf& b) {
    return calyra_inventory::write_item_stack(v, b);
}
SinkResult Item::describe(Formatter& f, const calyra_inventory::ItemStack& v) {
    // The item code writes to its own Describer, so describe_into connects that to the Formatter.
    return calyra_inventory::describe_into(
        f, [&](calyra_inventory::Describer& d) { calyra_inventory::describe_item_stack(d, v); });
}

BufResult<calyra_core::MinecraftEntityId> EntityId::read(Cursor& c) {
    // Read and write both use the plain VarInt here, not the unsigned one; change them together.
    return calyra_core::MinecraftEntityId{TRY(calyra_buf::read_varint(c))};
}
WriteResult EntityId::write(calyra_core::MinecraftEntityId v, WriteBuf& b) {
    return calyra_buf::wire::VarInt::write(v.id, b);
}
SinkResult EntityId::describe(Formatter& f, calyra_core::MinecraftEntityId v) {
    return f.write(calyra_core::minecraft_entity_id_debug(v));
}

BufResult<particle::VibrationSource> VibrationSource::read(Cursor& c) {
    if (TRY(calyra_buf::read_varint(c)) == 1)
        return particle::VibrationSource{
            TRY(calyra_buf::read_fields<particle::VibrationSource::Entity>(c))};
    return particle::VibrationSource{TRY(calyra_core::read_block_pos(c))};
}
WriteResult VibrationSource::write(const particle::VibrationSource& v, WriteBuf& b) {
    if (const auto* pos = std::get_if<calyra_core::BlockPos>(&v.value)) {
        // Any number but 1 reads as a block, but 0 is the one written: a source that arrived with
        // 5 goes back out with 0.
        calyra_buf::write_varint(0, b);
        calyra_core::write_block_pos(*pos, b);
        return {};
    }
    // The mark is taken before the source number, so a failure in the entity's fields removes that
    // number as well.
    const std::size_t mark = b.size();
    calyra_buf::write_varint(1, b);
    auto r = calyra_buf::write_fields(std::get<particle::VibrationSource::Entity>(v.value), b);
    if (!r) b.resize(mark);
    return r;
}

}  // namespace form

BufResult<VibrationSource> read_vibration_source(Cursor& c) {
    return form::VibrationSource::read(c);
}

BufResult<Particle> read_particle(Cursor& c) {
    const std::uint32_t id = TRY(calyra_buf::read_varint_u32(c));
    Particle p;
    // The raw id is not kept. An unknown one such as 5000 becomes AngryVillager and would be
    // written back with that kind's id.
    p.kind = registries::registry_from_id<ParticleKind>(id);
    p.options = TRY(read_options(p.kind, c));
    return p;
}

BufResult<std::vector<Particle>> read_particle_list(Cursor& c) {
    return calyra_buf::read_list_with(c, 1, read_particle);
}

// Kind and options are not compared, so the caller must keep them paired. A Dust particle holding
// monostate would send just its id, while read_particle would go on to expect a colour and a
// scale.
WriteResult write_particle(const Particle& p, WriteBuf& b) {
    const std::size_t mark = b.size();
    calyra_buf::write_varint_u32(registries::registry_id(p.kind), b);
    auto r = std::visit(
        [&](const auto& o) -> WriteResult {
            if constexpr (std::is_same_v<std::decay_t<decltype(o)>, std::monostate>)
                return {};
            else
                return calyra_buf::write_fields(o, b);
        },
        p.options);
    // Takes the kind id back out too, while whatever the buffer held before this call stays.
    if (!r) b.resize(mark);
    return r;
}

SinkResult VibrationSource::describe(Formatter& f) const {
    if (const auto* pos = std::get_if<calyra_core::BlockPos>(&value))
        return calyra_core::describe_tuple1(f, "Block", *pos);
    return calyra_core::describe_value(f, std::get<Entity>(value));
}

SinkResult Particle::describe(Formatter& f) const {
    const std::string_view name = registries::registry_value_name(kind);
    return std::visit(
        [&](const auto& o) -> SinkResult {
            // A kind without options prints as its bare name; the others print the name with the
            // record in parentheses.
            if constexpr (std::is_same_v<std::decay_t<decltype(o)>, std::monostate>)
                return f.write(name);
            else
                return calyra_core::describe_tuple1(f, name, o);
        },
        options);
}

}  // namespace calyra_entity::particle
