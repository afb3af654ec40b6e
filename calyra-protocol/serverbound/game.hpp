/*
 * Declares the records a client sends during play. A sender fills a record and puts it in the
 * union, and the record's fields() then tells a visitor which form writes each member and in which
 * order. Forms own the layout and the range checks, so a member's C++ type alone does not show how
 * it travels. The body writer selects a record by its index in the union, so the order of the
 * alternatives matters as much as the order of fields within a record.
 */
#pragma once
// The game state's packets to the server, in id order, and their union.

#include "calyra-protocol/generated/game_serverbound.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/serverbound/records.hpp"

#include <array>
#include <string_view>
#include <variant>

namespace calyra_protocol::serverbound::game {

using namespace calyra_protocol::serverbound;

// Makes a record of one field. A form with a comma in its template arguments must be passed in
// parentheses, or the preprocessor would split it in two: (EnumByte<Difficulty, 4>) is one
// argument. The type goes into a member declaration and cannot be wrapped that way, so it must
// have no bare comma. The braces after the member zero a number or a bool and leave a string
// empty. The macro is undefined at the end of the header.
#define CALYRA_ONE_FIELD(name, type, form_, field)                                  \
    struct name {                                                                   \
        static constexpr std::string_view record_name = #name;                      \
        type field{};                                                               \
        static void fields(auto& self, auto& v) { v(form_{}, #field, self.field); } \
        bool operator==(const name&) const = default;                               \
    }

CALYRA_ONE_FIELD(ServerboundAcceptTeleportation, std::int32_t, VarInt, id);
CALYRA_ONE_FIELD(ServerboundAttack, std::int32_t, VarInt, entity_id);

// The position goes through Pos as one field, after the transaction id. ServerboundEntityTagQuery
// is the counterpart for entities.
struct ServerboundBlockEntityTagQuery {
    static constexpr std::string_view record_name = "ServerboundBlockEntityTagQuery";
    std::int32_t transaction_id = 0;
    BlockPos pos;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "transaction_id", self.transaction_id);
        v(Pos{}, "pos", self.pos);
    }
    bool operator==(const ServerboundBlockEntityTagQuery&) const = default;
};

struct ServerboundBundleItemSelected {
    static constexpr std::string_view record_name = "ServerboundBundleItemSelected";
    std::int32_t slot_id = 0;
    // Signed, so a negative index can be held and sent as well.
    std::int32_t selected_item_index = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "slot_id", self.slot_id);
        v(VarInt{}, "selected_item_index", self.selected_item_index);
    }
    bool operator==(const ServerboundBundleItemSelected&) const = default;
};

// The byte sent is the enumerator's index: Peaceful is 0 and Hard is 3. A new enumerator in the
// middle would renumber those after it.
enum class Difficulty : std::uint8_t { Peaceful, Easy, Normal, Hard };
// The names follow the order of the enumerators and must be changed together with them.
CALYRA_DESCRIBE_NAMES(Difficulty, "Peaceful", "Easy", "Normal", "Hard")
CALYRA_ONE_FIELD(ServerboundChangeDifficulty, Difficulty, (EnumByte<Difficulty, 4>), difficulty);
// The enum is declared in calyra_core, but the count of 4 is kept here. If the two part, read
// would refuse a valid mode or accept a byte with no enumerator.
CALYRA_ONE_FIELD(ServerboundChangeGameMode, calyra_core::GameMode,
                 (EnumByte<calyra_core::GameMode, 4>), mode);
CALYRA_ONE_FIELD(ServerboundChatAck, std::int32_t, VarInt, messages);
CALYRA_ONE_FIELD(ServerboundChatCommand, std::string, String, command);

// Holds a list of signatures, one record per signed argument, where ServerboundChat has a single
// optional signature for its message.
struct ServerboundChatCommandSigned {
    static constexpr std::string_view record_name = "ServerboundChatCommandSigned";
    std::string command;
    std::int64_t timestamp = 0;
    std::int64_t salt = 0;
    std::vector<ArgumentSignature> argument_signatures;
    LastSeenMessagesUpdate last_seen_messages;
    static void fields(auto& self, auto& v) {
        v(String{}, "command", self.command);
        v(I64{}, "timestamp", self.timestamp);
        v(I64{}, "salt", self.salt);
        // An empty list is still written as a field, so the last-seen update after it is found in
        // the right place.
        v(List<Record<ArgumentSignature>>{}, "argument_signatures", self.argument_signatures);
        v(Record<LastSeenMessagesUpdate>{}, "last_seen_messages", self.last_seen_messages);
    }
    bool operator==(const ServerboundChatCommandSigned&) const = default;
};

// The timestamp and the salt are fields of their own and are written whether or not the message
// has a signature.
struct ServerboundChat {
    static constexpr std::string_view record_name = "ServerboundChat";
    std::string message;
    std::int64_t timestamp = 0;
    std::int64_t salt = 0;
    // nullopt is an unsigned message; a signature of zero bytes would be a different value.
    std::optional<MessageSignature> signature;
    LastSeenMessagesUpdate last_seen_messages;
    static void fields(auto& self, auto& v) {
        v(String{}, "message", self.message);
        v(I64{}, "timestamp", self.timestamp);
        v(I64{}, "salt", self.salt);
        v(Optional<Record<MessageSignature>>{}, "signature", self.signature);
        v(Record<LastSeenMessagesUpdate>{}, "last_seen_messages", self.last_seen_messages);
    }
    bool operator==(const ServerboundChat&) const = default;
};

CALYRA_ONE_FIELD(ServerboundChatSessionUpdate, RemoteChatSessionData, Record<RemoteChatSessionData>,
                 chat_session);
// A float, so a client can ask for a fraction of a chunk per tick, such as 0.5.
CALYRA_ONE_FIELD(ServerboundChunkBatchReceived, float, F32, desired_chunks_per_tick);

// Sent as one byte, 0 to 2; the form below is given the count 3, so a byte of 3 is refused.
enum class ClientCommandAction : std::uint8_t {
    PerformRespawn,
    RequestStats,
    RequestGameruleValues
};
CALYRA_DESCRIBE_NAMES(ClientCommandAction, "PerformRespawn", "RequestStats",
                      "RequestGameruleValues")
CALYRA_ONE_FIELD(ServerboundClientCommand, ClientCommandAction, (EnumByte<ClientCommandAction, 3>),
                 action);
CALYRA_SERVERBOUND_UNIT(ServerboundClientTickEnd);
CALYRA_ONE_FIELD(ServerboundClientInformation, ClientInformation, Record<ClientInformation>,
                 client_information);

// The id goes before the text, as a number the sender chooses.
struct ServerboundCommandSuggestion {
    static constexpr std::string_view record_name = "ServerboundCommandSuggestion";
    std::int32_t id = 0;
    std::string command;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(String{}, "command", self.command);
    }
    bool operator==(const ServerboundCommandSuggestion&) const = default;
};

CALYRA_SERVERBOUND_UNIT(ServerboundConfigurationAcknowledged);

// Two ids of the same type: exchanging them would compile and press the wrong button, so keep the
// container first.
struct ServerboundContainerButtonClick {
    static constexpr std::string_view record_name = "ServerboundContainerButtonClick";
    std::int32_t container_id = 0;
    std::int32_t button_id = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(VarInt{}, "button_id", self.button_id);
    }
    bool operator==(const ServerboundContainerButtonClick&) const = default;
};

// Sent as the index, from Pickup as 0 to PickupAll as 6. The count is repeated in
// ServerboundContainerClick's field list and has to grow with this enum.
enum class ClickType : std::uint8_t {
    Pickup,
    QuickMove,
    Swap,
    Clone,
    Throw,
    QuickCraft,
    PickupAll
};
CALYRA_DESCRIBE_NAMES(ClickType, "Pickup", "QuickMove", "Swap", "Clone", "Throw", "QuickCraft",
                      "PickupAll")

struct ChangedSlot {
    static constexpr std::string_view record_name = "ChangedSlot";
    std::int16_t slot = 0;
    // A HashedStack and not the ItemStack of ServerboundSetCreativeModeSlot: the two have
    // different types and forms and cannot stand in for each other.
    HashedStack stack;
    static void fields(auto& self, auto& v) {
        v(I16{}, "slot", self.slot);
        v(Record<HashedStack>{}, "stack", self.stack);
    }
    bool operator==(const ChangedSlot&) const = default;
};

// Describes a click together with its outcome as the sender sees it: the slots that changed and
// the stack now carried.
struct ServerboundContainerClick {
    static constexpr std::string_view record_name = "ServerboundContainerClick";
    std::int32_t container_id = 0;
    std::int32_t state_id = 0;
    // Signed, unlike button_num, so a click can name a negative slot number.
    std::int16_t slot_num = 0;
    std::uint8_t button_num = 0;
    ClickType click_type = ClickType::Pickup;
    std::vector<ChangedSlot> changed_slots;
    HashedStack carried_item;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(VarInt{}, "state_id", self.state_id);
        v(I16{}, "slot_num", self.slot_num);
        v(U8{}, "button_num", self.button_num);
        // The 7 is the number of ClickType enumerators; a byte of 7 or more fails the read.
        v(EnumByte<ClickType, 7>{}, "click_type", self.click_type);
        // Has its own list form, so the carried item can follow; an empty list stands for a click
        // that changed no slot.
        v(List<Record<ChangedSlot>>{}, "changed_slots", self.changed_slots);
        v(Record<HashedStack>{}, "carried_item", self.carried_item);
    }
    bool operator==(const ServerboundContainerClick&) const = default;
};

CALYRA_ONE_FIELD(ServerboundContainerClose, std::int32_t, VarInt, container_id);

// The slot comes before the container here, the reverse of ServerboundContainerClick. Both are
// int32, so the compiler would not notice a swap.
struct ServerboundContainerSlotStateChanged {
    static constexpr std::string_view record_name = "ServerboundContainerSlotStateChanged";
    std::int32_t slot_id = 0;
    std::int32_t container_id = 0;
    bool new_state = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "slot_id", self.slot_id);
        v(VarInt{}, "container_id", self.container_id);
        v(Bool{}, "new_state", self.new_state);
    }
    bool operator==(const ServerboundContainerSlotStateChanged&) const = default;
};

using ServerboundCookieResponse = serverbound::ServerboundCookieResponse;
using ServerboundCustomPayload = serverbound::ServerboundCustomPayload;

// One subscription is one byte in the request's list: Bees is 1 and GameEvents is 15. The form
// below has the count 16, so a byte of 16 is refused.
enum class DebugSubscription : std::uint8_t {
    DedicatedServerTickTime,
    Bees,
    Brains,
    Breezes,
    GoalSelectors,
    EntityPaths,
    EntityBlockIntersections,
    BeeHives,
    Pois,
    RedstoneWireOrientations,
    VillageSections,
    Raids,
    Structures,
    GameEventListeners,
    NeighborUpdates,
    GameEvents
};
// Sixteen names in the order of the enumerators; a name left out would shift the ones after it.
CALYRA_DESCRIBE_NAMES(DebugSubscription, "DedicatedServerTickTime", "Bees", "Brains", "Breezes",
                      "GoalSelectors", "EntityPaths", "EntityBlockIntersections", "BeeHives",
                      "Pois", "RedstoneWireOrientations", "VillageSections", "Raids", "Structures",
                      "GameEventListeners", "NeighborUpdates", "GameEvents")
CALYRA_ONE_FIELD(ServerboundDebugSubscriptionRequest, std::vector<DebugSubscription>,
                 (List<EnumByte<DebugSubscription, 16>>), subscriptions);

struct ServerboundEditBook {
    static constexpr std::string_view record_name = "ServerboundEditBook";
    std::int32_t slot = 0;
    std::vector<std::string> pages;
    // nullopt and an empty title are different values, so leave it unset when there is no title to
    // send.
    std::optional<std::string> title;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "slot", self.slot);
        v(List<String>{}, "pages", self.pages);
        // The title comes after the pages, although a reader might expect it first.
        v(Optional<String>{}, "title", self.title);
    }
    bool operator==(const ServerboundEditBook&) const = default;
};

// Two VarInts of the same type, the transaction first; a swap would still read and write without
// an error.
struct ServerboundEntityTagQuery {
    static constexpr std::string_view record_name = "ServerboundEntityTagQuery";
    std::int32_t transaction_id = 0;
    std::int32_t entity_id = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "transaction_id", self.transaction_id);
        v(VarInt{}, "entity_id", self.entity_id);
    }
    bool operator==(const ServerboundEntityTagQuery&) const = default;
};

// Carries the point on the entity in a packed form, unlike ServerboundUseItemOn, which sends its
// hit point as float offsets from a block.
struct ServerboundInteract {
    static constexpr std::string_view record_name = "ServerboundInteract";
    std::int32_t entity_id = 0;
    Hand hand = Hand::MainHand;
    calyra_core::PackedVec3 location;
    bool using_secondary_action = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(HandForm{}, "hand", self.hand);
        // Borrows the velocity form of the packets to the client, because the member is a
        // PackedVec3; it is still a location here.
        v(packets::game::PackedVelocity{}, "location", self.location);
        v(Bool{}, "using_secondary_action", self.using_secondary_action);
    }
    bool operator==(const ServerboundInteract&) const = default;
};

struct ServerboundJigsawGenerate {
    static constexpr std::string_view record_name = "ServerboundJigsawGenerate";
    BlockPos pos;
    // Sent as a VarInt with no range check in this record.
    std::int32_t levels = 0;
    bool keep_jigsaws = false;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(VarInt{}, "levels", self.levels);
        v(Bool{}, "keep_jigsaws", self.keep_jigsaws);
    }
    bool operator==(const ServerboundJigsawGenerate&) const = default;
};

using ServerboundKeepAlive = serverbound::ServerboundKeepAlive;
CALYRA_ONE_FIELD(ServerboundLockDifficulty, bool, Bool, locked);

// One of four movement records. This one has a position, the next has a position and a look, the
// third a look, and the last has the flags alone. The flags close each of them.
struct ServerboundMovePlayerPos {
    static constexpr std::string_view record_name = "ServerboundMovePlayerPos";
    Vec3 pos;
    MoveFlags flags;
    static void fields(auto& self, auto& v) {
        v(Vec3d{}, "pos", self.pos);
        // Flags packs the bools of MoveFlags into one byte, so MoveFlags has to list its fields
        // with Bit forms; a plain Bool there has no bit number and would not compile.
        v(Flags<MoveFlags>{}, "flags", self.flags);
    }
    bool operator==(const ServerboundMovePlayerPos&) const = default;
};

// Position, look and flags in this order; the look is a record of its own, shared with the other
// look packets.
struct ServerboundMovePlayerPosRot {
    static constexpr std::string_view record_name = "ServerboundMovePlayerPosRot";
    Vec3 pos;
    LookDirection look_direction;
    MoveFlags flags;
    static void fields(auto& self, auto& v) {
        v(Vec3d{}, "pos", self.pos);
        v(Record<LookDirection>{}, "look_direction", self.look_direction);
        v(Flags<MoveFlags>{}, "flags", self.flags);
    }
    bool operator==(const ServerboundMovePlayerPosRot&) const = default;
};

struct ServerboundMovePlayerRot {
    static constexpr std::string_view record_name = "ServerboundMovePlayerRot";
    // No position is sent, so a sender that has moved as well must use
    // ServerboundMovePlayerPosRot.
    LookDirection look_direction;
    MoveFlags flags;
    static void fields(auto& self, auto& v) {
        v(Record<LookDirection>{}, "look_direction", self.look_direction);
        v(Flags<MoveFlags>{}, "flags", self.flags);
    }
    bool operator==(const ServerboundMovePlayerRot&) const = default;
};

// For a change of the flags with no new position or look: the body is the flag byte alone.
CALYRA_ONE_FIELD(ServerboundMovePlayerStatusOnly, MoveFlags, Flags<MoveFlags>, flags);

// Servers of this protocol read an on-ground flag after the look.
struct ServerboundMoveVehicle {
    static constexpr std::string_view record_name = "ServerboundMoveVehicle";
    Vec3 pos;
    LookDirection look_direction;
    bool on_ground = false;
    static void fields(auto& self, auto& v) {
        v(Vec3d{}, "pos", self.pos);
        v(Record<LookDirection>{}, "look_direction", self.look_direction);
        // A plain Bool and not Flags<MoveFlags>, although the fields before it match
        // ServerboundMovePlayerPosRot.
        v(Bool{}, "on_ground", self.on_ground);
    }
    bool operator==(const ServerboundMoveVehicle&) const = default;
};

// Its two bools are separate Bool fields, not bits of one byte as in ServerboundPlayerInput, so
// both true is not the single byte 3.
struct ServerboundPaddleBoat {
    static constexpr std::string_view record_name = "ServerboundPaddleBoat";
    bool left = false;
    bool right = false;
    static void fields(auto& self, auto& v) {
        v(Bool{}, "left", self.left);
        v(Bool{}, "right", self.right);
    }
    bool operator==(const ServerboundPaddleBoat&) const = default;
};

// Servers of this protocol read the block's position and whether to copy
// its data, not a slot.
struct ServerboundPickItemFromBlock {
    static constexpr std::string_view record_name = "ServerboundPickItemFromBlock";
    BlockPos pos;
    bool include_data = false;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(Bool{}, "include_data", self.include_data);
    }
    bool operator==(const ServerboundPickItemFromBlock&) const = default;
};

// The entity counterpart of ServerboundPickItemFromBlock: a VarInt id stands where the other has a
// position, and the flag after it is the same.
struct ServerboundPickItemFromEntity {
    static constexpr std::string_view record_name = "ServerboundPickItemFromEntity";
    std::int32_t id = 0;
    bool include_data = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(Bool{}, "include_data", self.include_data);
    }
    bool operator==(const ServerboundPickItemFromEntity&) const = default;
};

CALYRA_ONE_FIELD(ServerboundPingRequest, std::int64_t, I64, time);

// The recipe is the display id that the server sent in the recipe book.
struct ServerboundPlaceRecipe {
    static constexpr std::string_view record_name = "ServerboundPlaceRecipe";
    std::int32_t container_id = 0;
    std::int32_t recipe = 0;
    // A Bool field after the two ids; it is written when false too.
    bool shift_down = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(VarInt{}, "recipe", self.recipe);
        v(Bool{}, "shift_down", self.shift_down);
    }
    bool operator==(const ServerboundPlaceRecipe&) const = default;
};

struct ServerboundPlayerAbilities {
    static constexpr std::string_view record_name = "ServerboundPlayerAbilities";
    // Marks a packet whose body is one byte of bits. Records such as CommandBlockFlags go without
    // the mark, since the record that holds them names Flags<> for them.
    static constexpr bool packed_flags = true;
    bool is_flying = false;
    // Bit 1, not bit 0: flying is the byte 2 and not flying is 0. When read, a byte of 3 also
    // gives true, because the other bits are not looked at.
    static void fields(auto& self, auto& v) { v(Bit<1>{}, "is_flying", self.is_flying); }
    bool operator==(const ServerboundPlayerAbilities&) const = default;
};

// Sent as the index, 0 to 6. DropAllItems is 3 and comes before DropItem, which is 4.
enum class PlayerActionKind : std::uint8_t {
    StartDestroyBlock,
    AbortDestroyBlock,
    StopDestroyBlock,
    DropAllItems,
    DropItem,
    ReleaseUseItem,
    SwapItemWithOffhand
};
CALYRA_DESCRIBE_NAMES(PlayerActionKind, "StartDestroyBlock", "AbortDestroyBlock",
                      "StopDestroyBlock", "DropAllItems", "DropItem", "ReleaseUseItem",
                      "SwapItemWithOffhand")
struct ServerboundPlayerAction {
    static constexpr std::string_view record_name = "ServerboundPlayerAction";
    PlayerActionKind action = PlayerActionKind::StartDestroyBlock;
    // Position and direction are written for every kind, also for one such as DropItem; a sender
    // with no block to name leaves the defaults.
    BlockPos pos;
    Direction direction = Direction::Down;
    std::int32_t seq = 0;
    static void fields(auto& self, auto& v) {
        v(EnumByte<PlayerActionKind, 7>{}, "action", self.action);
        v(Pos{}, "pos", self.pos);
        // The same form that BlockHitForm uses for the face of a block.
        v(DirectionForm{}, "direction", self.direction);
        v(VarInt{}, "seq", self.seq);
    }
    bool operator==(const ServerboundPlayerAction&) const = default;
};

// Sent as the index, from StopSleeping as 0 to StartFallFlying as 6.
enum class PlayerCommandAction : std::uint8_t {
    StopSleeping,
    StartSprinting,
    StopSprinting,
    StartRidingJump,
    StopRidingJump,
    OpenInventory,
    StartFallFlying
};
CALYRA_DESCRIBE_NAMES(PlayerCommandAction, "StopSleeping", "StartSprinting", "StopSprinting",
                      "StartRidingJump", "StopRidingJump", "OpenInventory", "StartFallFlying")
struct ServerboundPlayerCommand {
    static constexpr std::string_view record_name = "ServerboundPlayerCommand";
    std::int32_t id = 0;
    PlayerCommandAction action = PlayerCommandAction::StopSleeping;
    // Written for every action, so it stays 0 when an action has no number to give.
    std::int32_t data = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        // The count of 7 has to match PlayerCommandAction. PlayerActionKind also has seven values,
        // so a mix-up of the two would not show in the count.
        v(EnumByte<PlayerCommandAction, 7>{}, "action", self.action);
        v(VarInt{}, "data", self.data);
    }
    bool operator==(const ServerboundPlayerCommand&) const = default;
};

// Reports the state of the movement keys as one byte, so a packet replaces the whole state and is
// no list of changes.
struct ServerboundPlayerInput {
    static constexpr std::string_view record_name = "ServerboundPlayerInput";
    static constexpr bool packed_flags = true;
    bool forward = false, backward = false, left = false, right = false;
    bool jump = false, shift = false, sprint = false;
    static void fields(auto& self, auto& v) {
        // Forward, jump and sprint held together are 1 + 16 + 64 = 81. Bit 7 has no field: it is
        // written as 0 and ignored when read.
        v(Bit<0>{}, "forward", self.forward);
        v(Bit<1>{}, "backward", self.backward);
        v(Bit<2>{}, "left", self.left);
        v(Bit<3>{}, "right", self.right);
        v(Bit<4>{}, "jump", self.jump);
        v(Bit<5>{}, "shift", self.shift);
        v(Bit<6>{}, "sprint", self.sprint);
    }
    bool operator==(const ServerboundPlayerInput&) const = default;
};

CALYRA_SERVERBOUND_UNIT(ServerboundPlayerLoaded);
using ServerboundPong = serverbound::ServerboundPong;

// The indexes 0 to 3 go on the wire. The count 4 in the record below belongs to this enum.
enum class RecipeBookType : std::uint8_t { Crafting, Furnace, BlastFurnace, Smoker };
CALYRA_DESCRIBE_NAMES(RecipeBookType, "Crafting", "Furnace", "BlastFurnace", "Smoker")
struct ServerboundRecipeBookChangeSettings {
    static constexpr std::string_view record_name = "ServerboundRecipeBookChangeSettings";
    RecipeBookType book_type = RecipeBookType::Crafting;
    // Both settings are sent together with the book's type, so a change of one must repeat the
    // current value of the other.
    bool is_open = false;
    bool is_filtering = false;
    static void fields(auto& self, auto& v) {
        v(EnumByte<RecipeBookType, 4>{}, "book_type", self.book_type);
        v(Bool{}, "is_open", self.is_open);
        v(Bool{}, "is_filtering", self.is_filtering);
    }
    bool operator==(const ServerboundRecipeBookChangeSettings&) const = default;
};

// An int32 sent as a VarInt, like the recipe of ServerboundPlaceRecipe.
CALYRA_ONE_FIELD(ServerboundRecipeBookSeenRecipe, std::int32_t, VarInt, recipe);
CALYRA_ONE_FIELD(ServerboundRenameItem, std::string, String, name);
using ServerboundResourcePack = serverbound::ServerboundResourcePack;

// OpenedTab is 0 and ClosedScreen is 1. The action does not decide whether a tab is read; the
// bytes left in the packet do.
enum class SeenAdvancementsAction : std::uint8_t { OpenedTab, ClosedScreen };
CALYRA_DESCRIBE_NAMES(SeenAdvancementsAction, "OpenedTab", "ClosedScreen")
struct ServerboundSeenAdvancements {
    static constexpr std::string_view record_name = "ServerboundSeenAdvancements";
    SeenAdvancementsAction action = SeenAdvancementsAction::OpenedTab;
    // Nothing ties this to the action: a sender must set it for OpenedTab and leave it empty for
    // ClosedScreen.
    std::optional<Identifier> tab;
    static void fields(auto& self, auto& v) {
        v(EnumByte<SeenAdvancementsAction, 2>{}, "action", self.action);
        // Must stay last, since it has no presence byte and counts as present when bytes are left.
        // ClosedScreen without a tab is therefore the single byte 1.
        v(TrailingIdent{}, "tab", self.tab);
    }
    bool operator==(const ServerboundSeenAdvancements&) const = default;
};

CALYRA_ONE_FIELD(ServerboundSelectTrade, std::int32_t, VarInt, item);

// The two effects are independent optionals, so one can be set without the other; 0 is a value and
// not the sign for none.
struct ServerboundSetBeacon {
    static constexpr std::string_view record_name = "ServerboundSetBeacon";
    std::optional<std::int32_t> primary;
    std::optional<std::int32_t> secondary;
    static void fields(auto& self, auto& v) {
        v(Optional<VarInt>{}, "primary", self.primary);
        v(Optional<VarInt>{}, "secondary", self.secondary);
    }
    bool operator==(const ServerboundSetBeacon&) const = default;
};

// An int16 in a fixed form, where most slot ids of this header are VarInts; the two must not be
// exchanged.
CALYRA_ONE_FIELD(ServerboundSetCarriedItem, std::int16_t, I16, slot);

// Sequence is 0, Auto is 1 and Redstone is 2, one byte in the command block packet.
enum class CommandBlockMode : std::uint8_t { Sequence, Auto, Redstone };
CALYRA_DESCRIBE_NAMES(CommandBlockMode, "Sequence", "Auto", "Redstone")
struct CommandBlockFlags {
    static constexpr std::string_view record_name = "CommandBlockFlags";
    bool track_output = false, conditional = false, automatic = false;
    static void fields(auto& self, auto& v) {
        // Tracked output on an automatic block is 1 + 4 = 5. The bit numbers are part of the
        // format, while the order of these three lines is not.
        v(Bit<0>{}, "track_output", self.track_output);
        v(Bit<1>{}, "conditional", self.conditional);
        v(Bit<2>{}, "automatic", self.automatic);
    }
    bool operator==(const CommandBlockFlags&) const = default;
};
// The mode is a byte of its own, and the three bools share the byte after it.
struct ServerboundSetCommandBlock {
    static constexpr std::string_view record_name = "ServerboundSetCommandBlock";
    BlockPos pos;
    std::string command;
    CommandBlockMode mode = CommandBlockMode::Sequence;
    CommandBlockFlags flags;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(String{}, "command", self.command);
        v(EnumByte<CommandBlockMode, 3>{}, "mode", self.mode);
        v(Flags<CommandBlockFlags>{}, "flags", self.flags);
    }
    bool operator==(const ServerboundSetCommandBlock&) const = default;
};

// Names the minecart by entity id in place of a block position. It has no mode, and track_output
// is a whole Bool field here, not a bit.
struct ServerboundSetCommandMinecart {
    static constexpr std::string_view record_name = "ServerboundSetCommandMinecart";
    std::int32_t entity = 0;
    std::string command;
    bool track_output = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity", self.entity);
        v(String{}, "command", self.command);
        v(Bool{}, "track_output", self.track_output);
    }
    bool operator==(const ServerboundSetCommandMinecart&) const = default;
};

struct ServerboundSetCreativeModeSlot {
    static constexpr std::string_view record_name = "ServerboundSetCreativeModeSlot";
    std::int16_t slot_num = 0;
    ItemStack item_stack;
    static void fields(auto& self, auto& v) {
        v(I16{}, "slot_num", self.slot_num);
        // Uses the form in which an added component stands behind its byte length. Writing can
        // fail on a component that has no encoding, and the error comes back to the sender.
        v(UntrustedStack{}, "item_stack", self.item_stack);
    }
    bool operator==(const ServerboundSetCreativeModeSlot&) const = default;
};

CALYRA_ONE_FIELD(ServerboundSetGameRule, std::vector<GameRuleEntry>, List<Record<GameRuleEntry>>,
                 entries);

// Three identifiers and then two strings stand in a row, so a swap within either group compiles;
// the order in fields() is the one that counts.
struct ServerboundSetJigsawBlock {
    static constexpr std::string_view record_name = "ServerboundSetJigsawBlock";
    BlockPos pos;
    Identifier name;
    Identifier target;
    Identifier pool;
    std::string final_state;
    // Sent as free text and not as an enum byte, so this record does not check it against a set of
    // names.
    std::string joint;
    std::int32_t selection_priority = 0;
    std::int32_t placement_priority = 0;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(Ident{}, "name", self.name);
        v(Ident{}, "target", self.target);
        v(Ident{}, "pool", self.pool);
        v(String{}, "final_state", self.final_state);
        v(String{}, "joint", self.joint);
        // The selection priority goes before the placement priority; both are signed, so negative
        // priorities can be sent.
        v(VarInt{}, "selection_priority", self.selection_priority);
        v(VarInt{}, "placement_priority", self.placement_priority);
    }
    bool operator==(const ServerboundSetJigsawBlock&) const = default;
};

// What the server is to do with the block, sent as 0 to 3. It is separate from StructureMode,
// which has four values as well.
enum class StructureUpdateType : std::uint8_t { UpdateData, SaveArea, LoadArea, ScanArea };
CALYRA_DESCRIBE_NAMES(StructureUpdateType, "UpdateData", "SaveArea", "LoadArea", "ScanArea")
enum class StructureMode : std::uint8_t { Save, Load, Corner, Data };
// The names of StructureMode in order. Save is 0 here, while SaveArea is 1 in the update type, so
// the two bytes are not interchangeable.
CALYRA_DESCRIBE_NAMES(StructureMode, "Save", "Load", "Corner", "Data")
enum class Mirror : std::uint8_t { None, LeftRight, FrontBack };
// The names of Mirror's three values; the record below reads bytes 0 to 2 and refuses 3.
CALYRA_DESCRIBE_NAMES(Mirror, "None", "LeftRight", "FrontBack")
struct StructureBlockFlags {
    static constexpr std::string_view record_name = "StructureBlockFlags";
    bool ignore_entities = false, show_air = false, show_bounding_box = false;
    static void fields(auto& self, auto& v) {
        // Showing air and the bounding box but keeping entities is 2 + 4 = 6.
        v(Bit<0>{}, "ignore_entities", self.ignore_entities);
        v(Bit<1>{}, "show_air", self.show_air);
        v(Bit<2>{}, "show_bounding_box", self.show_bounding_box);
    }
    bool operator==(const StructureBlockFlags&) const = default;
};
// Sends the block's whole configuration at once, whatever update_type asks for. A sender should
// start from the current settings, since a member left alone goes out with its default.
struct ServerboundSetStructureBlock {
    static constexpr std::string_view record_name = "ServerboundSetStructureBlock";
    BlockPos pos;
    StructureUpdateType update_type = StructureUpdateType::UpdateData;
    StructureMode mode = StructureMode::Save;
    std::string name;
    // The offset and the size share the type BytePosition and its narrow range, and the offset is
    // written first.
    BytePosition offset;
    BytePosition size;
    Mirror mirror = Mirror::None;
    Rotation rotation = Rotation::None;
    std::string data;
    // The default is 1 and not 0, so a record whose sender leaves it alone asks for the full
    // structure.
    float integrity = 1.0f;
    std::int64_t seed = 0;
    StructureBlockFlags flags;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(EnumByte<StructureUpdateType, 4>{}, "update_type", self.update_type);
        v(EnumByte<StructureMode, 4>{}, "mode", self.mode);
        v(String{}, "name", self.name);
        v(Record<BytePosition>{}, "offset", self.offset);
        v(Record<BytePosition>{}, "size", self.size);
        v(EnumByte<Mirror, 3>{}, "mirror", self.mirror);
        // Rotation is declared elsewhere, so its count of 4 has to be kept in step by hand, as
        // with the game mode.
        v(EnumByte<Rotation, 4>{}, "rotation", self.rotation);
        v(String{}, "data", self.data);
        v(F32{}, "integrity", self.integrity);
        // A VarLong, although the other int64 fields of this header, such as the chat salt, use
        // the fixed I64 form.
        v(VarLong{}, "seed", self.seed);
        v(Flags<StructureBlockFlags>{}, "flags", self.flags);
    }
    bool operator==(const ServerboundSetStructureBlock&) const = default;
};

// Start is 0, Log 1, Fail 2 and Accept 3; the record below has the count 4 for it.
enum class TestBlockMode : std::uint8_t { Start, Log, Fail, Accept };
CALYRA_DESCRIBE_NAMES(TestBlockMode, "Start", "Log", "Fail", "Accept")
struct ServerboundSetTestBlock {
    static constexpr std::string_view record_name = "ServerboundSetTestBlock";
    BlockPos position;
    TestBlockMode mode = TestBlockMode::Start;
    // Written in every mode, as an empty string when there is nothing to say.
    std::string message;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "position", self.position);
        v(EnumByte<TestBlockMode, 4>{}, "mode", self.mode);
        v(String{}, "message", self.message);
    }
    bool operator==(const ServerboundSetTestBlock&) const = default;
};

struct ServerboundSignUpdate {
    static constexpr std::string_view record_name = "ServerboundSignUpdate";
    BlockPos pos;
    // True by default, so a sender must clear it to edit the back of the sign.
    bool is_front_text = true;
    std::array<std::string, 4> lines;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(Bool{}, "is_front_text", self.is_front_text);
        // Exactly four strings with no count before them: a sign with one line of text still sends
        // three empty strings. If one string cannot be written, the form takes back the lines
        // before it.
        v(Array<String, 4>{}, "lines", self.lines);
    }
    bool operator==(const ServerboundSignUpdate&) const = default;
};

// The entity id plus one, 0 for none.
CALYRA_ONE_FIELD(ServerboundSpectatorAction, std::optional<std::uint32_t>, OptionalId,
                 spectate_entity_id);
CALYRA_ONE_FIELD(ServerboundSwing, Hand, HandForm, hand);
CALYRA_ONE_FIELD(ServerboundTeleportToEntity, calyra_buf::Uuid, Uuid, uuid);

// Sent as the index, Init as 0 to Run as 6, with the count 7 in the record below.
enum class TestInstanceAction : std::uint8_t { Init, Query, Set, Reset, Save, Export, Run };
CALYRA_DESCRIBE_NAMES(TestInstanceAction, "Init", "Query", "Set", "Reset", "Save", "Export", "Run")
struct ServerboundTestInstanceBlockAction {
    static constexpr std::string_view record_name = "ServerboundTestInstanceBlockAction";
    BlockPos pos;
    TestInstanceAction action = TestInstanceAction::Init;
    // Written after every action, so a Query carries the block's data too, filled in or at its
    // defaults.
    TestInstanceBlockEntityData data;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(EnumByte<TestInstanceAction, 7>{}, "action", self.action);
        v(Record<TestInstanceBlockEntityData>{}, "data", self.data);
    }
    bool operator==(const ServerboundTestInstanceBlockAction&) const = default;
};

// For an item used on a block. ServerboundUseItem has no block hit and sends the look angles in
// its place.
struct ServerboundUseItemOn {
    static constexpr std::string_view record_name = "ServerboundUseItemOn";
    Hand hand = Hand::MainHand;
    BlockHit block_hit;
    std::int32_t seq = 0;
    static void fields(auto& self, auto& v) {
        v(HandForm{}, "hand", self.hand);
        // Takes the hit point in world coordinates and sends it relative to the block, so the
        // sender must not subtract the block position itself.
        v(BlockHitForm{}, "block_hit", self.block_hit);
        // Comes last here but straight after the hand in ServerboundUseItem.
        v(VarInt{}, "seq", self.seq);
    }
    bool operator==(const ServerboundUseItemOn&) const = default;
};

struct ServerboundUseItem {
    static constexpr std::string_view record_name = "ServerboundUseItem";
    Hand hand = Hand::MainHand;
    std::int32_t seq = 0;
    float y_rot = 0;
    float x_rot = 0;
    static void fields(auto& self, auto& v) {
        v(HandForm{}, "hand", self.hand);
        v(VarInt{}, "seq", self.seq);
        // The y rotation goes before the x rotation. Both are floats, so a swap would go unnoticed
        // until the look came out wrong.
        v(F32{}, "y_rot", self.y_rot);
        v(F32{}, "x_rot", self.x_rot);
    }
    bool operator==(const ServerboundUseItem&) const = default;
};

using ServerboundCustomClickAction = serverbound::ServerboundCustomClickAction;

#undef CALYRA_ONE_FIELD

}  // namespace calyra_protocol::serverbound::game
