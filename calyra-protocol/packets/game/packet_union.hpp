#pragma once
// The game state's union of packets from the server and its decoder, with
// the records named but not defined: the files that only move, look up or
// dispatch packets by id do not pay for the records' layouts. Include
// packet.hpp (or the one record header) to build or read a record.

#include "calyra-buf/cursor.hpp"
#include "calyra-core/describe.hpp"
#include "calyra-protocol/packets/game/list.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace calyra_protocol::packets::common {
struct ClientboundCookieRequest;
struct ClientboundCustomPayload;
struct ClientboundDisconnect;
struct ClientboundKeepAlive;
struct ClientboundPing;
struct ClientboundResourcePackPop;
struct ClientboundResourcePackPush;
struct ClientboundStoreCookie;
struct ClientboundTransfer;
struct ClientboundUpdateTags;
struct ClientboundCustomReportDetails;
struct ClientboundServerLinks;
struct ClientboundClearDialog;
}  // namespace calyra_protocol::packets::common

namespace calyra_protocol::packets::game {

using common::ClientboundClearDialog;
using common::ClientboundCookieRequest;
using common::ClientboundCustomPayload;
using common::ClientboundCustomReportDetails;
using common::ClientboundDisconnect;
using common::ClientboundKeepAlive;
using common::ClientboundPing;
using common::ClientboundResourcePackPop;
using common::ClientboundResourcePackPush;
using common::ClientboundServerLinks;
using common::ClientboundStoreCookie;
using common::ClientboundTransfer;
using common::ClientboundUpdateTags;

struct ClientboundBundleDelimiter;
struct ClientboundAddEntity;
struct ClientboundAnimate;
struct ClientboundAwardStats;
struct ClientboundBlockChangedAck;
struct ClientboundBlockDestruction;
struct ClientboundBlockEntityData;
struct ClientboundBlockEvent;
struct ClientboundBlockUpdate;
struct ClientboundBossEvent;
struct ClientboundChangeDifficulty;
struct ClientboundChunkBatchFinished;
struct ClientboundChunkBatchStart;
struct ClientboundChunksBiomes;
struct ClientboundClearTitles;
struct ClientboundCommandSuggestions;
struct ClientboundCommands;
struct ClientboundContainerClose;
struct ClientboundContainerSetContent;
struct ClientboundContainerSetData;
struct ClientboundContainerSetSlot;
struct ClientboundCooldown;
struct ClientboundCustomChatCompletions;
struct ClientboundDamageEvent;
struct ClientboundDebugBlockValue;
struct ClientboundDebugChunkValue;
struct ClientboundDebugEntityValue;
struct ClientboundDebugEvent;
struct ClientboundDebugSample;
struct ClientboundDeleteChat;
struct ClientboundDisguisedChat;
struct ClientboundEntityEvent;
struct ClientboundEntityPositionSync;
struct ClientboundExplode;
struct ClientboundForgetLevelChunk;
struct ClientboundGameEvent;
struct ClientboundGameRuleValues;
struct ClientboundGameTestHighlightPos;
struct ClientboundMountScreenOpen;
struct ClientboundHurtAnimation;
struct ClientboundInitializeBorder;
struct ClientboundLevelChunkWithLight;
struct ClientboundLevelEvent;
struct ClientboundLevelParticles;
struct ClientboundLightUpdate;
struct ClientboundLogin;
struct ClientboundLowDiskSpaceWarning;
struct ClientboundMapItemData;
struct ClientboundMerchantOffers;
struct ClientboundMoveEntityPos;
struct ClientboundMoveEntityPosRot;
struct ClientboundMoveMinecartAlongTrack;
struct ClientboundMoveEntityRot;
struct ClientboundMoveVehicle;
struct ClientboundOpenBook;
struct ClientboundOpenScreen;
struct ClientboundOpenSignEditor;
struct ClientboundPongResponse;
struct ClientboundPlaceGhostRecipe;
struct ClientboundPlayerAbilities;
struct ClientboundPlayerChat;
struct ClientboundPlayerCombatEnd;
struct ClientboundPlayerCombatEnter;
struct ClientboundPlayerCombatKill;
struct ClientboundPlayerInfoRemove;
struct ClientboundPlayerInfoUpdate;
struct ClientboundPlayerLookAt;
struct ClientboundPlayerPosition;
struct ClientboundPlayerRotation;
struct ClientboundRecipeBookAdd;
struct ClientboundRecipeBookRemove;
struct ClientboundRecipeBookSettings;
struct ClientboundRemoveEntities;
struct ClientboundRemoveMobEffect;
struct ClientboundResetScore;
struct ClientboundRespawn;
struct ClientboundRotateHead;
struct ClientboundSectionBlocksUpdate;
struct ClientboundSelectAdvancementsTab;
struct ClientboundServerData;
struct ClientboundSetActionBarText;
struct ClientboundSetBorderCenter;
struct ClientboundSetBorderLerpSize;
struct ClientboundSetBorderSize;
struct ClientboundSetBorderWarningDelay;
struct ClientboundSetBorderWarningDistance;
struct ClientboundSetCamera;
struct ClientboundSetChunkCacheCenter;
struct ClientboundSetChunkCacheRadius;
struct ClientboundSetCursorItem;
struct ClientboundSetDefaultSpawnPosition;
struct ClientboundSetDisplayObjective;
struct ClientboundSetEntityData;
struct ClientboundSetEntityLink;
struct ClientboundSetEntityMotion;
struct ClientboundSetEquipment;
struct ClientboundSetExperience;
struct ClientboundSetHealth;
struct ClientboundSetHeldSlot;
struct ClientboundSetObjective;
struct ClientboundSetPassengers;
struct ClientboundSetPlayerInventory;
struct ClientboundSetPlayerTeam;
struct ClientboundSetScore;
struct ClientboundSetSimulationDistance;
struct ClientboundSetSubtitleText;
struct ClientboundSetTime;
struct ClientboundSetTitleText;
struct ClientboundSetTitlesAnimation;
struct ClientboundSoundEntity;
struct ClientboundSound;
struct ClientboundStartConfiguration;
struct ClientboundStopSound;
struct ClientboundSystemChat;
struct ClientboundTabList;
struct ClientboundTagQuery;
struct ClientboundTakeItemEntity;
struct ClientboundTeleportEntity;
struct ClientboundTestInstanceBlockStatus;
struct ClientboundTickingState;
struct ClientboundTickingStep;
struct ClientboundUpdateAdvancements;
struct ClientboundUpdateAttributes;
struct ClientboundUpdateMobEffect;
struct ClientboundUpdateRecipes;
struct ClientboundProjectilePower;
struct ClientboundWaypoint;
struct ClientboundShowDialog;

inline constexpr std::size_t kGamePacketCount = 141;

#define CALYRA_SNAKE_NAME(id, name, snake) snake,
#define CALYRA_CASE_NAME(id, name, snake) #name,
// The names that read errors carry, by id.
inline constexpr std::array<std::string_view, kGamePacketCount> kPacketNames{
    CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_SNAKE_NAME)};
// The union's case names, by id.
inline constexpr std::array<std::string_view, kGamePacketCount> kCaseNames{
    CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_CASE_NAME)};
#undef CALYRA_SNAKE_NAME
#undef CALYRA_CASE_NAME

template <class T>
struct GamePacketId;
#define CALYRA_GAME_PACKET_ID(id, name, snake)     \
    template <>                                    \
    struct GamePacketId<Clientbound##name> {       \
        static constexpr std::uint32_t value = id; \
    };
CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_PACKET_ID)
#undef CALYRA_GAME_PACKET_ID

template <std::uint32_t Id>
struct GameRecordOf;
#define CALYRA_GAME_RECORD_OF(id, name, snake) \
    template <>                                \
    struct GameRecordOf<id> {                  \
        using type = Clientbound##name;        \
    };
CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_RECORD_OF)
#undef CALYRA_GAME_RECORD_OF

template <class T>
concept GamePacketRecord = requires {
    GamePacketId<T>::value;
};

// One game packet: its id and its record. A tagged union over the 141
// records whose record lives on the heap, so that moving, destroying and
// comparing packets costs a table lookup instead of a 141-way variant
// instantiated in every file that handles packets.
class GameClientboundPacket {
public:
    template <GamePacketRecord T>
    GameClientboundPacket(T record)  // NOLINT(google-explicit-constructor)
        : id_(GamePacketId<T>::value), record_(new T(std::move(record))) {}
    GameClientboundPacket(GameClientboundPacket&& o) noexcept
        : id_(o.id_), record_(std::exchange(o.record_, nullptr)) {}
    GameClientboundPacket& operator=(GameClientboundPacket&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = o.id_;
            record_ = std::exchange(o.record_, nullptr);
        }
        return *this;
    }
    GameClientboundPacket(const GameClientboundPacket&) = delete;
    GameClientboundPacket& operator=(const GameClientboundPacket&) = delete;
    ~GameClientboundPacket() { reset(); }

    std::uint32_t id() const { return id_; }
    std::string_view case_name() const { return kCaseNames[id_]; }
    // The case name around the record: KeepAlive(ClientboundKeepAlive { id: 5 }).
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;

    template <GamePacketRecord T>
    const T* get_if() const {
        return record_ != nullptr && id_ == GamePacketId<T>::value ? static_cast<const T*>(record_)
                                                                   : nullptr;
    }
    template <GamePacketRecord T>
    T* get_if() {
        return record_ != nullptr && id_ == GamePacketId<T>::value ? static_cast<T*>(record_)
                                                                   : nullptr;
    }
    template <GamePacketRecord T>
    bool is() const {
        return get_if<T>() != nullptr;
    }

    // Calls f with the record, whatever its type.
    template <class F>
    decltype(auto) visit(F&& f) const {
        switch (id_) {
#define CALYRA_GAME_VISIT_CASE(id, name, snake) \
    case id:                                    \
        return f(*static_cast<const Clientbound##name*>(record_));
            CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_VISIT_CASE)
#undef CALYRA_GAME_VISIT_CASE
        }
        return f(*static_cast<const ClientboundBundleDelimiter*>(record_));
    }

    friend bool operator==(const GameClientboundPacket& a, const GameClientboundPacket& b);

private:
    friend GameClientboundPacket adopt_game_record(std::uint32_t id, void* record) noexcept;
    GameClientboundPacket(std::uint32_t id, void* record) noexcept : id_(id), record_(record) {}

    void reset() noexcept;

    std::uint32_t id_ = 0;
    void* record_ = nullptr;
};

// The packet of id `id` read from the body after the id.
tl::expected<GameClientboundPacket, PacketReadError> read_game_clientbound_packet(
    std::uint32_t id, calyra_buf::Cursor& c);

}  // namespace calyra_protocol::packets::game
