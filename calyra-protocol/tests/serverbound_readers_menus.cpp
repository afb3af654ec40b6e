// The readers of menus, containers, recipes, books and trades.

#include "calyra-protocol/tests/serverbound_readers.hpp"

namespace calyra_protocol::testing {

using namespace serverbound::game;

// A record added to this group needs its type in the list, or its slot is not set here. Naming a
// type twice would just store the same reader again.
void add_menu_readers(CaseReaders& readers) {
    add_case_readers<
        ServerboundBundleItemSelected, ServerboundContainerButtonClick, ServerboundContainerClick,
        ServerboundContainerClose, ServerboundContainerSlotStateChanged, ServerboundEditBook,
        ServerboundPlaceRecipe, ServerboundRecipeBookChangeSettings,
        ServerboundRecipeBookSeenRecipe, ServerboundRenameItem, ServerboundSeenAdvancements,
        ServerboundSelectTrade, ServerboundSetBeacon, ServerboundSetCreativeModeSlot>(readers);
}

}  // namespace calyra_protocol::testing
