/*
 * Reads particles from a byte cursor and describes them as text. read_particle_list calls
 * read_particle, which reads a kind and lets read_options pick the record that goes with it. On
 * the text side each record describes its own fields, and Particle::describe puts the name of the
 * kind around it. The readers share one cursor, so fields must be read in wire order; an error
 * ends the read and goes up to the caller.
 */
#include "calyra-entity/particle.hpp"

#include "blocks/wire.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-buf/wire.hpp"
#include "platform/base/try.hpp"

namespace calyra_entity::particle {

namespace {

using calyra_buf::BufResult;
using calyra_buf::Cursor;
using calyra_core::RecordBuilder;

// The four bytes are taken as one big-endian number and not split into channels: 00 00 00 FF gives
// the value 255.
BufResult<RgbColor> read_color(Cursor& c) {
    return RgbColor{TRY(calyra_buf::read_u32_be(c))};
}

// The kind alone fixes which alternative comes back, and several kinds share a record. The options
// carry no length of their own, so a case that read too few or too many bytes would shift
// everything after it.
BufResult<Particle::Options> read_options(ParticleKind kind, Cursor& c) {
    using K = ParticleKind;
    switch (kind) {
        case K::Block:
        case K::BlockMarker:
        case K::FallingDust:
            return BlockParticle{TRY(blocks::read_block_state(c))};
        case K::Geyser:
        case K::GeyserPlume:
            return GeyserParticle{TRY(calyra_buf::read_i32_be(c))};
        case K::GeyserBase:
        case K::GeyserPoof: {
            GeyserBaseParticle p;
            // Both fields are four bytes wide, so swapping these two reads would raise no error
            // and only give wrong values.
            p.water_blocks = TRY(calyra_buf::read_i32_be(c));
            p.burst_impulse_base = TRY(calyra_buf::read_f32_be(c));
            return p;
        }
        case K::Dust: {
            DustParticle p;
            p.color = TRY(read_color(c));
            p.scale = TRY(calyra_buf::read_f32_be(c));
            return p;
        }
        case K::DustColorTransition: {
            DustColorTransitionParticle p;
            // The two colours look the same on the wire; only their order tells them apart.
            p.from = TRY(read_color(c));
            p.to = TRY(read_color(c));
            p.scale = TRY(calyra_buf::read_f32_be(c));
            return p;
        }
        case K::EntityEffect:
            return ColorParticle{TRY(read_color(c))};
        case K::SculkCharge:
            return SculkChargeParticle{TRY(calyra_buf::read_f32_be(c))};
        case K::Item:
            return ItemParticle{TRY(calyra_inventory::read_item_stack(c))};
        case K::Vibration: {
            VibrationParticle p;
            p.position = TRY(read_vibration_source(c));
            p.ticks = TRY(calyra_buf::read_varint_u32(c));
            return p;
        }
        case K::Shriek:
            return ShriekParticle{TRY(calyra_buf::read_varint(c))};
        default:
            // Takes no bytes and leaves the variant at monostate. A kind that gains options needs
            // its own case, or its option bytes would be read as whatever comes next.
            return Particle::Options{};
    }
}

}  // namespace

BufResult<VibrationSource> read_vibration_source(Cursor& c) {
    if (TRY(calyra_buf::read_varint(c)) == 1) {
        VibrationSource::Entity e;
        e.id = calyra_core::MinecraftEntityId{TRY(calyra_buf::read_varint(c))};
        e.y_offset = TRY(calyra_buf::read_f32_be(c));
        return VibrationSource{e};
    }
    return VibrationSource{TRY(calyra_core::read_block_pos(c))};
}

BufResult<Particle> read_particle(Cursor& c) {
    const std::uint32_t id = TRY(calyra_buf::read_varint_u32(c));
    Particle p;
    p.kind = registries::registry_from_id<ParticleKind>(id);
    // The options follow the mapped kind, not the raw id, so kind and options agree in a particle
    // read here. The kind must therefore be set first.
    p.options = TRY(read_options(p.kind, c));
    return p;
}

BufResult<std::vector<Particle>> read_particle_list(Cursor& c) {
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    std::vector<Particle> out;
    // The count comes from the data, so it may only size the reservation up to a cap; longer lists
    // grow through push_back.
    out.reserve(std::min<std::uint32_t>(count, calyra_buf::kMaxListReserve));
    // Each particle takes at least the one byte of its kind, so a count larger than the data ends
    // in a read error, and the particles read until then are dropped.
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(TRY(read_particle(c)));
    return out;
}

SinkResult RgbColor::describe(Formatter& f) const {
    return RecordBuilder(f, "RgbColor").field("value", value).finish();
}

SinkResult BlockParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "BlockParticle")
        .field_with("block_state",
                    [&](Formatter& inner) -> SinkResult {
                        // The block state's own readable form.
                        std::string text;
                        blocks::FormatOptions options;
                        // Carries the alternate flag over, so that the block state is laid out in
                        // the same style as the record around it.
                        options.alternate = inner.alternate();
                        blocks::StringSink sink(text, options);
                        (void)blocks::describe(block_state, sink);
                        return inner.write(text);
                    })
        .finish();
}
SinkResult GeyserParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "GeyserParticle").field("water_blocks", water_blocks).finish();
}
SinkResult GeyserBaseParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "GeyserBaseParticle")
        .field("water_blocks", water_blocks)
        .field("burst_impulse_base", burst_impulse_base)
        .finish();
}
SinkResult DustParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "DustParticle").field("color", color).field("scale", scale).finish();
}
SinkResult DustColorTransitionParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "DustColorTransitionParticle")
        .field("from", from)
        .field("to", to)
        .field("scale", scale)
        .finish();
}
SinkResult ColorParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "ColorParticle").field("color", color).finish();
}
SinkResult SculkChargeParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "SculkChargeParticle").field("roll", roll).finish();
}
SinkResult ItemParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "ItemParticle")
        .field_with("item",
                    [&](Formatter& inner) {
                        // The stack's text arrives as a finished string, so the alternate flag has
                        // to be handed over as an argument.
                        return inner.write(
                            calyra_inventory::item_stack_description(item, inner.alternate()));
                    })
        .finish();
}
SinkResult VibrationSource::describe(Formatter& f) const {
    // A block position prints as a value wrapped in "Block", an entity as a record with named
    // fields, so the text shows which of the two is held.
    if (const auto* pos = std::get_if<calyra_core::BlockPos>(&value))
        return calyra_core::describe_tuple1(f, "Block", *pos);
    const auto& e = std::get<Entity>(value);
    return RecordBuilder(f, "Entity")
        .field_with("id",
                    [&](Formatter& inner) {
                        // Written through field_with because the id has its own debug form, which
                        // comes as a string.
                        return inner.write(calyra_core::minecraft_entity_id_debug(e.id));
                    })
        .field("y_offset", e.y_offset)
        .finish();
}
SinkResult VibrationParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "VibrationParticle")
        .field("position", position)
        .field("ticks", ticks)
        .finish();
}
SinkResult ShriekParticle::describe(Formatter& f) const {
    return RecordBuilder(f, "ShriekParticle").field("delay", delay).finish();
}

SinkResult Particle::describe(Formatter& f) const {
    const std::string_view name = registries::registry_value_name(kind);
    return std::visit(
        [&](const auto& o) -> SinkResult {
            // The branch must be chosen at compile time: monostate has no describe, so the
            // wrapping call must not be instantiated for it.
            if constexpr (std::is_same_v<std::decay_t<decltype(o)>, std::monostate>)
                return f.write(name);
            else
                return calyra_core::describe_tuple1(f, name, o);
        },
        options);
}

}  // namespace calyra_entity::particle
