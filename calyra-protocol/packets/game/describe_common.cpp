/*
 * Expands CALYRA_GAME_RECORD_DESCRIBE once for each record listed, from BundleDelimiter to
 * ClearDialog. The macro comes from the included headers, so a change to it reaches all of these
 * records at once.
 */
#include "calyra-protocol/packets/game/describers.hpp"
#include "calyra-protocol/packets/game/unit.hpp"

namespace calyra_protocol::packets::game {

// The entries carry no semicolon, so each expansion has to be complete at namespace scope.
CALYRA_GAME_RECORD_DESCRIBE(BundleDelimiter)
CALYRA_GAME_RECORD_DESCRIBE(ChunkBatchStart)
CALYRA_GAME_RECORD_DESCRIBE(CookieRequest)
CALYRA_GAME_RECORD_DESCRIBE(CustomPayload)
CALYRA_GAME_RECORD_DESCRIBE(Disconnect)
CALYRA_GAME_RECORD_DESCRIBE(KeepAlive)
CALYRA_GAME_RECORD_DESCRIBE(LowDiskSpaceWarning)
CALYRA_GAME_RECORD_DESCRIBE(Ping)
CALYRA_GAME_RECORD_DESCRIBE(ResourcePackPop)
CALYRA_GAME_RECORD_DESCRIBE(ResourcePackPush)
CALYRA_GAME_RECORD_DESCRIBE(StoreCookie)
CALYRA_GAME_RECORD_DESCRIBE(Transfer)
CALYRA_GAME_RECORD_DESCRIBE(UpdateTags)
CALYRA_GAME_RECORD_DESCRIBE(CustomReportDetails)
CALYRA_GAME_RECORD_DESCRIBE(ServerLinks)
CALYRA_GAME_RECORD_DESCRIBE(ClearDialog)

}  // namespace calyra_protocol::packets::game
