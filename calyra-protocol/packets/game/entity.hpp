/*
 * Declares the entity packets as plain records, with the value types they share and the forms that
 * turn packed data into bytes. Each record carries a record_name and a static fields function,
 * which hands a visitor one form tag, name and member at a time. The type of self is deduced, so
 * the same list takes a const record or one being filled. Members marked Packed have no form of
 * their own; a form for the whole group, such as RelativeFlags, handles them. A changed member
 * therefore means a changed line in fields and, if packed, a changed form.
 */
#pragma once
// Entities: spawning, moving, turning, linking and removing them, the
// player's own view, and the state of an existing entity (its data,
// equipment, attributes and effects).

#include "calyra-protocol/forms.hpp"

#include <array>
#include <string_view>
#include <variant>

namespace calyra_protocol::packets::game {

using namespace calyra_protocol::form;

// Yaw and pitch in degrees.
struct LookDirection {
    static constexpr std::string_view record_name = "LookDirection";
    float y_rot = 0;
    float x_rot = 0;
    // The calls run in order and a visitor sees the fields in that order, so the lines must not be
    // sorted or regrouped: yaw comes before pitch here.
    static void fields(auto& self, auto& v) {
        v(F32{}, "y_rot", self.y_rot);
        v(F32{}, "x_rot", self.x_rot);
    }
    // Compared member by member with float equality: 0.0 equals -0.0, and a NaN angle makes a
    // record unequal even to its own copy.
    bool operator==(const LookDirection&) const = default;
};

// Target position, velocity and look of an entity, either absolute or as offsets. The record can't
// tell which by itself: ClientboundTeleportEntity sends RelativeMovements beside it, and
// ClientboundEntityPositionSync sends none.
struct PositionMoveRotation {
    static constexpr std::string_view record_name = "PositionMoveRotation";
    Vec3 pos;
    Vec3 delta;
    LookDirection look_direction;
    static void fields(auto& self, auto& v) {
        v(Vec3d{}, "pos", self.pos);
        v(Vec3d{}, "delta", self.delta);
        v(Record<LookDirection>{}, "look_direction", self.look_direction);
    }
    bool operator==(const PositionMoveRotation&) const = default;
};

// Which parts of a teleport are relative: nine bits of an int, the rest
// ignored.
struct RelativeMovements {
    static constexpr std::string_view record_name = "RelativeMovements";
    // RelativeFlags::read fills these by position, so the order of declaration is the order of the
    // bits: x is bit 0, x_rot bit 4, rotate_delta bit 8. A new flag put in the middle would shift
    // the ones after it.
    bool x = false, y = false, z = false, y_rot = false, x_rot = false;
    // rotate_delta differs from the other eight: it adds no old value but makes
    // apply_position_move_rotation turn the old velocity by the change of look. The turned
    // velocity then counts only on the axes whose delta flag is set.
    bool delta_x = false, delta_y = false, delta_z = false, rotate_delta = false;
    // Bits 0 to 8 of an int on the wire (RelativeFlags).
    static void fields(auto& self, auto& v) {
        v(Packed{}, "x", self.x);
        v(Packed{}, "y", self.y);
        v(Packed{}, "z", self.z);
        v(Packed{}, "y_rot", self.y_rot);
        v(Packed{}, "x_rot", self.x_rot);
        v(Packed{}, "delta_x", self.delta_x);
        v(Packed{}, "delta_y", self.delta_y);
        v(Packed{}, "delta_z", self.delta_z);
        v(Packed{}, "rotate_delta", self.rotate_delta);
    }
    bool operator==(const RelativeMovements&) const = default;
};

// Form for RelativeMovements as one big-endian 32-bit int. Bits above 8 are written as zero, so an
// int with stray high bits isn't reproduced when it is read and written again.
struct RelativeFlags {
    using value_type = RelativeMovements;
    static constexpr std::size_t min_size = 4;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// Applies an absolute or relative teleport to an entity's position, look and
// velocity, all of which hold their values from before the call.
void apply_position_move_rotation(const RelativeMovements& relative,
                                  const PositionMoveRotation& change, Vec3& position,
                                  LookDirection& look, Vec3& velocity);

// Look direction with one signed byte to each angle, against a float in LookDirection. The members
// hold the raw step from -128 to 127, so they must be converted before they are mixed with
// degrees.
struct CompactLookDirection {
    static constexpr std::string_view record_name = "CompactLookDirection";
    std::int8_t y_rot = 0;
    std::int8_t x_rot = 0;
    static void fields(auto& self, auto& v) {
        v(Angle{}, "y_rot", self.y_rot);
        v(Angle{}, "x_rot", self.x_rot);
    }
    bool operator==(const CompactLookDirection&) const = default;
};

// Movement in raw 16-bit steps, -32768 to 32767 on each axis, with no scaling done in this record.
// A move beyond that range doesn't fit and needs a packet with a full position, such as
// ClientboundEntityPositionSync.
struct PositionDelta8 {
    static constexpr std::string_view record_name = "PositionDelta8";
    std::int16_t xa = 0, ya = 0, za = 0;
    static void fields(auto& self, auto& v) {
        v(I16{}, "xa", self.xa);
        v(I16{}, "ya", self.ya);
        v(I16{}, "za", self.za);
    }
    bool operator==(const PositionDelta8&) const = default;
};

// The compact velocity, kept as read; decode_packed_vec3 turns it into a vector.
struct PackedVelocity {
    using value_type = calyra_core::PackedVec3;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return calyra_core::read_packed_vec3(c); }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        // The comma operator runs the write for its effect and then yields an empty WriteResult,
        // which gives this form the same signature as the others.
        return calyra_core::write_packed_vec3(v, b), WriteResult{};
    }
};

// Feet is 0 and Eyes is 1. The values stand for bytes on the wire, so a new enumerator belongs at
// the end, together with its name and a higher count for EnumOr.
enum class LookAnchor : std::uint8_t { Feet, Eyes };
CALYRA_DESCRIBE_NAMES(LookAnchor, "Feet", "Eyes")
using LookAnchorForm = EnumOr<LookAnchor, 2>;
// Six values, 0 to 5, in wire order: SwingMainHand is 0 and SwingOffHand is 3. The 6 passed to
// EnumOr in ClientboundAnimate has to follow the number of enumerators.
enum class AnimateAction : std::uint8_t {
    SwingMainHand,
    Hurt,
    WakeUp,
    SwingOffHand,
    CriticalHit,
    MagicCriticalHit
};
CALYRA_DESCRIBE_NAMES(AnimateAction, "SwingMainHand", "Hurt", "WakeUp", "SwingOffHand",
                      "CriticalHit", "MagicCriticalHit")

struct ClientboundAddEntity {
    static constexpr std::string_view record_name = "ClientboundAddEntity";
    std::int32_t id = 0;
    calyra_buf::Uuid uuid;
    registries::EntityKind entity_type{};
    Vec3 position;
    calyra_core::PackedVec3 movement;
    // Pitch comes first here, the reverse of LookDirection and CompactLookDirection. All three
    // members share a type, so a positional initializer with swapped angles still compiles.
    std::int8_t x_rot = 0, y_rot = 0, y_head_rot = 0;
    std::int32_t data = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(Uuid{}, "uuid", self.uuid);
        v(Reg<registries::EntityKind>{}, "entity_type", self.entity_type);
        v(Vec3d{}, "position", self.position);
        v(PackedVelocity{}, "movement", self.movement);
        v(Angle{}, "x_rot", self.x_rot);
        v(Angle{}, "y_rot", self.y_rot);
        v(Angle{}, "y_head_rot", self.y_head_rot);
        v(VarInt{}, "data", self.data);
    }
    bool operator==(const ClientboundAddEntity&) const = default;
};

struct ClientboundAnimate {
    static constexpr std::string_view record_name = "ClientboundAnimate";
    std::int32_t id = 0;
    AnimateAction action{};
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(EnumOr<AnimateAction, 6>{}, "action", self.action);
    }
    bool operator==(const ClientboundAnimate&) const = default;
};

struct ClientboundDamageEvent {
    static constexpr std::string_view record_name = "ClientboundDamageEvent";
    std::int32_t entity_id = 0;
    std::int32_t source_type_id = 0;
    // No entity is an empty optional and not a special number, so test for a value before use. The
    // cause and the direct source are separate, and either may be absent alone.
    std::optional<std::uint32_t> source_cause_id;
    std::optional<std::uint32_t> source_direct_id;
    std::optional<Vec3> source_position;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(VarInt{}, "source_type_id", self.source_type_id);
        v(OptionalId{}, "source_cause_id", self.source_cause_id);
        v(OptionalId{}, "source_direct_id", self.source_direct_id);
        v(Optional<Vec3d>{}, "source_position", self.source_position);
    }
    bool operator==(const ClientboundDamageEvent&) const = default;
};

struct ClientboundEntityEvent {
    static constexpr std::string_view record_name = "ClientboundEntityEvent";
    std::int32_t entity_id = 0;
    std::uint8_t event_id = 0;
    static void fields(auto& self, auto& v) {
        // I32 and not the VarInt that ClientboundAnimate uses for its entity id. The two encodings
        // differ in length, so exchanging them would shift event_id.
        v(I32{}, "entity_id", self.entity_id);
        v(U8{}, "event_id", self.event_id);
    }
    bool operator==(const ClientboundEntityEvent&) const = default;
};

// The state of one entity without any relative flags. A default RelativeMovements has all nine
// flags false, which makes apply_position_move_rotation take such values as absolute.
struct ClientboundEntityPositionSync {
    static constexpr std::string_view record_name = "ClientboundEntityPositionSync";
    std::int32_t id = 0;
    PositionMoveRotation values;
    bool on_ground = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(Record<PositionMoveRotation>{}, "values", self.values);
        v(Bool{}, "on_ground", self.on_ground);
    }
    bool operator==(const ClientboundEntityPositionSync&) const = default;
};

struct ClientboundHurtAnimation {
    static constexpr std::string_view record_name = "ClientboundHurtAnimation";
    std::int32_t id = 0;
    float yaw = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(F32{}, "yaw", self.yaw);
    }
    bool operator==(const ClientboundHurtAnimation&) const = default;
};

// One of three move records: this one carries only the step, ClientboundMoveEntityRot only the
// look, and ClientboundMoveEntityPosRot both. None has a flag for a missing part, so the type of
// the packet says which parts are there.
struct ClientboundMoveEntityPos {
    static constexpr std::string_view record_name = "ClientboundMoveEntityPos";
    std::int32_t entity_id = 0;
    PositionDelta8 delta;
    bool on_ground = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(Record<PositionDelta8>{}, "delta", self.delta);
        v(Bool{}, "on_ground", self.on_ground);
    }
    bool operator==(const ClientboundMoveEntityPos&) const = default;
};

struct ClientboundMoveEntityPosRot {
    static constexpr std::string_view record_name = "ClientboundMoveEntityPosRot";
    std::int32_t entity_id = 0;
    PositionDelta8 delta;
    CompactLookDirection look_direction;
    bool on_ground = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(Record<PositionDelta8>{}, "delta", self.delta);
        v(Record<CompactLookDirection>{}, "look_direction", self.look_direction);
        v(Bool{}, "on_ground", self.on_ground);
    }
    bool operator==(const ClientboundMoveEntityPosRot&) const = default;
};

struct MinecartStep {
    static constexpr std::string_view record_name = "MinecartStep";
    Vec3 position;
    Vec3 movement;
    // Unsigned bytes through U8, where CompactLookDirection has signed ones through Angle: the
    // byte 0xFF is 255 here and -1 there. Convert before comparing the two.
    std::uint8_t y_rot = 0, x_rot = 0;
    float weight = 0;
    static void fields(auto& self, auto& v) {
        v(Vec3d{}, "position", self.position);
        v(Vec3d{}, "movement", self.movement);
        v(U8{}, "y_rot", self.y_rot);
        v(U8{}, "x_rot", self.x_rot);
        v(F32{}, "weight", self.weight);
    }
    bool operator==(const MinecartStep&) const = default;
};

struct ClientboundMoveMinecartAlongTrack {
    static constexpr std::string_view record_name = "ClientboundMoveMinecartAlongTrack";
    std::int32_t entity_id = 0;
    // The steps keep their order, and the list may be empty, so check before taking the first or
    // last.
    std::vector<MinecartStep> lerp_steps;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(List<Record<MinecartStep>>{}, "lerp_steps", self.lerp_steps);
    }
    bool operator==(const ClientboundMoveMinecartAlongTrack&) const = default;
};

struct ClientboundMoveEntityRot {
    static constexpr std::string_view record_name = "ClientboundMoveEntityRot";
    std::int32_t entity_id = 0;
    CompactLookDirection look_direction;
    bool on_ground = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(Record<CompactLookDirection>{}, "look_direction", self.look_direction);
        v(Bool{}, "on_ground", self.on_ground);
    }
    bool operator==(const ClientboundMoveEntityRot&) const = default;
};

// Has no entity id, unlike the other move records, so the receiver must know from its own state
// which vehicle is meant.
struct ClientboundMoveVehicle {
    static constexpr std::string_view record_name = "ClientboundMoveVehicle";
    Vec3 pos;
    LookDirection look_direction;
    static void fields(auto& self, auto& v) {
        v(Vec3d{}, "pos", self.pos);
        v(Record<LookDirection>{}, "look_direction", self.look_direction);
    }
    bool operator==(const ClientboundMoveVehicle&) const = default;
};

// The entity half of ClientboundPlayerLookAt. Entity and anchor sit in one record so that a single
// Optional covers both, and neither can arrive without the other.
struct AtEntity {
    static constexpr std::string_view record_name = "AtEntity";
    std::int32_t entity = 0;
    LookAnchor to_anchor{};
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity", self.entity);
        v(LookAnchorForm{}, "to_anchor", self.to_anchor);
    }
    bool operator==(const AtEntity&) const = default;
};

struct ClientboundPlayerLookAt {
    static constexpr std::string_view record_name = "ClientboundPlayerLookAt";
    LookAnchor from_anchor{};
    // Sent whether or not entity is set, which leaves a point to use when the id can't be
    // resolved.
    Vec3 pos;
    std::optional<AtEntity> entity;
    static void fields(auto& self, auto& v) {
        v(LookAnchorForm{}, "from_anchor", self.from_anchor);
        v(Vec3d{}, "pos", self.pos);
        v(Optional<Record<AtEntity>>{}, "entity", self.entity);
    }
    bool operator==(const ClientboundPlayerLookAt&) const = default;
};

// Each angle is followed by its own flag, a whole Bool, instead of sharing the bits of
// RelativeFlags. The two can be mixed: y_rot may be an offset of 10 degrees while x_rot is an
// absolute angle.
struct ClientboundPlayerRotation {
    static constexpr std::string_view record_name = "ClientboundPlayerRotation";
    float y_rot = 0;
    bool relative_y = false;
    float x_rot = 0;
    bool relative_x = false;
    static void fields(auto& self, auto& v) {
        v(F32{}, "y_rot", self.y_rot);
        v(Bool{}, "relative_y", self.relative_y);
        v(F32{}, "x_rot", self.x_rot);
        v(Bool{}, "relative_x", self.relative_x);
    }
    bool operator==(const ClientboundPlayerRotation&) const = default;
};

struct ClientboundRemoveEntities {
    static constexpr std::string_view record_name = "ClientboundRemoveEntities";
    std::vector<std::int32_t> entity_ids;
    static void fields(auto& self, auto& v) { v(List<VarInt>{}, "entity_ids", self.entity_ids); }
    bool operator==(const ClientboundRemoveEntities&) const = default;
};

struct ClientboundRotateHead {
    static constexpr std::string_view record_name = "ClientboundRotateHead";
    std::int32_t entity_id = 0;
    std::int8_t y_head_rot = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(Angle{}, "y_head_rot", self.y_head_rot);
    }
    bool operator==(const ClientboundRotateHead&) const = default;
};

struct ClientboundSetCamera {
    static constexpr std::string_view record_name = "ClientboundSetCamera";
    std::int32_t camera_id = 0;
    static void fields(auto& self, auto& v) { v(VarInt{}, "camera_id", self.camera_id); }
    bool operator==(const ClientboundSetCamera&) const = default;
};

// Both ids are I32, as in ClientboundEntityEvent, while ClientboundSetPassengers sends its ids as
// VarInt. The two members have the same type, so the compiler can't catch a swap of source and
// destination.
struct ClientboundSetEntityLink {
    static constexpr std::string_view record_name = "ClientboundSetEntityLink";
    std::int32_t source_id = 0;
    std::int32_t dest_id = 0;
    static void fields(auto& self, auto& v) {
        v(I32{}, "source_id", self.source_id);
        v(I32{}, "dest_id", self.dest_id);
    }
    bool operator==(const ClientboundSetEntityLink&) const = default;
};

struct ClientboundSetEntityMotion {
    static constexpr std::string_view record_name = "ClientboundSetEntityMotion";
    std::int32_t id = 0;
    calyra_core::PackedVec3 delta;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(PackedVelocity{}, "delta", self.delta);
    }
    bool operator==(const ClientboundSetEntityMotion&) const = default;
};

// The list stands for the passengers as a whole: there is no mark for adding or removing one, so
// an empty list leaves the vehicle with none.
struct ClientboundSetPassengers {
    static constexpr std::string_view record_name = "ClientboundSetPassengers";
    std::int32_t vehicle = 0;
    std::vector<std::int32_t> passengers;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "vehicle", self.vehicle);
        v(List<VarInt>{}, "passengers", self.passengers);
    }
    bool operator==(const ClientboundSetPassengers&) const = default;
};

// Three members of one type in a row. A positional initializer in another order compiles and
// silently swaps them.
struct ClientboundTakeItemEntity {
    static constexpr std::string_view record_name = "ClientboundTakeItemEntity";
    std::int32_t item_id = 0, player_id = 0, amount = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "item_id", self.item_id);
        v(VarInt{}, "player_id", self.player_id);
        v(VarInt{}, "amount", self.amount);
    }
    bool operator==(const ClientboundTakeItemEntity&) const = default;
};

// Holds what apply_position_move_rotation takes: relative and change go in as they are, and the
// entity's own position, look and velocity are updated in place. With relative.x set, a
// change.pos.x of 2 moves an entity from x 10 to 12; without the flag it lands on 2.
struct ClientboundTeleportEntity {
    static constexpr std::string_view record_name = "ClientboundTeleportEntity";
    std::int32_t id = 0;
    PositionMoveRotation change;
    RelativeMovements relative;
    bool on_ground = false;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(Record<PositionMoveRotation>{}, "change", self.change);
        v(RelativeFlags{}, "relative", self.relative);
        v(Bool{}, "on_ground", self.on_ground);
    }
    bool operator==(const ClientboundTeleportEntity&) const = default;
};

struct ClientboundProjectilePower {
    static constexpr std::string_view record_name = "ClientboundProjectilePower";
    std::int32_t id = 0;
    double acceleration_power = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(F64{}, "acceleration_power", self.acceleration_power);
    }
    bool operator==(const ClientboundProjectilePower&) const = default;
};

// Entity state.

struct ClientboundRemoveMobEffect {
    static constexpr std::string_view record_name = "ClientboundRemoveMobEffect";
    std::int32_t entity_id = 0;
    registries::MobEffect effect{};
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(Reg<registries::MobEffect>{}, "effect", self.effect);
    }
    bool operator==(const ClientboundRemoveMobEffect&) const = default;
};

// Three values that travel inside an EntityDataValue, as one alternative of its variant. The
// Packed marks leave their bytes to the code that handles that value.
struct VillagerData {
    static constexpr std::string_view record_name = "VillagerData";
    registries::VillagerKind kind{};
    registries::VillagerProfession profession{};
    std::int32_t level = 0;
    static void fields(auto& self, auto& v) {
        v(Packed{}, "kind", self.kind);
        v(Packed{}, "profession", self.profession);
        v(Packed{}, "level", self.level);
    }
    bool operator==(const VillagerData&) const = default;
};

// One entity-data value: the wire kind (0 to 42) and the value. Kinds that
// hold a number, an enum or a registry id keep it as an int; a kind above
// 42 keeps one byte.
struct EntityDataValue {
    using Value =
        std::variant<std::int8_t, std::int32_t, std::int64_t, float, std::string, FormattedText,
                     std::optional<FormattedText>, ItemStack, bool, std::array<float, 3>, BlockPos,
                     std::optional<BlockPos>, std::optional<calyra_buf::Uuid>, blocks::BlockState,
                     calyra_entity::particle::Particle,
                     std::vector<calyra_entity::particle::Particle>, VillagerData,
                     std::optional<std::uint32_t>, std::optional<calyra_core::GlobalPos>,
                     std::array<float, 4>, calyra_core::Profile>;
    // Decides what value means and has to agree with the alternative held. The variant can't tell
    // by itself: several kinds share an int, so a check of value.index() doesn't replace a check
    // of kind.
    std::uint32_t kind = 0;
    Value value;

    // Made, moved, destroyed and compared in one place: the value's variant
    // is wide and holds stacks, particles and profiles.
    EntityDataValue() noexcept;
    // The value parameter is built on the caller's side, so an allocation that fails while copying
    // it throws there and not inside this noexcept constructor. Pass an rvalue to move stacks or
    // lists in.
    EntityDataValue(std::uint32_t kind_, Value value_) noexcept;
    EntityDataValue(const EntityDataValue& o);
    // The noexcept lets a std::vector move its items when it grows; without it the vector would
    // copy them, since a copy constructor exists.
    EntityDataValue(EntityDataValue&& o) noexcept;
    EntityDataValue& operator=(const EntityDataValue& o);
    EntityDataValue& operator=(EntityDataValue&& o) noexcept;
    ~EntityDataValue();
    bool operator==(const EntityDataValue& o) const;
};
// The kind's name around its payload: Byte(255), Pose(Crouching).
calyra_core::SinkResult describe(calyra_core::Formatter& f, const EntityDataValue& v);

struct EntityDataItem {
    static constexpr std::string_view record_name = "EntityDataItem";
    // Runs from 0 to 254 in a list: 255 is the end mark of EntityDataList, so an item with that
    // index would cut the list short for a reader.
    std::uint8_t index = 0;
    EntityDataValue value;
    // Read and written by EntityDataList.
    static void fields(auto& self, auto& v) {
        v(U8{}, "index", self.index);
        v(Packed{}, "value", self.value);
    }
    bool operator==(const EntityDataItem&) const = default;
};

// Items until the index byte 255.
struct EntityDataList {
    using value_type = std::vector<EntityDataItem>;
    // An empty list still takes one byte, the 255 that ends it.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundSetEntityData {
    static constexpr std::string_view record_name = "ClientboundSetEntityData";
    std::int32_t id = 0;
    std::vector<EntityDataItem> packed_items;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(EntityDataList{}, "packed_items", self.packed_items);
    }
    bool operator==(const ClientboundSetEntityData&) const = default;
};

// The value is the low seven bits of an EquipmentList byte: Head is 5 and goes out as 0x05, or
// 0x85 when another entry follows. EquipmentList::read rejects 8 and above with a literal bound,
// so a ninth slot needs that bound raised too.
enum class EquipmentSlot : std::uint8_t {
    Mainhand,
    Offhand,
    Feet,
    Legs,
    Chest,
    Head,
    Body,
    Saddle
};
CALYRA_DESCRIBE_NAMES(EquipmentSlot, "Mainhand", "Offhand", "Feet", "Legs", "Chest", "Head", "Body",
                      "Saddle")

// Entries of a slot byte (bit 0x80: another follows) and an item stack.
struct EquipmentList {
    using value_type = std::vector<std::pair<EquipmentSlot, ItemStack>>;
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundSetEquipment {
    static constexpr std::string_view record_name = "ClientboundSetEquipment";
    std::int32_t entity_id = 0;
    // A vector of pairs and not a map: a slot named twice stays twice, in wire order, and whoever
    // applies the entries in turn ends with the last one.
    std::vector<std::pair<EquipmentSlot, ItemStack>> slots;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(EquipmentList{}, "slots", self.slots);
    }
    bool operator==(const ClientboundSetEquipment&) const = default;
};

// Values 0 to 2, matching the 3 passed to EnumOr in AttributeModifier; the two must change
// together.
enum class AttributeOperation : std::uint8_t { AddValue, AddMultipliedBase, AddMultipliedTotal };
CALYRA_DESCRIBE_NAMES(AttributeOperation, "AddValue", "AddMultipliedBase", "AddMultipliedTotal")

struct AttributeModifier {
    static constexpr std::string_view record_name = "AttributeModifier";
    Identifier id;
    double amount = 0;
    AttributeOperation operation{};
    static void fields(auto& self, auto& v) {
        v(Ident{}, "id", self.id);
        v(F64{}, "amount", self.amount);
        v(EnumOr<AttributeOperation, 3>{}, "operation", self.operation);
    }
    bool operator==(const AttributeModifier&) const = default;
};

struct AttributeSnapshot {
    static constexpr std::string_view record_name = "AttributeSnapshot";
    registries::Attribute attribute{};
    double base = 0;
    // Each snapshot has its own list, and it may be empty, which leaves base as the only number.
    std::vector<AttributeModifier> modifiers;
    static void fields(auto& self, auto& v) {
        v(Reg<registries::Attribute>{}, "attribute", self.attribute);
        v(F64{}, "base", self.base);
        v(List<Record<AttributeModifier>>{}, "modifiers", self.modifiers);
    }
    bool operator==(const AttributeSnapshot&) const = default;
};

struct ClientboundUpdateAttributes {
    static constexpr std::string_view record_name = "ClientboundUpdateAttributes";
    std::int32_t entity_id = 0;
    std::vector<AttributeSnapshot> values;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(List<Record<AttributeSnapshot>>{}, "values", self.values);
    }
    bool operator==(const ClientboundUpdateAttributes&) const = default;
};

struct MobEffectFlags {
    static constexpr std::string_view record_name = "MobEffectFlags";
    // Bits 1, 2, 4 and 8 in this order. MobEffectFlagsForm::read fills the members by position, so
    // a reorder here has to be made there as well: byte 9 is ambient and blend.
    bool ambient = false, show_particles = false, show_icon = false, blend = false;
    // Bits of one byte on the wire (MobEffectFlagsForm).
    static void fields(auto& self, auto& v) {
        v(Packed{}, "ambient", self.ambient);
        v(Packed{}, "show_particles", self.show_particles);
        v(Packed{}, "show_icon", self.show_icon);
        v(Packed{}, "blend", self.blend);
    }
    bool operator==(const MobEffectFlags&) const = default;
};

// Form that folds the four flags into one byte. The upper four bits are dropped by read and
// written as zero, so 0x1F comes back as 0x0F.
struct MobEffectFlagsForm {
    using value_type = MobEffectFlags;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct MobEffectData {
    static constexpr std::string_view record_name = "MobEffectData";
    // Amplifier and duration are both signed, so negative values are representable; code that uses
    // them as an index or a count has to allow for that.
    std::int32_t amplifier = 0;
    std::int32_t duration = 0;
    MobEffectFlags flags;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "amplifier", self.amplifier);
        v(VarInt{}, "duration", self.duration);
        v(MobEffectFlagsForm{}, "flags", self.flags);
    }
    bool operator==(const MobEffectData&) const = default;
};

struct ClientboundUpdateMobEffect {
    static constexpr std::string_view record_name = "ClientboundUpdateMobEffect";
    std::int32_t entity_id = 0;
    // Kept outside MobEffectData, so this packet and ClientboundRemoveMobEffect name their target
    // the same way: the entity id, then the effect.
    registries::MobEffect mob_effect{};
    MobEffectData data;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "entity_id", self.entity_id);
        v(Reg<registries::MobEffect>{}, "mob_effect", self.mob_effect);
        v(Record<MobEffectData>{}, "data", self.data);
    }
    bool operator==(const ClientboundUpdateMobEffect&) const = default;
};

}  // namespace calyra_protocol::packets::game
