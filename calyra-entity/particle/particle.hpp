#pragma once
// Particles as the server sends them: a particle kind with the options that
// kind needs (a block state, an item, colours, a vibration path, ...).

#include "blocks/block_state.hpp"
#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-buf/wire.hpp"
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

// The forms of the option fields that are not plain wire values; each
// describes its value as that value's own readable form.
namespace form {
// A block-state id as a VarInt.
struct BlockStateId {
    using value_type = blocks::BlockState;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c);
    static calyra_buf::WriteResult write(value_type v, calyra_buf::WriteBuf& b);
    static SinkResult describe(Formatter& f, value_type v);
};
struct Item {
    using value_type = calyra_inventory::ItemStack;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c);
    static calyra_buf::WriteResult write(const value_type& v, calyra_buf::WriteBuf& b);
    static SinkResult describe(Formatter& f, const value_type& v);
};
struct EntityId {
    using value_type = calyra_core::MinecraftEntityId;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c);
    static calyra_buf::WriteResult write(value_type v, calyra_buf::WriteBuf& b);
    static SinkResult describe(Formatter& f, value_type v);
};
struct VibrationSource;
}  // namespace form

// A packed colour as sent.
struct RgbColor {
    static constexpr std::string_view record_name = "RgbColor";
    std::uint32_t value = 0;
    static void fields(auto& self, auto& v) { v(calyra_buf::wire::U32{}, "value", self.value); }
    friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

struct BlockParticle {
    static constexpr std::string_view record_name = "BlockParticle";
    blocks::BlockState block_state;
    static void fields(auto& self, auto& v) {
        v(form::BlockStateId{}, "block_state", self.block_state);
    }
    friend bool operator==(const BlockParticle&, const BlockParticle&) = default;
};
struct GeyserParticle {
    static constexpr std::string_view record_name = "GeyserParticle";
    std::int32_t water_blocks = 0;
    static void fields(auto& self, auto& v) {
        v(calyra_buf::wire::I32{}, "water_blocks", self.water_blocks);
    }
    friend bool operator==(const GeyserParticle&, const GeyserParticle&) = default;
};
struct GeyserBaseParticle {
    static constexpr std::string_view record_name = "GeyserBaseParticle";
    std::int32_t water_blocks = 0;
    float burst_impulse_base = 0;
    static void fields(auto& self, auto& v) {
        v(calyra_buf::wire::I32{}, "water_blocks", self.water_blocks);
        v(calyra_buf::wire::F32{}, "burst_impulse_base", self.burst_impulse_base);
    }
    friend bool operator==(const GeyserBaseParticle&, const GeyserBaseParticle&) = default;
};
struct DustParticle {
    static constexpr std::string_view record_name = "DustParticle";
    RgbColor color;
    float scale = 0;
    static void fields(auto& self, auto& v) {
        v(calyra_buf::wire::Record<RgbColor>{}, "color", self.color);
        v(calyra_buf::wire::F32{}, "scale", self.scale);
    }
    friend bool operator==(const DustParticle&, const DustParticle&) = default;
};
struct DustColorTransitionParticle {
    static constexpr std::string_view record_name = "DustColorTransitionParticle";
    RgbColor from;
    RgbColor to;
    float scale = 0;
    static void fields(auto& self, auto& v) {
        v(calyra_buf::wire::Record<RgbColor>{}, "from", self.from);
        v(calyra_buf::wire::Record<RgbColor>{}, "to", self.to);
        v(calyra_buf::wire::F32{}, "scale", self.scale);
    }
    friend bool operator==(const DustColorTransitionParticle&,
                           const DustColorTransitionParticle&) = default;
};
struct ColorParticle {
    static constexpr std::string_view record_name = "ColorParticle";
    RgbColor color;
    static void fields(auto& self, auto& v) {
        v(calyra_buf::wire::Record<RgbColor>{}, "color", self.color);
    }
    friend bool operator==(const ColorParticle&, const ColorParticle&) = default;
};
struct SculkChargeParticle {
    static constexpr std::string_view record_name = "SculkChargeParticle";
    float roll = 0;
    static void fields(auto& self, auto& v) { v(calyra_buf::wire::F32{}, "roll", self.roll); }
    friend bool operator==(const SculkChargeParticle&, const SculkChargeParticle&) = default;
};
struct ItemParticle {
    static constexpr std::string_view record_name = "ItemParticle";
    calyra_inventory::ItemStack item;
    static void fields(auto& self, auto& v) { v(form::Item{}, "item", self.item); }
    friend bool operator==(const ItemParticle&, const ItemParticle&) = default;
};

// Where a vibration travels to: a block, or an entity with a height offset.
struct VibrationSource {
    struct Entity {
        static constexpr std::string_view record_name = "Entity";
        calyra_core::MinecraftEntityId id;
        float y_offset = 0;
        static void fields(auto& self, auto& v) {
            v(form::EntityId{}, "id", self.id);
            v(calyra_buf::wire::F32{}, "y_offset", self.y_offset);
        }
        friend bool operator==(const Entity&, const Entity&) = default;
    };
    std::variant<calyra_core::BlockPos, Entity> value;
    SinkResult describe(Formatter& f) const;
    friend bool operator==(const VibrationSource&, const VibrationSource&) = default;
};

namespace form {
struct VibrationSource {
    using value_type = particle::VibrationSource;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c);
    static calyra_buf::WriteResult write(const value_type& v, calyra_buf::WriteBuf& b);
};
}  // namespace form
struct VibrationParticle {
    static constexpr std::string_view record_name = "VibrationParticle";
    VibrationSource position;
    std::uint32_t ticks = 0;
    static void fields(auto& self, auto& v) {
        v(form::VibrationSource{}, "position", self.position);
        v(calyra_buf::wire::VarIntU32{}, "ticks", self.ticks);
    }
    friend bool operator==(const VibrationParticle&, const VibrationParticle&) = default;
};
struct ShriekParticle {
    static constexpr std::string_view record_name = "ShriekParticle";
    std::int32_t delay = 0;
    static void fields(auto& self, auto& v) { v(calyra_buf::wire::VarInt{}, "delay", self.delay); }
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
// A VarInt count, then the particles; the reservation is capped by what the
// remaining bytes can hold.
calyra_buf::BufResult<std::vector<Particle>> read_particle_list(calyra_buf::Cursor& c);
// The kind id, then the options as read_particle reads them.
[[nodiscard]] calyra_buf::WriteResult write_particle(const Particle& p, calyra_buf::WriteBuf& b);
// A VarInt source kind; 1 an entity (VarInt id, float offset), anything else
// a packed block position.
calyra_buf::BufResult<VibrationSource> read_vibration_source(calyra_buf::Cursor& c);

}  // namespace calyra_entity::particle
