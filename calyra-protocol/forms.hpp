#pragma once
// The wire forms that packet records use beyond calyra-buf's primitives:
// identifiers, positions, texts, NBT, item stacks, particles and the few
// layouts that only packets have (the rest of a body, shared byte buffers,
// angles). Each wraps the reader and writer of the library that owns the
// value, so a record lists its fields and nothing more.

#include "blocks/wire.hpp"
#include "calyra-buf/wire.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-chat/number_format.hpp"
#include "calyra-core/game_profile.hpp"
#include "calyra-core/position.hpp"
#include "calyra-entity/particle/particle.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "calyra-inventory/nesting.hpp"
#include "calyra-protocol/describe_shared.hpp"
#include "nbt/value.hpp"
#include "registries/generated/attributes.hpp"
#include "registries/generated/block_entity_kinds.hpp"
#include "registries/generated/block_kinds.hpp"
#include "registries/generated/custom_stats.hpp"
#include "registries/generated/data_component_kinds.hpp"
#include "registries/generated/entity_kinds.hpp"
#include "registries/generated/game_events.hpp"
#include "registries/generated/game_rules.hpp"
#include "registries/generated/items.hpp"
#include "registries/generated/menu_kinds.hpp"
#include "registries/generated/mob_effects.hpp"
#include "registries/generated/poi_kinds.hpp"
#include "registries/generated/recipe_book_categories.hpp"
#include "registries/generated/sound_events.hpp"
#include "registries/generated/villager_kinds.hpp"
#include "registries/generated/villager_professions.hpp"
#include "registries/identifier.hpp"
#include "registries/registry.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace calyra_protocol {

using calyra_buf::BufReadError;
using calyra_buf::BufResult;
using calyra_buf::Cursor;
using calyra_buf::WriteBuf;
using calyra_buf::WriteResult;
using calyra_chat::FormattedText;
using calyra_core::BlockPos;
using calyra_core::Vec3;
using calyra_inventory::ItemStack;
using registries::Identifier;

// Bytes that several holders keep (chunk sections, light arrays): read once,
// never copied again.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The forms' readers and writers are defined in forms.cpp: each instantiates
// its value's result type, which would otherwise be compiled again in every
// file that sees the forms.
namespace form {

using namespace calyra_buf::wire;

using Ident = registries::wire::Identifier;
template <class T>
using Reg = registries::wire::RegistryId<T>;
using Stack = calyra_inventory::form::Stack;
// An angle, 1/256 of a turn.
using Angle = I8;

struct Pos {
    using value_type = BlockPos;
    static constexpr std::size_t min_size = 8;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct Vec3d {
    using value_type = Vec3;
    static constexpr std::size_t min_size = 24;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct GlobalPos {
    using value_type = calyra_core::GlobalPos;
    static constexpr std::size_t min_size = 9;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// A text component as network NBT.
struct Text {
    using value_type = FormattedText;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// Network NBT with an unnamed root: a compound, or none for the End byte.
struct NetworkNbt {
    using value_type = std::optional<nbt::BaseNbt>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// Network NBT that must be a compound ("Expected compound tag" otherwise).
struct Compound {
    using value_type = nbt::NbtCompound;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// One network NBT tag of any kind 1 to 12.
struct NbtTag {
    using value_type = nbt::NbtValue;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// Every byte left in the body.
struct RestOfPacket {
    using value_type = std::vector<std::uint8_t>;
    static constexpr std::size_t min_size = 0;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static calyra_core::SinkResult describe(calyra_core::Formatter& f, const value_type& v);
};

// A byte array moved at once behind a shared pointer.
struct Shared {
    using value_type = SharedBytes;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    // A record made in code may hold no buffer yet: that is no bytes.
    static calyra_core::SinkResult describe(calyra_core::Formatter& f, const value_type& v);
};

struct Profile {
    using value_type = calyra_core::GameProfile;
    static constexpr std::size_t min_size = 18;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct Particle {
    using value_type = calyra_entity::particle::Particle;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct NumberFormat {
    using value_type = calyra_chat::NumberFormat;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct State {
    using value_type = blocks::BlockState;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(value_type v, WriteBuf& b);
};

struct GameMode {
    using value_type = calyra_core::GameMode;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(value_type v, WriteBuf& b);
};

// A VarInt n where 0 is none and n > 0 is the value n - 1 (wrapping on u32).
struct OptionalId {
    using value_type = std::optional<std::uint32_t>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// A VarInt enum whose wire values 0..Count-1 map to themselves and every
// other value to `Fallback`.
template <class E, std::int32_t Count, E Fallback = E{}>
struct EnumOr {
    using value_type = E;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        const std::int32_t v = TRY(calyra_buf::read_varint(c));
        return v >= 0 && v < Count ? static_cast<E>(v) : Fallback;
    }
    static WriteResult write(value_type v, WriteBuf& b) {
        return calyra_buf::write_varint(static_cast<std::int32_t>(v), b), WriteResult{};
    }
};

// A field that its record's own hand-written form reads and writes together
// with the others (bits of one flags byte, a packed position): the field
// list names it for descriptions and comparison, and it has no layout of
// its own, so reading such a record field by field does not compile.
struct Packed {};

// A bit set: a VarInt count of longs, then the longs; described as the
// record BitSet { data: [words] }.
struct BitSet : List<U64> {
    static calyra_core::SinkResult describe(calyra_core::Formatter& f, const value_type& v);
};

// Checks that a fixed block of n bytes is all there before any of it is
// taken, so a cut body fails with the end of data and takes nothing.
[[gnu::cold]] BufReadError cut_block(Cursor& c);
inline BufResult<void> need(Cursor& c, std::size_t n) {
    if (c.remaining() < n) [[unlikely]]
        return tl::unexpected(cut_block(c));
    return {};
}

}  // namespace form
}  // namespace calyra_protocol
