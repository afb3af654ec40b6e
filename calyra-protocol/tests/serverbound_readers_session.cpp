// The readers of chat, commands, settings and the connection's packets.

#include "calyra-protocol/tests/serverbound_readers.hpp"

namespace calyra_protocol::testing {

using namespace serverbound::game;

// Sets the table slots for the packet types in the list below and leaves the other slots alone.
// The round-trip test fails on a null slot, so a new packet type has to appear in this list or in
// one of the other three fillers.
void add_session_readers(CaseReaders& readers) {
    // Only the game namespace is opened above, so the records declared outside it carry the
    // serverbound:: prefix.
    add_case_readers<ServerboundChangeDifficulty, ServerboundChangeGameMode, ServerboundChatAck,
                     ServerboundChatCommand, ServerboundChatCommandSigned, ServerboundChat,
                     ServerboundChatSessionUpdate, ServerboundChunkBatchReceived,
                     ServerboundClientCommand, ServerboundClientInformation,
                     ServerboundCommandSuggestion, ServerboundConfigurationAcknowledged,
                     serverbound::ServerboundCookieResponse, serverbound::ServerboundCustomPayload,
                     ServerboundDebugSubscriptionRequest, serverbound::ServerboundKeepAlive,
                     ServerboundLockDifficulty, ServerboundPingRequest,
                     serverbound::ServerboundPong, serverbound::ServerboundResourcePack,
                     ServerboundSetGameRule, serverbound::ServerboundCustomClickAction>(readers);
}

}  // namespace calyra_protocol::testing
