// Descriptions of the entity data values: each payload as the kind that the
// entity subsystem's table names.

#include "calyra-entity/data/entity_data.hpp"
#include "calyra-protocol/packets/game/entity.hpp"

#include <variant>

namespace calyra_protocol::packets::game {

using calyra_core::describe_tuple1;
using calyra_core::Formatter;
using calyra_core::RecordBuilder;
using calyra_core::SinkResult;
using calyra_core::TupleBuilder;

namespace {

// The kind names of the entity subsystem's table, which numbers them alike.
std::string_view entity_data_kind_name(std::uint32_t kind) {
    // The range check comes before the cast, so the table is asked only about kinds below its
    // count. Any kind past the end is named Byte.
    if (kind >= calyra_entity::data::kEntityDataKindCount) return "Byte";
    return calyra_entity::data::entity_data_kind_name(
        static_cast<calyra_entity::data::EntityDataKind>(kind));
}

// These tables are indexed by the integer payload, so their order is the numbering: direction 0 is
// Down and 5 is East.
constexpr std::string_view kDirections[] = {"Down", "Up", "North", "South", "West", "East"};
constexpr std::string_view kSnifferStates[] = {"Idling",    "FeelingHappy", "Scenting", "Sniffing",
                                               "Searching", "Digging",      "Rising"};
constexpr std::string_view kArmadilloStates[] = {"Idle", "Rolling", "Scared"};
constexpr std::string_view kCopperGolemStates[] = {"Idle", "GettingItem", "GettingNoItem",
                                                   "DroppingItem", "DroppingNoItem"};
constexpr std::string_view kWeatheringStates[] = {"Unaffected", "Exposed", "Weathered", "Oxidized"};
constexpr std::string_view kArms[] = {"Left", "Right"};

// Falls back to the number when the table has no name for it: arm 1 prints as Right, arm 2 as 2.
SinkResult enum_payload(Formatter& f, std::span<const std::string_view> names, std::int32_t v) {
    if (v >= 0 && static_cast<std::size_t>(v) < names.size())
        return f.write(names[static_cast<std::size_t>(v)]);
    return calyra_core::describe_value(f, v);
}

// Names the components by position and stops at the shorter of the span and the four axes. Three
// floats print as x, y and z, and a quaternion adds w.
SinkResult floats(Formatter& f, std::string_view name, std::span<const float> v) {
    static constexpr std::string_view kAxes[] = {"x", "y", "z", "w"};
    RecordBuilder b(f, name);
    for (std::size_t i = 0; i < v.size() && i < std::size(kAxes); ++i) b.field(kAxes[i], v[i]);
    return b.finish();
}

// The order of the tests matters: specific alternatives are handled first, and the visit at the
// end prints the rest by their own descriptions.
SinkResult entity_data_payload(Formatter& f, const EntityDataValue& v) {
    const std::uint32_t kind = v.kind;
    // Many kinds share the 32-bit integer as storage, so the type alone can't tell a pose from a
    // direction and the kind has to decide.
    if (const auto* n = std::get_if<std::int32_t>(&v.value)) {
        switch (kind) {
            case 12:
                return enum_payload(f, kDirections, *n);
            case 20:
                // Checked before the cast to Pose, so pose_name gets only values below kPoseCount;
                // others print as numbers.
                if (*n >= 0 && static_cast<std::size_t>(*n) < calyra_entity::data::kPoseCount)
                    return f.write(
                        calyra_entity::data::pose_name(static_cast<calyra_entity::data::Pose>(*n)));
                return calyra_core::describe_value(f, *n);
            case 35:
                return enum_payload(f, kSnifferStates, *n);
            case 36:
                return enum_payload(f, kArmadilloStates, *n);
            case 37:
                return enum_payload(f, kCopperGolemStates, *n);
            case 38:
                return enum_payload(f, kWeatheringStates, *n);
            case 42:
                return enum_payload(f, kArms, *n);
            default:
                // Kinds 21 to 32 and 34 hold registry ids and print as references under the kind's
                // name. Kind 33 is left out of the range on purpose of the test and prints as a
                // plain number, like any other integer kind.
                if ((kind >= 21 && kind <= 32) || kind == 34)
                    return calyra_core::describe_registry_reference(f, entity_data_kind_name(kind),
                                                                    static_cast<std::uint32_t>(*n));
                return calyra_core::describe_value(f, *n);
        }
    }
    // Reinterprets the signed byte as unsigned, so a stored -1 prints as 255.
    if (const auto* b = std::get_if<std::int8_t>(&v.value))
        return calyra_core::describe_value(f, static_cast<std::uint8_t>(*b));
    // Kind 9 and the other three-float kinds share one storage type, and only the record name
    // differs.
    if (const auto* r = std::get_if<std::array<float, 3>>(&v.value))
        return floats(f, kind == 9 ? "Rotations" : "Vec3f32", *r);
    if (const auto* q = std::get_if<std::array<float, 4>>(&v.value))
        return floats(f, "Quaternion", *q);
    if (const auto* u = std::get_if<std::optional<std::uint32_t>>(&v.value))
        return describe_tuple1(f, "OptionalUnsignedInt", *u);
    // The lambda is compiled for every alternative, including those already handled above, so each
    // one needs a description that describe_value can use.
    return std::visit([&](const auto& payload) { return calyra_core::describe_value(f, payload); },
                      v.value);
}

}  // namespace

SinkResult describe(Formatter& f, const EntityDataValue& v) {
    return TupleBuilder(f, entity_data_kind_name(v.kind))
        .field_with([&](Formatter& inner) { return entity_data_payload(inner, v); })
        .finish();
}

}  // namespace calyra_protocol::packets::game
