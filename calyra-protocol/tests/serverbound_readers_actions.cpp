// The readers of movement and of the player's actions.

#include "calyra-protocol/tests/serverbound_readers.hpp"

namespace calyra_protocol::testing {

using namespace serverbound::game;

// Fills the slots for these records and leaves the others as they were, so a table is complete
// after the four groups have run on it. Each slot is found by the record's id, so neither the
// order of this list nor the order of the groups matters.
void add_action_readers(CaseReaders& readers) {
    add_case_readers<ServerboundAcceptTeleportation, ServerboundAttack, ServerboundClientTickEnd,
                     ServerboundInteract, ServerboundMovePlayerPos, ServerboundMovePlayerPosRot,
                     ServerboundMovePlayerRot, ServerboundMovePlayerStatusOnly,
                     ServerboundMoveVehicle, ServerboundPaddleBoat, ServerboundPickItemFromBlock,
                     ServerboundPickItemFromEntity, ServerboundPlayerAbilities,
                     ServerboundPlayerAction, ServerboundPlayerCommand, ServerboundPlayerInput,
                     ServerboundPlayerLoaded, ServerboundSetCarriedItem, ServerboundSpectatorAction,
                     ServerboundSwing, ServerboundTeleportToEntity, ServerboundUseItemOn,
                     ServerboundUseItem>(readers);
}

}  // namespace calyra_protocol::testing
