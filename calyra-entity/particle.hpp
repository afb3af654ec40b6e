#pragma once
// Particles as the server sends them: a particle kind with the options that
// kind needs (a block state, an item, colours, a vibration path, ...).

#include "blocks/block_state.hpp"
#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-core/describe.hpp"
#include "calyra-core/position.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "registries/generated/particle_kinds.hpp"

#include <cstdint>
#include <variant>
#include <vector>

namespace calyra_entity::particle {

using calyra_core::Formatter;
using calyra_core::SinkResult;
using registries::ParticleKind;

// A packed colour as sent.
struct RgbColor {
    std::uint32_t value = 0;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

struct BlockParticle {
    blocks::BlockState block_state;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const BlockParticle&, const BlockParticle&) = default;
};
struct GeyserParticle {
    std::int32_t water_blocks = 0;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const GeyserParticle&, const GeyserParticle&) = default;
};
struct GeyserBaseParticle {
    std::int32_t water_blocks = 0;
    float burst_impulse_base = 0;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const GeyserBaseParticle&, const GeyserBaseParticle&) = default;
};
struct DustParticle {
    RgbColor color;
    float scale = 0;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const DustParticle&, const DustParticle&) = default;
};
struct DustColorTransitionParticle {
    RgbColor from;
    RgbColor to;
    float scale = 0;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const DustColorTransitionParticle&,
                           const DustColorTransitionParticle&) = default;
};
struct ColorParticle {
    RgbColor color;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const ColorParticle&, const ColorParticle&) = default;
};
struct SculkChargeParticle {
    float roll = 0;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const SculkChargeParticle&, const SculkChargeParticle&) = default;
};
struct ItemParticle {
    calyra_inventory::ItemStack item;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const ItemParticle&, const ItemParticle&) = default;
};

// Where a vibration travels to: a block, or an entity with a height offset.
struct VibrationSource {
    struct Entity {
        calyra_core::MinecraftEntityId id;
        float y_offset = 0;
        friend bool operator==(const Entity&, const Entity&) = default;
    };
    std::variant<calyra_core::BlockPos, Entity> value;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const VibrationSource&, const VibrationSource&) = default;
};
struct VibrationParticle {
    VibrationSource position;
    std::uint32_t ticks = 0;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const VibrationParticle&, const VibrationParticle&) = default;
};
struct ShriekParticle {
    std::int32_t delay = 0;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const ShriekParticle&, const ShriekParticle&) = default;
};

// One particle: its kind, and the option record of the fourteen kinds that
// carry one (monostate for the others).
struct Particle {
    using Options =
        std::variant<std::monostate, BlockParticle, GeyserParticle, GeyserBaseParticle,
                     DustParticle, DustColorTransitionParticle, ColorParticle, SculkChargeParticle,
                     ItemParticle, VibrationParticle, ShriekParticle>;
    ParticleKind kind = ParticleKind::AngryVillager;
    Options options;

    // "Dust(DustParticle { color: RgbColor { value: 255 }, scale: 1.0 })",
    // "AngryVillager".
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const Particle&, const Particle&) = default;
};

// The kind id as a VarInt, then the kind's options; an id of 0 or outside
// 1..124 reads as AngryVillager with nothing more read.
calyra_buf::BufResult<Particle> read_particle(calyra_buf::Cursor& c);
// A VarInt count, then the particles; room for at most 65536 is reserved.
calyra_buf::BufResult<std::vector<Particle>> read_particle_list(calyra_buf::Cursor& c);
// A VarInt source kind; 1 an entity (VarInt id, float offset), anything else
// a packed block position.
calyra_buf::BufResult<VibrationSource> read_vibration_source(calyra_buf::Cursor& c);

}  // namespace calyra_entity::particle
