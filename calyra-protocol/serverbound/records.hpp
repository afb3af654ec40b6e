/*
 * Describes packet data as plain structs whose static fields function hands the members, with a
 * wire form and a name, to a visitor. write_record and read_record at the end turn such a struct
 * into bytes and back, so one list of v calls serves both directions. The order of those calls is
 * the order on the wire, and moving one changes the format even if the members stay put. Nested
 * records go through wrapper forms such as Record, List, Optional and Flags. BlockHit departs from
 * this, since its bytes come from a form of its own.
 */
#pragma once
// Records that several packets to the server share, and the packets whose
// layout is the same in the configuration and game states.

#include "calyra-core/shape.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/serverbound/forms.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calyra_protocol::serverbound {

using namespace calyra_protocol::serverbound::form;

using calyra_core::Direction;

// The enumerators count from 0, and the 2 given to EnumByte below is their number, so a new
// enumerator needs a new count as well as a new name.
enum class Hand : std::uint8_t { MainHand, OffHand };
// Names are matched by position, so they must stay in the order of the enumerators.
CALYRA_DESCRIBE_NAMES(Hand, "MainHand", "OffHand")
using HandForm = EnumByte<Hand, 2>;
using DirectionForm = EnumByte<Direction, 6>;

struct LookDirection {
    static constexpr std::string_view record_name = "LookDirection";
    float y_rot = 0;
    float x_rot = 0;
    // Taking self as auto& lets the same function accept a const record for writing and a mutable
    // one for reading.
    static void fields(auto& self, auto& v) {
        // y_rot goes out before x_rot; both are floats, so swapping them would still parse but
        // exchange the angles.
        v(F32{}, "y_rot", self.y_rot);
        v(F32{}, "x_rot", self.x_rot);
    }
    bool operator==(const LookDirection&) const = default;
};

// Two flags meant to share a byte: on_ground alone gives 1, horizontal_collision alone 2, both 3.
// The struct doesn't set packed_flags, so a record holding it has to wrap it in Flags, as
// ClientInformation does for ModelCustomization.
struct MoveFlags {
    static constexpr std::string_view record_name = "MoveFlags";
    bool on_ground = false;
    bool horizontal_collision = false;
    static void fields(auto& self, auto& v) {
        v(Bit<0>{}, "on_ground", self.on_ground);
        v(Bit<1>{}, "horizontal_collision", self.horizontal_collision);
    }
    bool operator==(const MoveFlags&) const = default;
};

// The three bytes of acknowledged have room for 24 bits, so four are left over beside the 20 in
// use. This struct carries the bytes as they are and neither packs the bits nor computes the
// checksum; whoever fills it does both.
struct LastSeenMessagesUpdate {
    static constexpr std::string_view record_name = "LastSeenMessagesUpdate";
    std::int32_t offset = 0;
    // 20 bits as the chat code packs them.
    std::array<std::uint8_t, 3> acknowledged{};
    std::uint8_t checksum = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "offset", self.offset);
        v(RawBytes<3>{}, "acknowledged", self.acknowledged);
        v(U8{}, "checksum", self.checksum);
    }
    bool operator==(const LastSeenMessagesUpdate&) const = default;
};

// The length is fixed in the type, once in the array and once in RawBytes<256>, and the two
// numbers have to agree.
struct MessageSignature {
    static constexpr std::string_view record_name = "MessageSignature";
    std::array<std::uint8_t, 256> bytes{};
    static void fields(auto& self, auto& v) { v(RawBytes<256>{}, "bytes", self.bytes); }
    bool operator==(const MessageSignature&) const = default;
};

// Pairs an argument's name with its signature, held as a bare array rather than a nested
// MessageSignature.
struct ArgumentSignature {
    static constexpr std::string_view record_name = "ArgumentSignature";
    std::string name;
    std::array<std::uint8_t, 256> signature{};
    static void fields(auto& self, auto& v) {
        v(String{}, "name", self.name);
        v(RawBytes<256>{}, "signature", self.signature);
    }
    bool operator==(const ArgumentSignature&) const = default;
};

using packets::game::ProfilePublicKeyData;
using packets::game::RemoteChatSessionData;

// The values run Full 0, System 1, Hidden 2, and ClientInformation repeats the count of 3 in its
// form.
enum class ChatVisibility : std::uint8_t { Full, System, Hidden };
CALYRA_DESCRIBE_NAMES(ChatVisibility, "Full", "System", "Hidden")
enum class MainHand : std::uint8_t { Left, Right };
CALYRA_DESCRIBE_NAMES(MainHand, "Left", "Right")
enum class ParticleStatus : std::uint8_t { All, Decreased, Minimal };
CALYRA_DESCRIBE_NAMES(ParticleStatus, "All", "Decreased", "Minimal")

struct ModelCustomization {
    static constexpr std::string_view record_name = "ModelCustomization";
    bool cape = true;
    bool jacket = true;
    bool left_sleeve = true;
    bool right_sleeve = true;
    bool left_pants = true;
    bool right_pants = true;
    bool hat = true;
    // The bit numbers, not the order of the calls, place each part in the byte. With the defaults,
    // bits 0 to 6 are all set, which gives 127; turning off hat clears bit 6 and leaves 63. Bit 7
    // has no member.
    static void fields(auto& self, auto& v) {
        v(Bit<0>{}, "cape", self.cape);
        v(Bit<1>{}, "jacket", self.jacket);
        v(Bit<2>{}, "left_sleeve", self.left_sleeve);
        v(Bit<3>{}, "right_sleeve", self.right_sleeve);
        v(Bit<4>{}, "left_pants", self.left_pants);
        v(Bit<5>{}, "right_pants", self.right_pants);
        v(Bit<6>{}, "hat", self.hat);
    }
    bool operator==(const ModelCustomization&) const = default;
};

// The client's settings. The defaults make a complete value, so a caller need only change what
// differs.
struct ClientInformation {
    static constexpr std::string_view record_name = "ClientInformation";
    std::string language = "en_us";
    // One unsigned byte, so 0 to 255 fit; no narrower limit is applied here.
    std::uint8_t view_distance = 8;
    ChatVisibility chat_visibility = ChatVisibility::Full;
    bool chat_colors = true;
    ModelCustomization model_customization;
    // This is the Left or Right enum, a different type from the enumerator Hand::MainHand; Right
    // has the value 1.
    MainHand main_hand = MainHand::Right;
    bool text_filtering_enabled = false;
    bool allows_listing = false;
    ParticleStatus particle_status = ParticleStatus::All;
    static void fields(auto& self, auto& v) {
        v(String{}, "language", self.language);
        v(U8{}, "view_distance", self.view_distance);
        v(EnumByte<ChatVisibility, 3>{}, "chat_visibility", self.chat_visibility);
        v(Bool{}, "chat_colors", self.chat_colors);
        // Flags folds the seven bools into one byte; Record would treat them as separate fields.
        v(Flags<ModelCustomization>{}, "model_customization", self.model_customization);
        v(EnumByte<MainHand, 2>{}, "main_hand", self.main_hand);
        v(Bool{}, "text_filtering_enabled", self.text_filtering_enabled);
        v(Bool{}, "allows_listing", self.allows_listing);
        v(StrictEnum<ParticleStatus, 3>{}, "particle_status", self.particle_status);
    }
    bool operator==(const ClientInformation&) const = default;
};

// Where a block was hit; only the cursor inside the block travels.
struct BlockHit {
    static constexpr std::string_view record_name = "BlockHit";
    BlockPos block_pos;
    Direction direction = Direction::Down;
    Vec3 location;
    bool inside = false;
    bool world_border = false;
    // Written by BlockHitForm: the cursor as three floats within the block.
    static void fields(auto& self, auto& v) {
        using calyra_protocol::form::Packed;
        // Packed stands in for a real form here: this list gives the members and their names,
        // while the layout lives in BlockHitForm. A new member therefore has to be added in both
        // places.
        v(Packed{}, "block_pos", self.block_pos);
        v(Packed{}, "direction", self.direction);
        v(Packed{}, "location", self.location);
        v(Packed{}, "inside", self.inside);
        v(Packed{}, "world_border", self.world_border);
    }
    bool operator==(const BlockHit&) const = default;
};

namespace form {
// Offers the value type, least size, read and write that let a packet name this as the form of a
// BlockHit field.
struct BlockHitForm {
    using value_type = BlockHit;
    // The sum is 23 bytes: 8 for the block position, 1 for the direction, 12 for three four-byte
    // floats and 2 for the two bools. It must follow any change to what write puts out.
    static constexpr std::size_t min_size = 8 + 1 + 12 + 2;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};
}  // namespace form

// Changes to an item's components: those added, each with a hash in place of its value, and the
// kinds removed.
struct HashedPatchMap {
    static constexpr std::string_view record_name = "HashedPatchMap";
    struct Added {
        static constexpr std::string_view record_name = "Added";
        registries::DataComponentKind kind{};
        std::int32_t hash = 0;
        static void fields(auto& self, auto& v) {
            // The count 111 appears again in removed_components below; both belong to
            // DataComponentKind and must change together when that enum grows.
            v(EnumByte<registries::DataComponentKind, 111>{}, "kind", self.kind);
            // A hash can take any 32-bit value, so a fixed four bytes suits it better than a
            // VarInt, which needs five for large values.
            v(I32{}, "hash", self.hash);
        }
        bool operator==(const Added&) const = default;
    };
    std::vector<Added> added_components;
    std::vector<registries::DataComponentKind> removed_components;
    static void fields(auto& self, auto& v) {
        v(List<Record<Added>>{}, "added_components", self.added_components);
        v(List<EnumByte<registries::DataComponentKind, 111>>{}, "removed_components",
          self.removed_components);
    }
    bool operator==(const HashedPatchMap&) const = default;
};

// A stack that is present. Its defaults of kind 0 and count 0 are still an item to HashedStack,
// which marks emptiness only by holding no value.
struct HashedActualItem {
    static constexpr std::string_view record_name = "HashedActualItem";
    std::int32_t kind = 0;
    std::int32_t count = 0;
    HashedPatchMap components;
    static void fields(auto& self, auto& v) {
        // The kind is a plain number here, not a registry enum, so this record doesn't check that
        // it names a known item.
        v(VarInt{}, "kind", self.kind);
        v(VarInt{}, "count", self.count);
        v(Record<HashedPatchMap>{}, "components", self.components);
    }
    bool operator==(const HashedActualItem&) const = default;
};

// An item stack as the server's hash check sees it; none is the empty stack.
struct HashedStack {
    static constexpr std::string_view record_name = "HashedStack";
    std::optional<HashedActualItem> item;
    static void fields(auto& self, auto& v) {
        v(Optional<Record<HashedActualItem>>{}, "item", self.item);
    }
    bool operator==(const HashedStack&) const = default;
};

// The value stays text whatever the rule holds; turning it into a number or bool is left to the
// user of the record.
struct GameRuleEntry {
    static constexpr std::string_view record_name = "GameRuleEntry";
    Identifier key;
    std::string value;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "key", self.key);
        v(String{}, "value", self.value);
    }
    bool operator==(const GameRuleEntry&) const = default;
};

// Each coordinate is a signed byte and covers -128 to 127. A larger offset must be caught before
// it is stored: 200 converted to this type becomes -56.
struct BytePosition {
    static constexpr std::string_view record_name = "BytePosition";
    std::int8_t x = 0, y = 0, z = 0;
    static void fields(auto& self, auto& v) {
        v(I8{}, "x", self.x);
        v(I8{}, "y", self.y);
        v(I8{}, "z", self.z);
    }
    bool operator==(const BytePosition&) const = default;
};

// Three full 32-bit integers sent as VarInts, so small sizes stay short: 3, 4, 5 takes three
// bytes.
struct Vec3i {
    static constexpr std::string_view record_name = "Vec3i";
    std::int32_t x = 0, y = 0, z = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "x", self.x);
        v(VarInt{}, "y", self.y);
        v(VarInt{}, "z", self.z);
    }
    bool operator==(const Vec3i&) const = default;
};

// The values count clockwise quarter turns: Clockwise180 is 2, and Counterclockwise90 is 3, the
// same as 270 degrees clockwise.
enum class Rotation : std::uint8_t { None, Clockwise90, Clockwise180, Counterclockwise90 };
CALYRA_DESCRIBE_NAMES(Rotation, "None", "Clockwise90", "Clockwise180", "Counterclockwise90")
enum class TestInstanceStatus : std::uint8_t { Cleared, Running, Finished };
CALYRA_DESCRIBE_NAMES(TestInstanceStatus, "Cleared", "Running", "Finished")

struct TestInstanceBlockEntityData {
    static constexpr std::string_view record_name = "TestInstanceBlockEntityData";
    // An identifier of the test, as the servers of this protocol read it.
    std::optional<Identifier> test;
    Vec3i size;
    Rotation rotation = Rotation::None;
    bool ignore_entities = false;
    TestInstanceStatus status = TestInstanceStatus::Cleared;
    std::optional<FormattedText> error_message;
    // The test and the error message may each be absent on their own. Nothing here ties
    // error_message to status, so a reader must not infer one from the other.
    static void fields(auto& self, auto& v) {
        v(Optional<Ident>{}, "test", self.test);
        v(Record<Vec3i>{}, "size", self.size);
        v(EnumByte<Rotation, 4>{}, "rotation", self.rotation);
        v(Bool{}, "ignore_entities", self.ignore_entities);
        v(EnumByte<TestInstanceStatus, 3>{}, "status", self.status);
        v(Optional<Text>{}, "error_message", self.error_message);
    }
    bool operator==(const TestInstanceBlockEntityData&) const = default;
};

// The position of an enumerator is its value, so Accepted is 3 and Discarded 6. Inserting one in
// the middle would renumber those after it; the names below and the count of 7 in
// ServerboundResourcePack have to match too.
enum class ResourcePackAction : std::uint8_t {
    SuccessfullyLoaded,
    Declined,
    FailedDownload,
    Accepted,
    InvalidUrl,
    FailedReload,
    Discarded
};
CALYRA_DESCRIBE_NAMES(ResourcePackAction, "SuccessfullyLoaded", "Declined", "FailedDownload",
                      "Accepted", "InvalidUrl", "FailedReload", "Discarded")

// Packets of the same layout in the configuration and game states.

struct ServerboundCookieResponse {
    static constexpr std::string_view record_name = "ServerboundCookieResponse";
    Identifier key;
    // No payload and an empty payload are different values, and they also compare as unequal.
    std::optional<std::vector<std::uint8_t>> payload;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "key", self.key);
        v(Optional<ByteVec>{}, "payload", self.payload);
    }
    bool operator==(const ServerboundCookieResponse&) const = default;
};

struct ServerboundCustomPayload {
    static constexpr std::string_view record_name = "ServerboundCustomPayload";
    Identifier identifier;
    std::vector<std::uint8_t> data;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "identifier", self.identifier);
        // RestOfPacket takes whatever bytes are left, so data has to remain the last field; one
        // placed after it would find nothing to read.
        v(RestOfPacket{}, "data", self.data);
    }
    bool operator==(const ServerboundCustomPayload&) const = default;
};

// The id has 64 bits, where that of ServerboundPong has 32, so the two bodies differ in length and
// can't stand in for each other.
struct ServerboundKeepAlive {
    static constexpr std::string_view record_name = "ServerboundKeepAlive";
    std::int64_t id = 0;
    static void fields(auto& self, auto& v) { v(I64{}, "id", self.id); }
    bool operator==(const ServerboundKeepAlive&) const = default;
};

struct ServerboundPong {
    static constexpr std::string_view record_name = "ServerboundPong";
    std::int32_t id = 0;
    // I32 is fixed at four bytes, unlike the VarInt used for many other integers in these records.
    static void fields(auto& self, auto& v) { v(I32{}, "id", self.id); }
    bool operator==(const ServerboundPong&) const = default;
};

struct ServerboundResourcePack {
    static constexpr std::string_view record_name = "ServerboundResourcePack";
    // Written with its namespace because plain Uuid is the wire form passed in fields below.
    calyra_buf::Uuid id;
    ResourcePackAction action = ResourcePackAction::SuccessfullyLoaded;
    static void fields(auto& self, auto& v) {
        v(Uuid{}, "id", self.id);
        v(EnumByte<ResourcePackAction, 7>{}, "action", self.action);
    }
    bool operator==(const ServerboundResourcePack&) const = default;
};

struct ServerboundCustomClickAction {
    static constexpr std::string_view record_name = "ServerboundCustomClickAction";
    Identifier id;
    std::optional<nbt::NbtCompound> payload;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "id", self.id);
        // Absence is encoded by OptionalCompound itself, not by the general Optional form that the
        // cookie payload uses.
        v(OptionalCompound{}, "payload", self.payload);
    }
    bool operator==(const ServerboundCustomClickAction&) const = default;
};

// A packet's body: its fields in order, or for a record that sets
// packed_flags, all of them as one byte of bits.
template <calyra_buf::HasFields T>
[[nodiscard]] WriteResult write_record(const T& record, WriteBuf& buf) {
    // Only the presence of a member called packed_flags is tested, never its value, so setting it
    // to false would still select the one-byte form. The choice is made at compile time, and the
    // branch not taken isn't instantiated for T.
    if constexpr (requires { T::packed_flags; })
        return Flags<T>::write(record, buf);
    else
        return calyra_buf::write_fields(record, buf);
}
// The test must stay the same as in write_record; otherwise a body written as one byte of bits
// would be read back as separate fields.
template <calyra_buf::HasFields T>
BufResult<T> read_record(Cursor& c) {
    if constexpr (requires { T::packed_flags; })
        return Flags<T>::read(c);
    else
        return calyra_buf::read_fields<T>(c);
}

// A record without fields: an id and an empty body.
#define CALYRA_SERVERBOUND_UNIT(name)                          \
    struct name {                                              \
        static constexpr std::string_view record_name = #name; \
        static void fields(auto&, auto&) {}                    \
        bool operator==(const name&) const = default;          \
    }

}  // namespace calyra_protocol::serverbound
