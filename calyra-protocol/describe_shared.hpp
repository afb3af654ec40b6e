#pragma once
// Descriptions of values from the libraries below the packets that their own
// libraries describe in another way (item stacks through their describer,
// block states by a free function) or not at all, so that every packet
// record that holds them describes from its field list.

#include "blocks/block_state.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-core/describe.hpp"
#include "calyra-core/describe_nbt.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/shape.hpp"
#include "calyra-core/sound_reference.hpp"
#include "calyra-inventory/item_stack.hpp"

namespace calyra_inventory {
struct TypedDataComponent;
}  // namespace calyra_inventory

namespace calyra_core {

template <>
struct Describe<blocks::BlockState> {
    static SinkResult write(Formatter& f, blocks::BlockState v) { return blocks::describe(v, f); }
};
template <>
struct Describe<calyra_inventory::ItemStack> {
    static SinkResult write(Formatter& f, const calyra_inventory::ItemStack& v);
};
template <>
struct Describe<calyra_inventory::TypedDataComponent> {
    static SinkResult write(Formatter& f, const calyra_inventory::TypedDataComponent& v);
};
template <>
struct Describe<Vec3> {
    static SinkResult write(Formatter& f, const Vec3& v);
};
template <>
struct Describe<PackedVec3> {
    static SinkResult write(Formatter& f, const PackedVec3& v);
};
template <>
struct Describe<Direction> {
    static SinkResult write(Formatter& f, Direction v);
};
template <>
struct Describe<calyra_chat::FormattingCode> {
    static SinkResult write(Formatter& f, calyra_chat::FormattingCode v);
};
template <>
struct Describe<GameMode> {
    static SinkResult write(Formatter& f, GameMode v);
};
template <>
struct Describe<MinecraftEntityId> {
    static SinkResult write(Formatter& f, MinecraftEntityId v) {
        return describe_tuple1(f, "MinecraftEntityId", v.id);
    }
};
template <>
struct Describe<SoundEventHolder> {
    static SinkResult write(Formatter& f, const SoundEventHolder& v);
};

}  // namespace calyra_core
