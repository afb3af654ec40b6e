// Descriptions of the game records whose value is a tagged union or whose
// layout packs several values, so that they print as the cases and fields
// that they stand for rather than as their storage.

#include "calyra-entity/entity_data.hpp"
#include "calyra-protocol/packets/game/packet.hpp"

#include <variant>

namespace calyra_protocol::packets::game {

using calyra_core::Formatter;
using calyra_core::RecordBuilder;
using calyra_core::SinkResult;
using calyra_core::TupleBuilder;

namespace {

template <class T>
SinkResult tuple1(Formatter& f, std::string_view name, const T& value) {
    return calyra_core::describe_tuple1(f, name, value);
}

// Name(Record { ... }) for a case that holds a record under a name of its own.
template <class T>
SinkResult case_of_record(Formatter& f, std::string_view name, std::string_view record,
                          const T& value) {
    return TupleBuilder(f, name)
        .field_with(
            [&](Formatter& inner) { return calyra_core::describe_fields_as(inner, record, value); })
        .finish();
}

constexpr std::string_view kParserNames[] = {"Bool",
                                             "Float",
                                             "Double",
                                             "Integer",
                                             "Long",
                                             "String",
                                             "Entity",
                                             "GameProfile",
                                             "BlockPos",
                                             "ColumnPos",
                                             "Vec3",
                                             "Vec2",
                                             "BlockState",
                                             "BlockPredicate",
                                             "ItemStack",
                                             "ItemPredicate",
                                             "TeamColor",
                                             "HexColor",
                                             "FormattedText",
                                             "Style",
                                             "Message",
                                             "NbtCompoundTag",
                                             "NbtTag",
                                             "NbtPath",
                                             "Objective",
                                             "ObjectiveCriteria",
                                             "Operation",
                                             "Particle",
                                             "Angle",
                                             "Rotation",
                                             "ScoreboardSlot",
                                             "ScoreHolder",
                                             "Swizzle",
                                             "Team",
                                             "ItemSlot",
                                             "ItemSlots",
                                             "Identifier",
                                             "Function",
                                             "EntityAnchor",
                                             "IntRange",
                                             "FloatRange",
                                             "Dimension",
                                             "GameMode",
                                             "Time",
                                             "ResourceOrTag",
                                             "ResourceOrTagKey",
                                             "Resource",
                                             "ResourceKey",
                                             "ResourceSelector",
                                             "TemplateMirror",
                                             "TemplateRotation",
                                             "Heightmap",
                                             "LootTable",
                                             "LootPredicate",
                                             "LootModifier",
                                             "Dialog",
                                             "Uuid"};
static_assert(std::size(kParserNames) == 57);

// A bound at the width of its parser: 32-bit for Float and Integer.
SinkResult describe_bound(Formatter& f, std::uint32_t parser,
                          const std::optional<BrigadierBound>& b) {
    if (!b) return f.write("None");
    return TupleBuilder(f, "Some")
        .field_with([&](Formatter& inner) -> SinkResult {
            if (const auto* d = std::get_if<double>(&*b)) {
                if (parser == 1) return calyra_core::describe_value(inner, static_cast<float>(*d));
                return calyra_core::describe_value(inner, *d);
            }
            const auto n = std::get<std::int64_t>(*b);
            if (parser == 3)
                return calyra_core::describe_value(inner, static_cast<std::int32_t>(n));
            return calyra_core::describe_value(inner, n);
        })
        .finish();
}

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

SinkResult debug_payload(Formatter& f, const DebugSubscriptionValue& v) {
    return std::visit(
        [&]<class T>(const T& payload) -> SinkResult {
            if constexpr (std::is_same_v<T, DebugSubscriptionValue::None>)
                return f.write("()");
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return RecordBuilder(f, "DebugRedstoneOrientation").field("id", payload).finish();
            else
                return calyra_core::describe_value(f, payload);
        },
        v.value);
}

std::string_view debug_kind_name(std::size_t kind) {
    return kind < std::size(kDebugKinds) ? kDebugKinds[kind] : std::string_view("Unknown");
}

// The kind names of the entity subsystem's table, which numbers them alike.
std::string_view entity_data_kind_name(std::uint32_t kind) {
    if (kind >= calyra_entity::data::kEntityDataKindCount) return "Byte";
    return calyra_entity::data::entity_data_kind_name(
        static_cast<calyra_entity::data::EntityDataKind>(kind));
}

constexpr std::string_view kDirections[] = {"Down", "Up", "North", "South", "West", "East"};
constexpr std::string_view kSnifferStates[] = {"Idling",    "FeelingHappy", "Scenting", "Sniffing",
                                               "Searching", "Digging",      "Rising"};
constexpr std::string_view kArmadilloStates[] = {"Idle", "Rolling", "Scared"};
constexpr std::string_view kCopperGolemStates[] = {"Idle", "GettingItem", "GettingNoItem",
                                                   "DroppingItem", "DroppingNoItem"};
constexpr std::string_view kWeatheringStates[] = {"Unaffected", "Exposed", "Weathered", "Oxidized"};
constexpr std::string_view kArms[] = {"Left", "Right"};

SinkResult enum_payload(Formatter& f, std::span<const std::string_view> names, std::int32_t v) {
    if (v >= 0 && static_cast<std::size_t>(v) < names.size())
        return f.write(names[static_cast<std::size_t>(v)]);
    return calyra_core::describe_value(f, v);
}

SinkResult floats(Formatter& f, std::string_view name, std::span<const float> v) {
    static constexpr std::string_view kAxes[] = {"x", "y", "z", "w"};
    RecordBuilder b(f, name);
    for (std::size_t i = 0; i < v.size() && i < std::size(kAxes); ++i) b.field(kAxes[i], v[i]);
    return b.finish();
}

SinkResult entity_data_payload(Formatter& f, const EntityDataValue& v) {
    const std::uint32_t kind = v.kind;
    if (const auto* n = std::get_if<std::int32_t>(&v.value)) {
        switch (kind) {
            case 12:
                return enum_payload(f, kDirections, *n);
            case 20:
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
                if ((kind >= 21 && kind <= 32) || kind == 34)
                    return calyra_core::describe_registry_reference(f, entity_data_kind_name(kind),
                                                                    static_cast<std::uint32_t>(*n));
                return calyra_core::describe_value(f, *n);
        }
    }
    if (const auto* b = std::get_if<std::int8_t>(&v.value))
        return calyra_core::describe_value(f, static_cast<std::uint8_t>(*b));
    if (const auto* r = std::get_if<std::array<float, 3>>(&v.value))
        return floats(f, kind == 9 ? "Rotations" : "Vec3f32", *r);
    if (const auto* q = std::get_if<std::array<float, 4>>(&v.value))
        return floats(f, "Quaternion", *q);
    if (const auto* u = std::get_if<std::optional<std::uint32_t>>(&v.value))
        return tuple1(f, "OptionalUnsignedInt", *u);
    return std::visit([&](const auto& payload) { return calyra_core::describe_value(f, payload); },
                      v.value);
}

}  // namespace

SinkResult describe(Formatter& f, const EntityDataValue& v) {
    return TupleBuilder(f, entity_data_kind_name(v.kind))
        .field_with([&](Formatter& inner) { return entity_data_payload(inner, v); })
        .finish();
}

SinkResult describe(Formatter& f, const BossEventOperation& v) {
    switch (v.value.index()) {
        case 0:
            return tuple1(f, "Add", std::get<0>(v.value));
        case 1:
            return f.write("Remove");
        case 2:
            return tuple1(f, "UpdateProgress", std::get<2>(v.value));
        case 3:
            return tuple1(f, "UpdateName", std::get<3>(v.value));
        case 4:
            return tuple1(f, "UpdateStyle", std::get<4>(v.value));
        default:
            return tuple1(f, "UpdateProperties", std::get<5>(v.value));
    }
}

SinkResult describe(Formatter& f, const ChatTypeHolder& v) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value))
        return TupleBuilder(f, "Reference")
            .field_with([&](Formatter& inner) {
                return calyra_core::describe_registry_reference(inner, "ChatKind", *id);
            })
            .finish();
    return case_of_record(f, "Direct", "DirectChatType", std::get<ChatType>(v.value));
}

SinkResult describe(Formatter& f, const BrigadierNumber& v) {
    // Without the parser the bounds print at their stored width.
    return RecordBuilder(f, "BrigadierNumber")
        .field_with("min", [&](Formatter& g) { return describe_bound(g, 2, v.min); })
        .field_with("max", [&](Formatter& g) { return describe_bound(g, 2, v.max); })
        .finish();
}

SinkResult describe(Formatter& f, const BrigadierParser& v) {
    const std::uint32_t id = v.id < std::size(kParserNames) ? v.id : 0;
    const std::string_view name = kParserNames[id];
    switch (id) {
        case 1:
        case 2:
        case 3:
        case 4:
            return TupleBuilder(f, name)
                .field_with([&](Formatter& inner) {
                    return RecordBuilder(inner, "BrigadierNumber")
                        .field_with(
                            "min", [&](Formatter& g) { return describe_bound(g, id, v.range.min); })
                        .field_with(
                            "max", [&](Formatter& g) { return describe_bound(g, id, v.range.max); })
                        .finish();
                })
                .finish();
        case 5:
            return tuple1(f, name, v.string_kind);
        case 6:
            return TupleBuilder(f, name)
                .field_with([&](Formatter& inner) {
                    return RecordBuilder(inner, "EntityParser")
                        .field("single", v.single)
                        .field("players_only", v.players_only)
                        .finish();
                })
                .finish();
        case 31:
            return RecordBuilder(f, name).field("allows_multiple", v.allows_multiple).finish();
        case 43:
            return RecordBuilder(f, name).field("min", v.min).finish();
        case 44:
        case 45:
        case 46:
        case 47:
        case 48: {
            static const Identifier kNone;
            return RecordBuilder(f, name)
                .field("registry_key", v.registry_key ? *v.registry_key : kNone)
                .finish();
        }
        default:
            return f.write(name);
    }
}

SinkResult describe(Formatter& f, const BrigadierNodeStub& v) {
    return RecordBuilder(f, "BrigadierNodeStub")
        .field("is_executable", v.is_executable)
        .field("children", v.children)
        .field("redirect_node", v.redirect_node)
        .field_with(
            "node_type",
            [&](Formatter& inner) -> SinkResult {
                switch (v.node_type) {
                    case BrigadierNodeStub::Type::Root:
                        return inner.write("Root");
                    case BrigadierNodeStub::Type::Literal:
                        return RecordBuilder(inner, "Literal").field("name", v.name).finish();
                    case BrigadierNodeStub::Type::Argument:
                        break;
                }
                return RecordBuilder(inner, "Argument")
                    .field("name", v.name)
                    .field("parser", v.parser)
                    .field("suggestions_type", v.suggestions_type)
                    .finish();
            })
        .field("is_restricted", v.is_restricted)
        .finish();
}

SinkResult ClientboundCommands::describe(Formatter& f) const {
    return RecordBuilder(f, record_name)
        .field("entries", tree.entries)
        .field("root_index", tree.root_index)
        .finish();
}

SinkResult describe(Formatter& f, const FilterMask& v) {
    switch (v.kind) {
        case FilterMask::Kind::PassThrough:
            return f.write("PassThrough");
        case FilterMask::Kind::FullyFiltered:
            return f.write("FullyFiltered");
        case FilterMask::Kind::PartiallyFiltered:
            break;
    }
    return TupleBuilder(f, "PartiallyFiltered")
        .field_with([&](Formatter& inner) { return BitSet::describe(inner, v.mask); })
        .finish();
}

SinkResult describe(Formatter& f, const ObjectiveMethod& v) {
    switch (v.kind) {
        case ObjectiveMethod::Kind::Remove:
            return f.write("Remove");
        case ObjectiveMethod::Kind::Add:
            return calyra_core::describe_fields_as(f, "Add", v.fields);
        case ObjectiveMethod::Kind::Change:
            break;
    }
    return calyra_core::describe_fields_as(f, "Change", v.fields);
}

SinkResult describe(Formatter& f, const PackedMessageSignature& v) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value)) return tuple1(f, "Id", *id);
    return tuple1(f, "Signature", *std::get<Box<MessageSignature>>(v.value));
}

SinkResult describe(Formatter& f, const TeamMethod& v) {
    static const TeamParameters kNoParameters{};
    const TeamParameters& parameters = v.parameters ? *v.parameters : kNoParameters;
    switch (v.kind) {
        case TeamMethod::Kind::Add:
            // The case holds a plain pair, which keeps its own parentheses.
            return tuple1(f, "Add",
                          std::pair<const TeamParameters&, const std::vector<std::string>&>(
                              parameters, v.players));
        case TeamMethod::Kind::Remove:
            return f.write("Remove");
        case TeamMethod::Kind::Change:
            return tuple1(f, "Change", parameters);
        case TeamMethod::Kind::Join:
            return tuple1(f, "Join", v.players);
        case TeamMethod::Kind::Leave:
            break;
    }
    return tuple1(f, "Leave", v.players);
}

SinkResult describe(Formatter& f, const DialogHolder& v) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value))
        return TupleBuilder(f, "Reference")
            .field_with([&](Formatter& inner) {
                return calyra_core::describe_registry_reference(inner, "Dialog", *id);
            })
            .finish();
    return tuple1(f, "Direct", std::get<1>(v.value));
}

SinkResult describe(Formatter& f, const PlayerInfoEntry& v) {
    return RecordBuilder(f, "PlayerInfoEntry")
        .field("profile", v.profile)
        .field("chat_session", v.chat_session)
        .field("game_mode", v.game_mode)
        .field("listed", v.listed)
        .field("latency", v.latency)
        .field("display_name", v.display_name)
        .field("list_order", v.list_order)
        .field("update_hat", v.update_hat)
        .finish();
}

SinkResult ClientboundPlayerInfoUpdate::describe(Formatter& f) const {
    return RecordBuilder(f, record_name)
        .field("actions", update.actions)
        .field("entries", update.entries)
        .finish();
}

SinkResult describe(Formatter& f, const DebugSubscriptionValue& v) {
    return TupleBuilder(f, debug_kind_name(v.value.index()))
        .field_with([&](Formatter& inner) { return debug_payload(inner, v); })
        .finish();
}

SinkResult describe(Formatter& f, const DebugSubscriptionUpdate& v) {
    return TupleBuilder(f, debug_kind_name(v.kind))
        .field_with([&](Formatter& inner) -> SinkResult {
            if (!v.value) return inner.write("None");
            return TupleBuilder(inner, "Some")
                .field_with([&](Formatter& g) { return debug_payload(g, *v.value); })
                .finish();
        })
        .finish();
}

SinkResult describe(Formatter& f, const WaypointData& v) {
    switch (v.value.index()) {
        case 0:
            return f.write("Empty");
        case 1: {
            const BlockPos& p = std::get<1>(v.value);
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
            return RecordBuilder(f, "Chunk").field("x", c.x).field("z", c.z).finish();
        }
        default:
            return RecordBuilder(f, "Azimuth").field("angle", std::get<3>(v.value)).finish();
    }
}

SinkResult WaypointIdentifierForm::describe(Formatter& f, const value_type& v) {
    if (const auto* u = std::get_if<calyra_buf::Uuid>(&v)) return tuple1(f, "Uuid", *u);
    return tuple1(f, "String", std::get<std::string>(v));
}

SinkResult ClientboundStopSound::describe(Formatter& f) const {
    return RecordBuilder(f, record_name)
        .field("source", filter.source)
        .field("name", filter.name)
        .finish();
}

SinkResult describe(Formatter& f, const SlotDisplay& v) {
    return std::visit(
        [&]<class T>(const T& c) -> SinkResult {
            if constexpr (std::is_same_v<T, SlotDisplay::Empty>) {
                return f.write("Empty");
            } else if constexpr (std::is_same_v<T, SlotDisplay::AnyFuel>) {
                return f.write("AnyFuel");
            } else if constexpr (std::is_same_v<T, Box<WithAnyPotionSlotDisplay>>) {
                return TupleBuilder(f, "WithAnyPotion")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "WithAnyPotionSlotDisplay")
                            .field("contents", c->contents)
                            .finish();
                    })
                    .finish();
            } else if constexpr (std::is_same_v<T, Box<OnlyWithComponentSlotDisplay>>) {
                return TupleBuilder(f, "OnlyWithComponent")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "OnlyWithComponentSlotDisplay")
                            .field("contents", c->contents)
                            .field("component", c->component)
                            .finish();
                    })
                    .finish();
            } else if constexpr (std::is_same_v<T, SlotDisplay::Item>) {
                return TupleBuilder(f, "Item")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "ItemSlotDisplay").field("item", c.item).finish();
                    })
                    .finish();
            } else if constexpr (std::is_same_v<T, SlotDisplay::ItemStackSlot>) {
                return TupleBuilder(f, "ItemStack")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "ItemStackSlotDisplay")
                            .field("stack", c.stack)
                            .finish();
                    })
                    .finish();
            } else if constexpr (std::is_same_v<T, SlotDisplay::Tag>) {
                return TupleBuilder(f, "Tag")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "TagSlotDisplay").field("tag", c.tag).finish();
                    })
                    .finish();
            } else if constexpr (std::is_same_v<T, Box<DyedSlotDemo>>) {
                return TupleBuilder(f, "Dyed")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "DyedSlotDemo")
                            .field("dye", c->dye)
                            .field("target", c->target)
                            .finish();
                    })
                    .finish();
            } else if constexpr (std::is_same_v<T, Box<SmithingTrimDemoSlotDisplay>>) {
                return TupleBuilder(f, "SmithingTrim")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "SmithingTrimDemoSlotDisplay")
                            .field("base", c->base)
                            .field("material", c->material)
                            .field("pattern", c->pattern)
                            .finish();
                    })
                    .finish();
            } else if constexpr (std::is_same_v<T, Box<WithRemainderSlotDisplay>>) {
                return TupleBuilder(f, "WithRemainder")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "WithRemainderSlotDisplay")
                            .field("input", c->input)
                            .field("remainder", c->remainder)
                            .finish();
                    })
                    .finish();
            } else {
                return TupleBuilder(f, "Composite")
                    .field_with([&](Formatter& g) {
                        return RecordBuilder(g, "CompositeSlotDisplay")
                            .field("contents", c.contents)
                            .finish();
                    })
                    .finish();
            }
        },
        v.value);
}

SinkResult describe(Formatter& f, const ItemHolderSet& v) {
    if (const auto* items = std::get_if<std::vector<registries::Item>>(&v.value))
        return calyra_core::describe_sequence(f, *items);
    // The packet names the tag only; its items are not known here.
    return RecordBuilder(f, "Named").field("key", std::get<Identifier>(v.value)).finish();
}

SinkResult RecipeDisplayForm::describe(Formatter& f, const value_type& v) {
    static constexpr std::string_view kCases[] = {"Shapeless", "Shaped", "Furnace", "Stonecutter",
                                                  "Smithing"};
    return TupleBuilder(f, kCases[v.index()])
        .field_with([&](Formatter& inner) {
            return std::visit(
                [&](const auto& display) { return calyra_core::describe_value(inner, display); },
                v);
        })
        .finish();
}

SinkResult describe(Formatter& f, const Stat& v) {
    const auto name = describe_names(v.kind);
    const std::string_view kind = static_cast<std::size_t>(v.kind) < name.size()
                                      ? name[static_cast<std::size_t>(v.kind)]
                                      : std::string_view("Custom");
    auto write_id = [&](Formatter& inner) -> SinkResult {
        switch (v.kind) {
            case StatKind::Mined:
                if (auto b = registries::registry_from_id_checked<registries::BlockKind>(v.id))
                    return calyra_core::describe_value(inner, *b);
                break;
            case StatKind::Killed:
            case StatKind::KilledBy:
                if (auto e = registries::registry_from_id_checked<registries::EntityKind>(v.id))
                    return calyra_core::describe_value(inner, *e);
                break;
            case StatKind::Custom:
                if (auto c = registries::registry_from_id_checked<registries::CustomStat>(v.id))
                    return calyra_core::describe_value(inner, *c);
                break;
            default:
                if (auto i = registries::registry_from_id_checked<registries::Item>(v.id))
                    return calyra_core::describe_value(inner, *i);
                break;
        }
        return calyra_core::describe_value(inner, v.id);
    };
    return TupleBuilder(f, kind).field_with(write_id).finish();
}

SinkResult describe(Formatter& f, const DisplayInfo& v) {
    return RecordBuilder(f, "DisplayInfo")
        .field("title", v.title)
        .field("description", v.description)
        .field("icon", v.icon)
        .field("frame", v.frame)
        .field("show_toast", v.show_toast)
        .field("hidden", v.hidden)
        .field("background", v.background)
        .field("x", v.x)
        .field("y", v.y)
        .finish();
}

}  // namespace calyra_protocol::packets::game

namespace calyra_protocol::packets::common {

calyra_core::SinkResult ServerLinkKindForm::describe(calyra_core::Formatter& f,
                                                     const value_type& v) {
    if (const auto* known = std::get_if<KnownLinkKind>(&v))
        return calyra_core::describe_tuple1(f, "Known", *known);
    return calyra_core::describe_tuple1(f, "Component", std::get<FormattedText>(v));
}

}  // namespace calyra_protocol::packets::common

namespace calyra_protocol::packets::game {

namespace {
constexpr std::string_view kPathNodeKinds[] = {
    "Blocked",          "Open",           "Walkable",   "WalkableDoor", "Trapdoor",    "PowderSnow",
    "DangerPowderSnow", "Fence",          "Lava",       "Water",        "WaterBorder", "Rail",
    "UnpassableRail",   "DangerFire",     "DamageFire", "DangerOther",  "DamageOther", "DoorOpen",
    "DoorWoodClosed",   "DoorIronClosed", "Breach",     "Leaves",       "StickyHoney", "Cocoa",
    "DamageCautious",   "DangerTrapdoor"};
static_assert(std::size(kPathNodeKinds) == 26);
}  // namespace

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

SinkResult SingleInputEntry::describe(Formatter& f) const {
    return RecordBuilder(f, record_name)
        .field("input", input)
        .field_with("recipe",
                    [&](Formatter& inner) {
                        return RecordBuilder(inner, "SelectableRecipe")
                            .field("option_display", option_display)
                            .finish();
                    })
        .finish();
}

}  // namespace calyra_protocol::packets::game
