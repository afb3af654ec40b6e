// Descriptions of the chat, command, boss bar, scoreboard and team records
// whose value is a tagged union or whose layout packs several values.

#include "calyra-protocol/packets/game/chat.hpp"

#include <variant>

namespace calyra_protocol::packets::game {

using calyra_core::describe_tuple1;
using calyra_core::Formatter;
using calyra_core::RecordBuilder;
using calyra_core::SinkResult;
using calyra_core::TupleBuilder;

namespace {

// Name(Record { ... }) for a case that holds a record under a name of its own.
template <class T>
SinkResult case_of_record(Formatter& f, std::string_view name, std::string_view record,
                          const T& value) {
    // describe_fields_as takes the record name from the caller, so the output can show a name
    // other than that of the C++ type. ChatTypeHolder uses this to print a ChatType as
    // DirectChatType.
    return TupleBuilder(f, name)
        .field_with(
            [&](Formatter& inner) { return calyra_core::describe_fields_as(inner, record, value); })
        .finish();
}

// Indexed by parser id. The case labels in describe for BrigadierParser are the same numbers: 5 is
// String, 6 Entity, 31 ScoreHolder, 43 Time, and 44 to 48 run from ResourceOrTag to
// ResourceSelector. Inserting a name means shifting those labels too, as well as the parser tests
// in describe_bound.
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
// Catches a missing or extra name, though not a swapped pair. The last valid id is therefore 56,
// Uuid.
static_assert(std::size(kParserNames) == 57);

// A bound at the width of its parser: 32-bit for Float and Integer.
SinkResult describe_bound(Formatter& f, std::uint32_t parser,
                          const std::optional<BrigadierBound>& b) {
    // A missing limit prints as None and a present one as Some(...), so no limit can't be mistaken
    // for a limit of zero.
    if (!b) return f.write("None");
    return TupleBuilder(f, "Some")
        .field_with([&](Formatter& inner) -> SinkResult {
            // Bounds are stored wide, as a double or a 64-bit integer, and the alternative held
            // decides which half of this function runs. The parser id then only settles the
            // printed width.
            if (const auto* d = std::get_if<double>(&*b)) {
                // Parser 1 is Float. A float 0.1 widened to double is 0.10000000149011612; casting
                // it back gives the float again, so the digits that came from widening needn't
                // show.
                if (parser == 1) return calyra_core::describe_value(inner, static_cast<float>(*d));
                return calyra_core::describe_value(inner, *d);
            }
            const auto n = std::get<std::int64_t>(*b);
            // Parser 3 is Integer, whose bounds are expected to fit in 32 bits; the cast keeps the
            // value only within that range. Long, parser 4, falls through to the full 64 bits.
            if (parser == 3)
                return calyra_core::describe_value(inner, static_cast<std::int32_t>(n));
            return calyra_core::describe_value(inner, n);
        })
        .finish();
}

}  // namespace

// Cases are numbered by position in the variant, and each std::get index must agree with its
// label. Remove prints as a bare word since it has nothing to show.
SinkResult describe(Formatter& f, const BossEventOperation& v) {
    switch (v.value.index()) {
        case 0:
            return describe_tuple1(f, "Add", std::get<0>(v.value));
        case 1:
            return f.write("Remove");
        case 2:
            return describe_tuple1(f, "UpdateProgress", std::get<2>(v.value));
        case 3:
            return describe_tuple1(f, "UpdateName", std::get<3>(v.value));
        case 4:
            return describe_tuple1(f, "UpdateStyle", std::get<4>(v.value));
        default:
            // Stands for index 5; std::get throws if the variant holds anything else.
            return describe_tuple1(f, "UpdateProperties", std::get<5>(v.value));
    }
}

// The chat type is either an id into a registry or a full definition sent inline. Reference and
// Direct keep the two apart in the output.
SinkResult describe(Formatter& f, const ChatTypeHolder& v) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value))
        return TupleBuilder(f, "Reference")
            .field_with([&](Formatter& inner) {
                // Goes through the registry helper with the registry's name, so that the id isn't
                // printed as a bare integer with no hint of what it refers to.
                return calyra_core::describe_registry_reference(inner, "ChatKind", *id);
            })
            .finish();
    return case_of_record(f, "Direct", "DirectChatType", std::get<ChatType>(v.value));
}

// Passes 2 as the parser id because describe_bound narrows for 1 and 3 alone; any other id would
// do as well. A double and a 64-bit integer thus both print unchanged.
SinkResult describe(Formatter& f, const BrigadierNumber& v) {
    // Without the parser the bounds print at their stored width.
    return RecordBuilder(f, "BrigadierNumber")
        .field_with("min", [&](Formatter& g) { return describe_bound(g, 2, v.min); })
        .field_with("max", [&](Formatter& g) { return describe_bound(g, 2, v.max); })
        .finish();
}

// The parser id decides which members of the struct mean anything, and each case prints just
// those. A parser with properties needs a case here, or it prints as its name alone.
SinkResult describe(Formatter& f, const BrigadierParser& v) {
    // An id of 57 or more is treated as 0 and prints as Bool, which keeps the table lookup in
    // bounds. The switch below uses this adjusted id, not v.id.
    const std::uint32_t id = v.id < std::size(kParserNames) ? v.id : 0;
    const std::string_view name = kParserNames[id];
    switch (id) {
        // The four numeric parsers share one layout, and the id passed on to describe_bound
        // selects the width. Integer with a minimum of 0 and no maximum prints as
        // Integer(BrigadierNumber { min: Some(0), max: None }).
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
            return describe_tuple1(f, name, v.string_kind);
        // Entity holds a record of two flags, so the case name wraps a second, inner name.
        case 6:
            return TupleBuilder(f, name)
                .field_with([&](Formatter& inner) {
                    return RecordBuilder(inner, "EntityParser")
                        .field("single", v.single)
                        .field("players_only", v.players_only)
                        .finish();
                })
                .finish();
        // ScoreHolder, and Time below, name their single field directly, without an inner record
        // as Entity has.
        case 31:
            return RecordBuilder(f, name).field("allows_multiple", v.allows_multiple).finish();
        case 43:
            return RecordBuilder(f, name).field("min", v.min).finish();
        // The five parsers that take a registry, ResourceOrTag to ResourceSelector, differ in name
        // only and share the key field.
        case 44:
        case 45:
        case 46:
        case 47:
        case 48: {
            // Takes the place of a registry key that isn't set, so that the field always prints
            // and an empty value is never dereferenced. Being static, it is built once, on the
            // first call that gets here.
            static const Identifier kNone;
            return RecordBuilder(f, name)
                .field("registry_key", v.registry_key ? *v.registry_key : kNone)
                .finish();
        }
        // The remaining parsers have no properties to print, so the name says it all. Id 0 also
        // ends here, and with it each id that was out of range.
        default:
            return f.write(name);
    }
}

// Folds the flat stub into a tagged node type: name, parser and suggestions_type appear inside the
// case that uses them instead of as fields of each node. The children and the redirect print as
// the stub stores them and aren't followed.
SinkResult describe(Formatter& f, const BrigadierNodeStub& v) {
    return RecordBuilder(f, "BrigadierNodeStub")
        .field("is_executable", v.is_executable)
        .field("children", v.children)
        .field("redirect_node", v.redirect_node)
        .field_with(
            "node_type",
            [&](Formatter& inner) -> SinkResult {
                // There is no default label, so a compiler that checks switches over enums can
                // point out a new node type. Until it gets a case, such a type would print as
                // Argument, since what follows the switch is the Argument output.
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

// The tree is a single member of the packet; its two fields print directly in the packet's record,
// with no "tree" level between.
SinkResult ClientboundCommands::describe(Formatter& f) const {
    return RecordBuilder(f, record_name)
        .field("entries", tree.entries)
        .field("root_index", tree.root_index)
        .finish();
}

// The mask matters for a partial filter only, so the other two kinds print as bare words and
// whatever the mask holds is left out.
SinkResult describe(Formatter& f, const FilterMask& v) {
    switch (v.kind) {
        case FilterMask::Kind::PassThrough:
            return f.write("PassThrough");
        case FilterMask::Kind::FullyFiltered:
            return f.write("FullyFiltered");
        case FilterMask::Kind::PartiallyFiltered:
            break;
    }
    // Calls the BitSet form by name for the mask, inside the tuple that names the case.
    return TupleBuilder(f, "PartiallyFiltered")
        .field_with([&](Formatter& inner) { return BitSet::describe(inner, v.mask); })
        .finish();
}

// Add and Change hold the same fields and differ in the record name alone, which is why both pass
// v.fields to describe_fields_as. Remove prints none of them.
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

// A signature is either a short id or the full bytes. The full one sits in a Box, dereferenced
// here so that the signature itself is described and not its holder.
SinkResult describe(Formatter& f, const PackedMessageSignature& v) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value)) return describe_tuple1(f, "Id", *id);
    return describe_tuple1(f, "Signature", *std::get<Box<MessageSignature>>(v.value));
}

// The kind decides which members print: Add shows parameters and players, Change the parameters,
// Join and Leave the players, and Remove nothing.
SinkResult describe(Formatter& f, const TeamMethod& v) {
    // Used when the optional parameters are absent, so that Add and Change can print default
    // values without dereferencing an empty optional. It is static, so the reference taken below
    // stays valid and the object is built once.
    static const TeamParameters kNoParameters{};
    const TeamParameters& parameters = v.parameters ? *v.parameters : kNoParameters;
    switch (v.kind) {
        case TeamMethod::Kind::Add:
            // The case holds a plain pair, which keeps its own parentheses.
            return describe_tuple1(
                f, "Add",
                std::pair<const TeamParameters&, const std::vector<std::string>&>(parameters,
                                                                                  v.players));
        case TeamMethod::Kind::Remove:
            return f.write("Remove");
        case TeamMethod::Kind::Change:
            return describe_tuple1(f, "Change", parameters);
        case TeamMethod::Kind::Join:
            return describe_tuple1(f, "Join", v.players);
        case TeamMethod::Kind::Leave:
            break;
    }
    // Reached by Leave through its break. Join and Leave print the same list, so the case name is
    // the one thing that tells them apart.
    return describe_tuple1(f, "Leave", v.players);
}

// Follows the same scheme as ChatTypeHolder, an id or an inline value, but the inline dialog
// prints under its own description and not under a substituted record name.
SinkResult describe(Formatter& f, const DialogHolder& v) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value))
        return TupleBuilder(f, "Reference")
            .field_with([&](Formatter& inner) {
                return calyra_core::describe_registry_reference(inner, "Dialog", *id);
            })
            .finish();
    return describe_tuple1(f, "Direct", std::get<1>(v.value));
}

// Prints these fields whatever actions the update carries, because an entry has no view of them
// here. Which fields were really sent has to be read from "actions" in the packet's own output.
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

// Lifts the two members of update into the packet's record. The actions come first, which helps in
// reading the entries after them.
SinkResult ClientboundPlayerInfoUpdate::describe(Formatter& f) const {
    return RecordBuilder(f, record_name)
        .field("actions", update.actions)
        .field("entries", update.entries)
        .finish();
}

}  // namespace calyra_protocol::packets::game
