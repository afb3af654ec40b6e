/*
 * Holds three constant tables, one each for the game, configuration and login states, that tell
 * what becomes of a received packet and how it is logged. Nothing here runs a handler or writes a
 * log line: a caller takes the span for its current state, indexes it with the packet id and acts
 * on the row it finds. A row does not store its id, so its position is its only key and the order
 * of the rows has to follow the protocol's numbering exactly. The tables never change at run time,
 * so the accessors share no mutable state and can be called in any order.
 */
#include "calyra-client/dispatch.hpp"

namespace calyra_client::dispatch {

namespace {

using platform::log::Level;

// The trailing numbers are only labels for the reader; the compiler does not compare them with the
// positions. Leaving out one row before 44 would make id 44 pick the chunk line of row 45, which
// also has two placeholders, so the formatting would not reveal the shift. An empty line does not
// mean that a packet is ignored: rows 83 and 101 are both silent, yet 83 is dropped and 101 is
// handled. Neighbours can differ too, as 54 and 56 are handled while 55 between them is dropped.
// Disconnect, row 32, is the one row logged as a warning.
constexpr std::array<Row, 141> kGame{{
    {Route::Dropped, Level::Debug, ""},                               // 0 BundleDelimiter
    {Route::Handled, Level::Debug, "Got add entity packet {}"},       // 1 AddEntity
    {Route::Logged, Level::Debug, "Got animate packet {}"},           // 2 Animate
    {Route::Dropped, Level::Debug, ""},                               // 3 AwardStats
    {Route::Handled, Level::Debug, ""},                               // 4 BlockChangedAck
    {Route::Dropped, Level::Debug, ""},                               // 5 BlockDestruction
    {Route::Dropped, Level::Debug, ""},                               // 6 BlockEntityData
    {Route::Logged, Level::Debug, "Got block event packet {}"},       // 7 BlockEvent
    {Route::Handled, Level::Debug, "Got block update packet {}"},     // 8 BlockUpdate
    {Route::Dropped, Level::Debug, ""},                               // 9 BossEvent
    {Route::Logged, Level::Debug, "Got difficulty packet {}"},        // 10 ChangeDifficulty
    {Route::Handled, Level::Debug, "Got chunk batch finished {}"},    // 11 ChunkBatchFinished
    {Route::Handled, Level::Debug, "Got chunk batch start"},          // 12 ChunkBatchStart
    {Route::Dropped, Level::Debug, ""},                               // 13 ChunksBiomes
    {Route::Dropped, Level::Debug, ""},                               // 14 ClearTitles
    {Route::Dropped, Level::Debug, ""},                               // 15 CommandSuggestions
    {Route::Logged, Level::Debug, "Got declare commands packet"},     // 16 Commands
    {Route::Handled, Level::Debug, "Got container close packet {}"},  // 17 ContainerClose
    {Route::Handled, Level::Debug,
     "Got container set content packet {}"},                             // 18 ContainerSetContent
    {Route::Logged, Level::Debug, "Got container set data packet {}"},   // 19 ContainerSetData
    {Route::Handled, Level::Debug, "Got container set slot packet {}"},  // 20 ContainerSetSlot
    {Route::Handled, Level::Debug, "Got cookie request packet {}"},      // 21 CookieRequest
    {Route::Dropped, Level::Debug, ""},                                  // 22 Cooldown
    {Route::Dropped, Level::Debug, ""},                                  // 23 CustomChatCompletions
    {Route::Logged, Level::Debug, "Got custom payload packet {}"},       // 24 CustomPayload
    {Route::Dropped, Level::Debug, ""},                                  // 25 DamageEvent
    {Route::Logged, Level::Debug, "Got debug block value packet {}"},    // 26 DebugBlockValue
    {Route::Logged, Level::Debug, "Got debug chunk value packet {}"},    // 27 DebugChunkValue
    {Route::Logged, Level::Debug, "Got debug entity value packet {}"},   // 28 DebugEntityValue
    {Route::Logged, Level::Debug, "Got debug event packet {}"},          // 29 DebugEvent
    {Route::Dropped, Level::Debug, ""},                                  // 30 DebugSample
    {Route::Dropped, Level::Debug, ""},                                  // 31 DeleteChat
    {Route::Handled, Level::Warn, "Got disconnect packet {}"},           // 32 Disconnect
    {Route::Handled, Level::Debug, "Got disguised chat packet {}"},      // 33 DisguisedChat
    {Route::Dropped, Level::Debug, ""},                                  // 34 EntityEvent
    {Route::Handled, Level::Debug, ""},                                  // 35 EntityPositionSync
    {Route::Handled, Level::Debug, "Got explode packet {}"},             // 36 Explode
    {Route::Handled, Level::Debug, "Got forget level chunk packet {}"},  // 37 ForgetLevelChunk
    {Route::Handled, Level::Debug, "Got game event packet {}"},          // 38 GameEvent
    {Route::Logged, Level::Debug, "Got game rule values packet {}"},     // 39 GameRuleValues
    {Route::Logged, Level::Debug,
     "Got game test highlight pos packet {}"},                            // 40 GameTestHighlightPos
    {Route::Dropped, Level::Debug, ""},                                   // 41 MountScreenOpen
    {Route::Dropped, Level::Debug, ""},                                   // 42 HurtAnimation
    {Route::Logged, Level::Debug, "Got initialize border packet {}"},     // 43 InitializeBorder
    {Route::Handled, Level::Debug, "Got keep alive packet {} for {}"},    // 44 KeepAlive
    {Route::Handled, Level::Debug, "Got chunk with light packet {} {}"},  // 45 LevelChunkWithLight
    {Route::Logged, Level::Debug, "Got level event packet {}"},           // 46 LevelEvent
    {Route::Logged, Level::Debug, "Got level particles packet {}"},       // 47 LevelParticles
    {Route::Dropped, Level::Debug, ""},                                   // 48 LightUpdate
    {Route::Handled, Level::Debug, "Got login packet"},                   // 49 Login
    {Route::Logged, Level::Debug,
     "Got low disk space warning packet {}"},                           // 50 LowDiskSpaceWarning
    {Route::Dropped, Level::Debug, ""},                                 // 51 MapItemData
    {Route::Dropped, Level::Debug, ""},                                 // 52 MerchantOffers
    {Route::Handled, Level::Debug, ""},                                 // 53 MoveEntityPos
    {Route::Handled, Level::Debug, ""},                                 // 54 MoveEntityPosRot
    {Route::Dropped, Level::Debug, ""},                                 // 55 MoveMinecartAlongTrack
    {Route::Handled, Level::Debug, ""},                                 // 56 MoveEntityRot
    {Route::Dropped, Level::Debug, ""},                                 // 57 MoveVehicle
    {Route::Dropped, Level::Debug, ""},                                 // 58 OpenBook
    {Route::Handled, Level::Debug, "Got open screen packet {}"},        // 59 OpenScreen
    {Route::Dropped, Level::Debug, ""},                                 // 60 OpenSignEditor
    {Route::Handled, Level::Debug, "Got ping packet {}"},               // 61 Ping
    {Route::Dropped, Level::Debug, ""},                                 // 62 PongResponse
    {Route::Dropped, Level::Debug, ""},                                 // 63 PlaceGhostRecipe
    {Route::Handled, Level::Debug, "Got player abilities packet {}"},   // 64 PlayerAbilities
    {Route::Handled, Level::Debug, "Got player chat packet {}"},        // 65 PlayerChat
    {Route::Dropped, Level::Debug, ""},                                 // 66 PlayerCombatEnd
    {Route::Dropped, Level::Debug, ""},                                 // 67 PlayerCombatEnter
    {Route::Handled, Level::Debug, "Got player kill packet {}"},        // 68 PlayerCombatKill
    {Route::Handled, Level::Debug, ""},                                 // 69 PlayerInfoRemove
    {Route::Handled, Level::Debug, "Got player info packet {}"},        // 70 PlayerInfoUpdate
    {Route::Dropped, Level::Debug, ""},                                 // 71 PlayerLookAt
    {Route::Handled, Level::Debug, "Got player position packet {}"},    // 72 PlayerPosition
    {Route::Dropped, Level::Debug, ""},                                 // 73 PlayerRotation
    {Route::Dropped, Level::Debug, ""},                                 // 74 RecipeBookAdd
    {Route::Dropped, Level::Debug, ""},                                 // 75 RecipeBookRemove
    {Route::Dropped, Level::Debug, ""},                                 // 76 RecipeBookSettings
    {Route::Handled, Level::Debug, "Got remove entities packet {}"},    // 77 RemoveEntities
    {Route::Handled, Level::Debug, "Got remove mob effect packet {}"},  // 78 RemoveMobEffect
    {Route::Dropped, Level::Debug, ""},                                 // 79 ResetScore
    {Route::Dropped, Level::Debug, ""},                                 // 80 ResourcePackPop
    {Route::Handled, Level::Debug, "Got resource pack packet {}"},      // 81 ResourcePackPush
    {Route::Handled, Level::Debug, "Got respawn packet {}"},            // 82 Respawn
    {Route::Dropped, Level::Debug, ""},                                 // 83 RotateHead
    {Route::Handled, Level::Debug,
     "Got section blocks update packet {}"},                     // 84 SectionBlocksUpdate
    {Route::Dropped, Level::Debug, ""},                          // 85 SelectAdvancementsTab
    {Route::Logged, Level::Debug, "Got server data packet {}"},  // 86 ServerData
    {Route::Dropped, Level::Debug, ""},                          // 87 SetActionBarText
    {Route::Dropped, Level::Debug, ""},                          // 88 SetBorderCenter
    {Route::Dropped, Level::Debug, ""},                          // 89 SetBorderLerpSize
    {Route::Dropped, Level::Debug, ""},                          // 90 SetBorderSize
    {Route::Dropped, Level::Debug, ""},                          // 91 SetBorderWarningDelay
    {Route::Dropped, Level::Debug, ""},                          // 92 SetBorderWarningDistance
    {Route::Dropped, Level::Debug, ""},                          // 93 SetCamera
    {Route::Handled, Level::Debug, "Got chunk cache center packet {}"},  // 94 SetChunkCacheCenter
    {Route::Logged, Level::Debug,
     "Got set chunk cache radius packet {}"},                        // 95 SetChunkCacheRadius
    {Route::Logged, Level::Debug, "Got set cursor item packet {}"},  // 96 SetCursorItem
    {Route::Logged, Level::Debug,
     "Got set default spawn position packet {}"},                      // 97 SetDefaultSpawnPosition
    {Route::Dropped, Level::Debug, ""},                                // 98 SetDisplayObjective
    {Route::Handled, Level::Debug, ""},                                // 99 SetEntityData
    {Route::Logged, Level::Debug, "Got set entity link packet {}"},    // 100 SetEntityLink
    {Route::Handled, Level::Debug, ""},                                // 101 SetEntityMotion
    {Route::Logged, Level::Debug, "Got set equipment packet {}"},      // 102 SetEquipment
    {Route::Handled, Level::Debug, "Got set experience packet {}"},    // 103 SetExperience
    {Route::Handled, Level::Debug, "Got set health packet {}"},        // 104 SetHealth
    {Route::Handled, Level::Debug, "Got set held slot packet {}"},     // 105 SetHeldSlot
    {Route::Dropped, Level::Debug, ""},                                // 106 SetObjective
    {Route::Dropped, Level::Debug, ""},                                // 107 SetPassengers
    {Route::Dropped, Level::Debug, ""},                                // 108 SetPlayerInventory
    {Route::Logged, Level::Debug, "Got set player team packet {}"},    // 109 SetPlayerTeam
    {Route::Dropped, Level::Debug, ""},                                // 110 SetScore
    {Route::Dropped, Level::Debug, ""},                                // 111 SetSimulationDistance
    {Route::Dropped, Level::Debug, ""},                                // 112 SetSubtitleText
    {Route::Dropped, Level::Debug, ""},                                // 113 SetTime
    {Route::Dropped, Level::Debug, ""},                                // 114 SetTitleText
    {Route::Dropped, Level::Debug, ""},                                // 115 SetTitlesAnimation
    {Route::Dropped, Level::Debug, ""},                                // 116 SoundEntity
    {Route::Dropped, Level::Debug, ""},                                // 117 Sound
    {Route::Handled, Level::Debug, "Got start configuration packet"},  // 118 StartConfiguration
    {Route::Dropped, Level::Debug, ""},                                // 119 StopSound
    {Route::Handled, Level::Debug, "Got store cookie packet {}"},      // 120 StoreCookie
    {Route::Handled, Level::Debug, "Got system chat packet {}"},       // 121 SystemChat
    {Route::Dropped, Level::Debug, ""},                                // 122 TabList
    {Route::Dropped, Level::Debug, ""},                                // 123 TagQuery
    {Route::Dropped, Level::Debug, ""},                                // 124 TakeItemEntity
    {Route::Handled, Level::Debug, "Got teleport entity packet {}"},   // 125 TeleportEntity
    {Route::Dropped, Level::Debug, ""},  // 126 TestInstanceBlockStatus
    {Route::Dropped, Level::Debug, ""},  // 127 TickingState
    {Route::Dropped, Level::Debug, ""},  // 128 TickingStep
    {Route::Dropped, Level::Debug, ""},  // 129 Transfer
    {Route::Logged, Level::Debug, "Got update advancements packet {}"},  // 130 UpdateAdvancements
    {Route::Handled, Level::Debug, "Got update attributes packet {}"},   // 131 UpdateAttributes
    {Route::Handled, Level::Debug, "Got update mob effect packet {}"},   // 132 UpdateMobEffect
    {Route::Logged, Level::Debug, "Got update recipes packet"},          // 133 UpdateRecipes
    {Route::Logged, Level::Debug, "Got update tags packet"},             // 134 UpdateTags
    {Route::Dropped, Level::Debug, ""},                                  // 135 ProjectilePower
    {Route::Dropped, Level::Debug, ""},                                  // 136 CustomReportDetails
    {Route::Dropped, Level::Debug, ""},                                  // 137 ServerLinks
    {Route::Dropped, Level::Debug, ""},                                  // 138 Waypoint
    {Route::Logged, Level::Debug, "Got clear dialog packet {}"},         // 139 ClearDialog
    {Route::Logged, Level::Debug, "Got show dialog packet {}"},          // 140 ShowDialog
}};

// These rows carry no id labels, so count from zero when changing one: cookie request is 0,
// disconnect 2, keep alive 4, select known packs 14 and code of conduct 19. Row 7 is handled
// without a log line, so its text gives no hint of its place. No row is dropped here, and some
// packets are routed differently than in the game state: resource pack pop, transfer, custom
// report details and server links are logged here but dropped there. The keep alive line takes two
// values, while the lines for FinishConfiguration and update tags take none.
constexpr std::array<Row, 20> kConfig{{
    {Route::Handled, Level::Debug, "Got cookie request packet {}"},
    {Route::Logged, Level::Debug, "Got custom payload packet {}"},
    {Route::Handled, Level::Warn, "Got disconnect packet {}"},
    {Route::Handled, Level::Debug, "got FinishConfiguration packet"},
    {Route::Handled, Level::Debug, "Got keep alive packet (in configuration) {} for {}"},
    {Route::Handled, Level::Debug, "Got ping packet (in configuration) {}"},
    {Route::Logged, Level::Debug, "Got reset chat packet {}"},
    {Route::Handled, Level::Debug, ""},
    {Route::Logged, Level::Debug, "Got resource pack pop packet {}"},
    {Route::Handled, Level::Debug, "Got resource pack push packet {}"},
    {Route::Handled, Level::Debug, "Got store cookie packet {}"},
    {Route::Logged, Level::Debug, "Got transfer packet {}"},
    {Route::Logged, Level::Debug, "Got update enabled features packet {}"},
    {Route::Logged, Level::Debug, "Got update tags packet"},
    {Route::Handled, Level::Debug, "Got select known packs packet {}"},
    {Route::Logged, Level::Debug, "Got custom report details packet {}"},
    {Route::Logged, Level::Debug, "Got server links packet {}"},
    {Route::Logged, Level::Debug, "Got clear dialog packet {}"},
    {Route::Logged, Level::Debug, "Got show dialog packet {}"},
    {Route::Logged, Level::Debug, "Got code of conduct packet {}"},
}};

// Every login packet reaches a handler, and each line has exactly one placeholder. The ids are
// again positions from zero: disconnect 0, encryption request 1, profile 2, compression request 3,
// custom query 4 and cookie request 5. The same kind of packet has another id in another state, so
// a row must be looked up in the table of the state in which the packet arrived: a cookie request
// is 5 here, 0 in the configuration table and 21 in the game table. Disconnect is logged at debug
// level here, unlike in the other two states.
constexpr std::array<Row, 6> kLogin{{
    {Route::Handled, Level::Debug, "Got disconnect {}"},
    {Route::Handled, Level::Debug, "Got encryption request {}"},
    {Route::Handled, Level::Debug,
     "Got profile {}. login is finished and we're now switching to the config state"},
    {Route::Handled, Level::Debug, "Got compression request {}"},
    {Route::Handled, Level::Debug, "Got custom query {}"},
    {Route::Handled, Level::Debug, "Got cookie request packet {}"},
}};

}  // namespace

// The span points straight into the constant table, which has static storage, so a caller may keep
// it, or a reference to one of its rows, for the whole run of the program without owning or
// copying anything. The same holds for the log texts, which are views of string literals. Valid
// ids are 0 to 140. Indexing a span does not have to check its bounds, so an id that comes from
// the network has to be compared with the size first. Id 44, for example, yields a handled row at
// debug level whose line expects two values.
std::span<const Row, 141> game_rows() {
    return kGame;
}
// The row count is part of the type in three places: the table, this return type and the
// declaration in the header. They have to change together, as a fixed-size span does not convert
// from an array of another length, and the definition must match its declaration. The compiler
// does not notice too few rows, though. If the count were raised to 21 without a new row, the last
// one would be filled with zero values: Route::Handled, since that enumerator comes first, and an
// empty line. Too many rows, in contrast, do not compile.
std::span<const Row, 20> config_rows() {
    return kConfig;
}
// Valid ids are 0 to 5, a much smaller range than in the other states, so an id that is in range
// for the game table can lie past the end of this one. A caller that switches state has to switch
// tables at the same moment. Id 2 shows why: here it is the profile packet that ends the login, in
// the configuration table it is a disconnect, and in the game table it is an animate packet that
// is only logged.
std::span<const Row, 6> login_rows() {
    return kLogin;
}

}  // namespace calyra_client::dispatch
