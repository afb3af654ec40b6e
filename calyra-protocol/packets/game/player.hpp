/*
 * Describes packets as plain structs whose static fields function pairs each member with its wire
 * form. The order of calls in fields is the byte order, and one list serves both reading and
 * writing. Values that need packing or checking, such as several flags in one byte, have a small
 * form with its own read and write instead. Login and respawn embed the same spawn information,
 * whose dimension type is just a number until resolve_dimension_type looks it up in the received
 * registries.
 */
#pragma once
// The local player: joining the game, respawning, teleports, abilities and
// status; and the connection's upkeep and the server's own data.

#include "calyra-core/registry_holder_fwd.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/world.hpp"

#include <string_view>

namespace calyra_protocol::packets::game {

using namespace calyra_protocol::form;

// An index into the dimension_type registry the server sent.
struct DimensionKind {
    static constexpr std::string_view record_name = "DimensionKind";
    std::uint32_t id = 0;
    // The type of self is deduced, so the same list works on a const record when writing and on a
    // mutable one when reading.
    static void fields(auto& self, auto& v) { v(VarIntU32{}, "id", self.id); }
    bool operator==(const DimensionKind&) const = default;
};
// Carries the bare id and checks it against no registry: an id without an entry decodes normally
// and is noticed when resolve_dimension_type looks it up.
struct DimensionKindForm {
    using value_type = DimensionKind;
    // The fewest bytes a value can take: ids up to 127 fit in one varint byte, 128 already needs
    // two.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        return DimensionKind{TRY(calyra_buf::read_varint_u32(c))};
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        // The comma drops what the varint writer returns and gives back an empty, successful
        // result.
        return calyra_buf::write_varint_u32(v.id, b), WriteResult{};
    }
};

// A byte: -1 none, 0 to 3 a game mode; anything else is refused.
struct PreviousGameMode {
    using value_type = std::optional<calyra_core::GameMode>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// The part that login and respawn have in common. Both embed it as a record, so a change to its
// field list moves the bytes of both packets.
struct CommonPlayerSpawnInfo {
    static constexpr std::string_view record_name = "CommonPlayerSpawnInfo";
    DimensionKind dimension_type;
    Identifier dimension;
    std::int64_t seed = 0;
    // Unqualified, GameMode and GlobalPos name wire forms in this header, so the value types need
    // calyra_core:: in front.
    calyra_core::GameMode game_type{};
    std::optional<calyra_core::GameMode> previous_game_type;
    bool is_debug = false, is_flat = false;
    std::optional<calyra_core::GlobalPos> last_death_location;
    std::int32_t portal_cooldown = 0, sea_level = 0;
    static void fields(auto& self, auto& v) {
        v(DimensionKindForm{}, "dimension_type", self.dimension_type);
        v(Ident{}, "dimension", self.dimension);
        v(I64{}, "seed", self.seed);
        v(GameMode{}, "game_type", self.game_type);
        // Absence is a value of the byte itself, so this form yields the optional directly and is
        // not wrapped in Optional, unlike last_death_location below.
        v(PreviousGameMode{}, "previous_game_type", self.previous_game_type);
        v(Bool{}, "is_debug", self.is_debug);
        v(Bool{}, "is_flat", self.is_flat);
        v(Optional<GlobalPos>{}, "last_death_location", self.last_death_location);
        v(VarInt{}, "portal_cooldown", self.portal_cooldown);
        v(VarInt{}, "sea_level", self.sea_level);
    }
    bool operator==(const CommonPlayerSpawnInfo&) const = default;
};

// The received dimension type of the spawn information, or none (logged).
const calyra_core::DimensionKindElement* resolve_dimension_type(
    const CommonPlayerSpawnInfo& common, const calyra_core::RegistryHolder& holder);

struct ClientboundLogin {
    static constexpr std::string_view record_name = "ClientboundLogin";
    std::int32_t player_id = 0;
    bool hardcore = false;
    std::vector<Identifier> levels;
    std::int32_t max_players = 0, chunk_radius = 0, simulation_distance = 0;
    bool reduced_debug_info = false, show_death_screen = false, do_limited_crafting = false;
    CommonPlayerSpawnInfo common;
    bool online_mode = false, enforces_secure_chat = false;
    static void fields(auto& self, auto& v) {
        // The id uses the I32 form here but VarInt in ClientboundPlayerCombatKill, so the two
        // lines are not interchangeable.
        v(I32{}, "player_id", self.player_id);
        v(Bool{}, "hardcore", self.hardcore);
        v(List<Ident>{}, "levels", self.levels);
        v(VarInt{}, "max_players", self.max_players);
        v(VarInt{}, "chunk_radius", self.chunk_radius);
        v(VarInt{}, "simulation_distance", self.simulation_distance);
        v(Bool{}, "reduced_debug_info", self.reduced_debug_info);
        v(Bool{}, "show_death_screen", self.show_death_screen);
        v(Bool{}, "do_limited_crafting", self.do_limited_crafting);
        // The spawn information sits inside the packet, not at its end: a wrong form in its list
        // would also misplace the two flags that follow.
        v(Record<CommonPlayerSpawnInfo>{}, "common", self.common);
        v(Bool{}, "online_mode", self.online_mode);
        v(Bool{}, "enforces_secure_chat", self.enforces_secure_chat);
    }
    bool operator==(const ClientboundLogin&) const = default;
};

// A bare login body, as the proxy's tap reads it.
inline BufResult<ClientboundLogin> read_clientbound_login(Cursor& c) {
    // The field list holds no packet id, so the cursor must already stand behind it.
    return calyra_buf::read_fields<ClientboundLogin>(c);
}

struct ClientboundRespawn {
    static constexpr std::string_view record_name = "ClientboundRespawn";
    CommonPlayerSpawnInfo common;
    // Kept as the raw byte: no bit is interpreted or refused here, so unknown bits survive a read
    // followed by a write.
    std::uint8_t data_to_keep = 0;
    static void fields(auto& self, auto& v) {
        v(Record<CommonPlayerSpawnInfo>{}, "common", self.common);
        v(U8{}, "data_to_keep", self.data_to_keep);
    }
    bool operator==(const ClientboundRespawn&) const = default;
};

struct ClientboundPlayerPosition {
    static constexpr std::string_view record_name = "ClientboundPlayerPosition";
    std::int32_t id = 0;
    PositionMoveRotation change;
    RelativeMovements relative;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(Record<PositionMoveRotation>{}, "change", self.change);
        v(RelativeFlags{}, "relative", self.relative);
    }
    bool operator==(const ClientboundPlayerPosition&) const = default;
};

// The members stand in bit order, and PlayerAbilitiesFlagsForm::read fills them by position.
// Reordering them would swap flags without a compile error, as all four are bool.
struct PlayerAbilitiesFlags {
    static constexpr std::string_view record_name = "PlayerAbilitiesFlags";
    bool invulnerable = false, flying = false, can_fly = false, instant_break = false;
    // Bits 0 to 3 of one byte (PlayerAbilitiesFlagsForm).
    static void fields(auto& self, auto& v) {
        // These four have no bytes of their own, so the record has to travel through
        // PlayerAbilitiesFlagsForm, as ClientboundPlayerAbilities does, and not as a Record.
        v(Packed{}, "invulnerable", self.invulnerable);
        v(Packed{}, "flying", self.flying);
        v(Packed{}, "can_fly", self.can_fly);
        v(Packed{}, "instant_break", self.instant_break);
    }
    bool operator==(const PlayerAbilitiesFlags&) const = default;
};
struct PlayerAbilitiesFlagsForm {
    using value_type = PlayerAbilitiesFlags;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        const std::uint8_t f = TRY(calyra_buf::read_u8(c));
        // Bits 4 to 7 are ignored: 0x15 sets invulnerable (1) and can_fly (4), and its bit 4 is
        // lost, so writing the result gives 0x05.
        return PlayerAbilitiesFlags{(f & 1) != 0, (f & 2) != 0, (f & 4) != 0, (f & 8) != 0};
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        // Each flag contributes its own bit, so flying with can_fly gives 2 | 4 = 6; the upper
        // four bits go out as zero. The bit operations work in int, hence the cast back to a byte.
        calyra_buf::write_u8(
            static_cast<std::uint8_t>((v.invulnerable ? 1 : 0) | (v.flying ? 2 : 0) |
                                      (v.can_fly ? 4 : 0) | (v.instant_break ? 8 : 0)),
            b);
        return {};
    }
};

struct ClientboundPlayerAbilities {
    static constexpr std::string_view record_name = "ClientboundPlayerAbilities";
    PlayerAbilitiesFlags flags;
    float flying_speed = 0, walking_speed = 0;
    static void fields(auto& self, auto& v) {
        v(PlayerAbilitiesFlagsForm{}, "flags", self.flags);
        v(F32{}, "flying_speed", self.flying_speed);
        v(F32{}, "walking_speed", self.walking_speed);
    }
    // The defaulted comparison compares floats by value, so a record whose speed is NaN is unequal
    // even to itself.
    bool operator==(const ClientboundPlayerAbilities&) const = default;
};

struct ClientboundSetHealth {
    static constexpr std::string_view record_name = "ClientboundSetHealth";
    float health = 0;
    std::int32_t food = 0;
    float saturation = 0;
    static void fields(auto& self, auto& v) {
        v(F32{}, "health", self.health);
        // A varint between two floats: saturation has no fixed offset, since food takes one byte
        // up to 127 and more beyond that.
        v(VarInt{}, "food", self.food);
        v(F32{}, "saturation", self.saturation);
    }
    bool operator==(const ClientboundSetHealth&) const = default;
};

struct ClientboundSetExperience {
    static constexpr std::string_view record_name = "ClientboundSetExperience";
    float experience_progress = 0;
    std::int32_t experience_level = 0, total_experience = 0;
    static void fields(auto& self, auto& v) {
        v(F32{}, "experience_progress", self.experience_progress);
        v(VarInt{}, "experience_level", self.experience_level);
        v(VarInt{}, "total_experience", self.total_experience);
    }
    bool operator==(const ClientboundSetExperience&) const = default;
};

// For records with a single varint the macro takes the record's name and the member's name in
// place of a written-out struct.
CALYRA_ONE_VARINT_RECORD(ClientboundSetHeldSlot, slot);
CALYRA_ONE_VARINT_RECORD(ClientboundPlayerCombatEnd, duration);
// Has no fields, so its arrival is the whole message.
CALYRA_UNIT_RECORD(ClientboundPlayerCombatEnter);

struct ClientboundSetDefaultSpawnPosition {
    static constexpr std::string_view record_name = "ClientboundSetDefaultSpawnPosition";
    calyra_core::GlobalPos global_pos;
    float yaw = 0, pitch = 0;
    static void fields(auto& self, auto& v) {
        v(GlobalPos{}, "global_pos", self.global_pos);
        v(F32{}, "yaw", self.yaw);
        v(F32{}, "pitch", self.pitch);
    }
    bool operator==(const ClientboundSetDefaultSpawnPosition&) const = default;
};

// The enumerators' order is the wire value, 0 to 3, and the names listed below must follow it.
// Inserting one in the middle would change what received bytes mean, and a fifth would not fit the
// two bits DifficultyForm keeps.
enum class Difficulty : std::uint8_t { Peaceful, Easy, Normal, Hard };
CALYRA_DESCRIBE_NAMES(Difficulty, "Peaceful", "Easy", "Normal", "Hard")
// One byte whose low two bits are the difficulty.
struct DifficultyForm {
    using value_type = Difficulty;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        // The mask brings any byte into the range of the enumerators, so the cast needs no check:
        // 6 & 3 = 2 gives Normal. Unlike PreviousGameMode, this read refuses no value and fails
        // just when the byte cannot be read.
        return static_cast<Difficulty>(TRY(calyra_buf::read_u8(c)) & 3);
    }
    static WriteResult write(value_type v, WriteBuf& b) {
        return calyra_buf::write_u8(static_cast<std::uint8_t>(v), b), WriteResult{};
    }
};

struct ClientboundChangeDifficulty {
    static constexpr std::string_view record_name = "ClientboundChangeDifficulty";
    Difficulty difficulty{};
    bool locked = false;
    static void fields(auto& self, auto& v) {
        v(DifficultyForm{}, "difficulty", self.difficulty);
        v(Bool{}, "locked", self.locked);
    }
    bool operator==(const ClientboundChangeDifficulty&) const = default;
};

struct ClientboundPlayerCombatKill {
    static constexpr std::string_view record_name = "ClientboundPlayerCombatKill";
    std::int32_t player_id = 0;
    FormattedText message;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "player_id", self.player_id);
        v(Text{}, "message", self.message);
    }
    bool operator==(const ClientboundPlayerCombatKill&) const = default;
};

// As 26.x servers send it: a cooldown group, then the ticks.
struct ClientboundCooldown {
    static constexpr std::string_view record_name = "ClientboundCooldown";
    Identifier cooldown_group;
    std::int32_t duration = 0;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "cooldown_group", self.cooldown_group);
        v(VarInt{}, "duration", self.duration);
    }
    bool operator==(const ClientboundCooldown&) const = default;
};

struct ClientboundGameRuleValues {
    static constexpr std::string_view record_name = "ClientboundGameRuleValues";
    // The values stay text as received; nothing here checks that one parses as a number or a
    // boolean, so users of a rule must do so.
    OrderedMap<registries::GameRule, std::string> values;
    static void fields(auto& self, auto& v) {
        v(Map<Reg<registries::GameRule>, String>{}, "values", self.values);
    }
    bool operator==(const ClientboundGameRuleValues&) const = default;
};

// Upkeep and server data.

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

struct ClientboundPongResponse {
    static constexpr std::string_view record_name = "ClientboundPongResponse";
    std::int64_t time = 0;
    static void fields(auto& self, auto& v) { v(I64{}, "time", self.time); }
    bool operator==(const ClientboundPongResponse&) const = default;
};

struct ClientboundServerData {
    static constexpr std::string_view record_name = "ClientboundServerData";
    FormattedText motd;
    // An empty optional and an empty vector differ: the first means no icon was sent, the second
    // an icon of zero bytes, and they compare unequal. The bytes are not checked to be an image.
    std::optional<std::vector<std::uint8_t>> icon_bytes;
    static void fields(auto& self, auto& v) {
        v(Text{}, "motd", self.motd);
        v(Optional<ByteVec>{}, "icon_bytes", self.icon_bytes);
    }
    bool operator==(const ClientboundServerData&) const = default;
};

CALYRA_UNIT_RECORD(ClientboundStartConfiguration);

}  // namespace calyra_protocol::packets::game
