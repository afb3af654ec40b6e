// Descriptions of the game records whose value is a tagged union or whose
// layout packs several values, so that they print as the cases and fields
// that they stand for rather than as their storage: the world and other
// records here, the entity, chat and inventory ones in files of their own.

#include "calyra-protocol/packets/common/records.hpp"
#include "calyra-protocol/packets/game/misc.hpp"

#include <variant>

namespace calyra_protocol::packets::game {

using calyra_core::describe_tuple1;
using calyra_core::Formatter;
using calyra_core::RecordBuilder;
using calyra_core::SinkResult;
using calyra_core::TupleBuilder;

namespace {

// Indexed by kind number, so kind 1 prints as Bees and kind 15 as GameEvents. The order must match
// both the order of the alternatives in DebugSubscriptionValue, whose index is looked up here, and
// the kind numbers that DebugSubscriptionUpdate carries; a name put in the middle would relabel
// each kind after it.
constexpr std::string_view kDebugKinds[] = {"DedicatedServerTickTime",
                                            "Bees",
                                            "Brains",
                                            "Breezes",
                                            "GoalSelectors",
                                            "EntityPaths",
                                            "EntityBlockIntersections",
                                            "BeeHives",
                                            "Pois",
                                            "RedstoneWireOrientations",
                                            "VillageSections",
                                            "Raids",
                                            "Structures",
                                            "GameEventListeners",
                                            "NeighborUpdates",
                                            "GameEvents"};

// Picks the branch at compile time from the type of the alternative held. Any std::int32_t
// alternative lands in the redstone branch, so a second case stored as a plain integer would need
// a type of its own to print differently.
SinkResult debug_payload(Formatter& f, const DebugSubscriptionValue& v) {
    return std::visit(
        [&]<class T>(const T& payload) -> SinkResult {
            // The empty case has no fields, so it prints as a unit value and the surrounding tuple
            // still has something to show.
            if constexpr (std::is_same_v<T, DebugSubscriptionValue::None>)
                return f.write("()");
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return RecordBuilder(f, "DebugRedstoneOrientation").field("id", payload).finish();
            else
                return calyra_core::describe_value(f, payload);
        },
        v.value);
}

// Kinds of 16 and above are past the table and give "Unknown" instead of reading beyond its end.
// An update's kind is a field of its own, so it isn't bounded by the variant.
std::string_view debug_kind_name(std::size_t kind) {
    return kind < std::size(kDebugKinds) ? kDebugKinds[kind] : std::string_view("Unknown");
}

// Prints an enum stored as an integer by its name, or as the raw number when the table has no such
// entry, so that an unexpected value stays visible. With the 26 path node names, 25 prints as
// DangerTrapdoor, while 26 and -1 print as numbers.
SinkResult enum_payload(Formatter& f, std::span<const std::string_view> names, std::int32_t v) {
    if (v >= 0 && static_cast<std::size_t>(v) < names.size())
        return f.write(names[static_cast<std::size_t>(v)]);
    // Reached for negative values and for those at or past the end of the table.
    return calyra_core::describe_value(f, v);
}

}  // namespace

// The name comes from the index of the active alternative, so here the label follows the payload
// by itself as long as kDebugKinds keeps the variant's order.
SinkResult describe(Formatter& f, const DebugSubscriptionValue& v) {
    return TupleBuilder(f, debug_kind_name(v.value.index()))
        .field_with([&](Formatter& inner) { return debug_payload(inner, v); })
        .finish();
}

// The name comes from the separate kind field, because an update may carry no value and then has
// no variant index to go by. Kind 1 prints as Bees(None) without a value and as Bees(Some(...))
// with one. The kind isn't compared with the alternative that the value holds.
SinkResult describe(Formatter& f, const DebugSubscriptionUpdate& v) {
    return TupleBuilder(f, debug_kind_name(v.kind))
        .field_with([&](Formatter& inner) -> SinkResult {
            // This test must come before the payload is printed, since the code below dereferences
            // the optional.
            if (!v.value) return inner.write("None");
            return TupleBuilder(inner, "Some")
                .field_with([&](Formatter& g) { return debug_payload(g, *v.value); })
                .finish();
        })
        .finish();
}

// The cases are positions in the variant: 0 is empty, 1 a block position, 2 a chunk and 3 an
// angle. Reordering the alternatives means renumbering both the case labels and the std::get
// calls.
SinkResult describe(Formatter& f, const WaypointData& v) {
    switch (v.value.index()) {
        case 0:
            return f.write("Empty");
        case 1: {
            const BlockPos& p = std::get<1>(v.value);
            // The name appears twice because the outer one is the case and the inner one the
            // record that it holds, as in Vec3i(Vec3i { ... }).
            return TupleBuilder(f, "Vec3i")
                .field_with([&](Formatter& inner) {
                    return RecordBuilder(inner, "Vec3i")
                        .field("x", p.x)
                        .field("y", p.y)
                        .field("z", p.z)
                        .finish();
                })
                .finish();
        }
        case 2: {
            const auto& c = std::get<2>(v.value);
            // Unlike the Vec3i case, this one and Azimuth carry their fields directly, with no
            // tuple around the record.
            return RecordBuilder(f, "Chunk").field("x", c.x).field("z", c.z).finish();
        }
        default:
            // Stands for index 3. A variant holding anything else here would make std::get throw
            // std::bad_variant_access.
            return RecordBuilder(f, "Azimuth").field("angle", std::get<3>(v.value)).finish();
    }
}

// Tests for the Uuid first, and std::get then takes the string as the one case left. The tuple
// name keeps an identifier string that looks like a Uuid apart from a real one.
SinkResult WaypointIdentifierForm::describe(Formatter& f, const value_type& v) {
    if (const auto* u = std::get_if<calyra_buf::Uuid>(&v)) return describe_tuple1(f, "Uuid", *u);
    return describe_tuple1(f, "String", std::get<std::string>(v));
}

// Prints the members of filter as if they were the packet's own, so no "filter" level shows in the
// output.
SinkResult ClientboundStopSound::describe(Formatter& f) const {
    return RecordBuilder(f, record_name)
        .field("source", filter.source)
        .field("name", filter.name)
        .finish();
}

}  // namespace calyra_protocol::packets::game

namespace calyra_protocol::packets::common {

// A link label is either one of the known kinds or free text, and the case name tells which.
// Another alternative in the variant would need a branch before the final std::get, which throws
// when it doesn't hold a FormattedText.
calyra_core::SinkResult ServerLinkKindForm::describe(calyra_core::Formatter& f,
                                                     const value_type& v) {
    if (const auto* known = std::get_if<KnownLinkKind>(&v))
        return calyra_core::describe_tuple1(f, "Known", *known);
    return calyra_core::describe_tuple1(f, "Component", std::get<FormattedText>(v));
}

}  // namespace calyra_protocol::packets::common

namespace calyra_protocol::packets::game {

namespace {
// Indexed by a path node's kind through enum_payload: 0 is Blocked, 8 is Lava and 25 is
// DangerTrapdoor.
constexpr std::string_view kPathNodeKinds[] = {
    "Blocked",          "Open",           "Walkable",   "WalkableDoor", "Trapdoor",    "PowderSnow",
    "DangerPowderSnow", "Fence",          "Lava",       "Water",        "WaterBorder", "Rail",
    "UnpassableRail",   "DangerFire",     "DamageFire", "DangerOther",  "DamageOther", "DoorOpen",
    "DoorWoodClosed",   "DoorIronClosed", "Breach",     "Leaves",       "StickyHoney", "Cocoa",
    "DamageCautious",   "DangerTrapdoor"};
// Stops the build when a name is added or lost, but two names in the wrong order would still pass.
static_assert(std::size(kPathNodeKinds) == 26);
}  // namespace

// The formatter is called out here because the record has a member named f, which a parameter of
// that name would hide. The coordinates print at the top level, and the remaining members are
// grouped under "contents" although the struct stores them side by side.
SinkResult MinecraftPathNode::describe(Formatter& out) const {
    return RecordBuilder(out, record_name)
        .field("x", x)
        .field("y", y)
        .field("z", z)
        .field_with("contents",
                    [&](Formatter& inner) {
                        return RecordBuilder(inner, "MinecraftPathNodeContents")
                            .field("walked_distance", walked_distance)
                            .field("cost_malus", cost_malus)
                            .field("closed", closed)
                            .field_with(
                                "kind",
                                [&](Formatter& g) { return enum_payload(g, kPathNodeKinds, kind); })
                            .field("f", this->f)
                            .finish();
                    })
        .finish();
}

// The three node sets are members of the path itself; they print one level down, under
// "debug_data", to set them apart from the path proper.
SinkResult MinecraftPath::describe(Formatter& f) const {
    return RecordBuilder(f, record_name)
        .field("reached", reached)
        .field("next_node_index", next_node_index)
        .field("block_pos", block_pos)
        .field("nodes", nodes)
        .field_with("debug_data",
                    [&](Formatter& inner) {
                        return RecordBuilder(inner, "MinecraftPathDebugData")
                            .field("target_nodes", target_nodes)
                            .field("open_set", open_set)
                            .field("closed_set", closed_set)
                            .finish();
                    })
        .finish();
}

// Turns the flat struct into a weighted entry: the particle's own fields form a record under
// "value", and the weight stands beside it.
SinkResult ExplosionParticleInfo::describe(Formatter& f) const {
    return RecordBuilder(f, "Weighted")
        .field_with("value",
                    [&](Formatter& inner) {
                        return RecordBuilder(inner, record_name)
                            .field("particle", particle)
                            .field("scaling", scaling)
                            .field("speed", speed)
                            .finish();
                    })
        .field("weight", weight)
        .finish();
}

}  // namespace calyra_protocol::packets::game
