#pragma once
// What the mining systems share, whether they take up a request or advance
// a block's destruction per tick: the held item, the target check, the
// refusals and the player-action packets.

#include "calyra-client/plugins/mining.hpp"

#include <cstdint>
#include <string_view>

namespace calyra_client::plugins::mining::mining_actions {

inline constexpr std::string_view kTarget = "calyra_client::plugins::mining";
inline constexpr std::int32_t kMineDelay = 5;
using sb::PlayerActionKind;

const ItemStack& held(const calyra_entity::inventory::Inventory& inventory);
bool same_target(const BlockPos& pos, const ItemStack& item, const MineBlockPos& mine_pos,
                 const MineItem& mine_item);
// Spectators never act; in adventure mode an empty hand or a block the world
// does not hold is refused.
bool interaction_refused(GameMode mode, const ItemStack& item,
                         const calyra_world::ChunkStore& world, const BlockPos& pos);
void send_action(Commands& commands, Entity entity, PlayerActionKind action, const BlockPos& pos,
                 Direction direction, std::uint32_t seq);
// A creative player's block goes at once: the start of its destruction,
// its finish and the swing.
void destroy_at_once(Commands& commands, Entity entity, const BlockPos& pos, Direction direction,
                     std::uint32_t seq);

}  // namespace calyra_client::plugins::mining::mining_actions
