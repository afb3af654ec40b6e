#include "calyra-client/gameplay/gameplay.hpp"

#include "calyra-client/plugins/attack.hpp"
#include "calyra-client/plugins/block_update.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/metadata/apply.hpp"

namespace calyra_client::gameplay {

void insert_gameplay_state(platform::ecs::EntityCommands& entity) {
    entity.insert(plugins::movement::ClientMovementState{},
                  calyra_physics::client_movement::ClientMovementState{},
                  plugins::movement::LastSentLookDirection{},
                  plugins::interact::BlockStatePredictionHandler{},
                  plugins::block_update::QueuedServerBlockUpdates{}, plugins::mining::MineDelay{},
                  plugins::mining::MineProgress{}, plugins::mining::MineTicks{},
                  plugins::mining::MineBlockPos{}, plugins::mining::MineItem{},
                  plugins::attack::TicksSinceLastAttack{}, plugins::attack::AttackStrengthScale{});
    // The movement systems and physics read the player's own flags (sprinting,
    // pose, fall flying, swimming) before the server has sent any of them.
    calyra_entity::metadata::apply_default_metadata(entity, registries::EntityKind::Player);
}

}  // namespace calyra_client::gameplay
