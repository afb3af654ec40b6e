// Descriptions of the inventory, recipe and advancement records whose value
// is a tagged union or whose layout packs several values.

#include "calyra-protocol/packets/game/inventory.hpp"

#include <variant>

namespace calyra_protocol::packets::game {

using calyra_core::Formatter;
using calyra_core::RecordBuilder;
using calyra_core::SinkResult;
using calyra_core::TupleBuilder;

// Chooses the case by the type of the alternative, so the order of the variant doesn't matter
// here. Most cases print as Name(Record { ... }). Alternatives held in a Box are reached with ->,
// the plain structs with a dot.
SinkResult describe(Formatter& f, const SlotDisplay& v) {
    return std::visit(
        [&]<class T>(const T& c) -> SinkResult {
            // Empty and AnyFuel carry no data, so each prints as a bare word without parentheses.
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
                // Takes any alternative not named above, which is meant to be the composite one. A
                // new alternative would also land here: it fails to compile if it has no contents
                // member, and prints as Composite if it has one.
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

// An explicit list prints as a plain sequence with no case name, so the record name Named is what
// marks the tag form.
SinkResult describe(Formatter& f, const ItemHolderSet& v) {
    if (const auto* items = std::get_if<std::vector<registries::Item>>(&v.value))
        return calyra_core::describe_sequence(f, *items);
    // The packet names the tag only; its items are not known here.
    return RecordBuilder(f, "Named").field("key", std::get<Identifier>(v.value)).finish();
}

SinkResult RecipeDisplayForm::describe(Formatter& f, const value_type& v) {
    // Looked up by variant index with no range check, so the names must follow the order of the
    // alternatives and a sixth alternative needs a sixth name. Index 1 prints as Shaped.
    static constexpr std::string_view kCases[] = {"Shapeless", "Shaped", "Furnace", "Stonecutter",
                                                  "Smithing"};
    return TupleBuilder(f, kCases[v.index()])
        .field_with([&](Formatter& inner) {
            // The outer tuple has already named the case, so the visit has only to print the
            // display held, whatever its type.
            return std::visit(
                [&](const auto& display) { return calyra_core::describe_value(inner, display); },
                v);
        })
        .finish();
}

// A statistic is a kind and a bare id, and the kind decides which registry the id belongs to. The
// result pairs the kind's name with the resolved entry, or with the number when the id isn't in
// that registry.
SinkResult describe(Formatter& f, const Stat& v) {
    const auto name = describe_names(v.kind);
    // A kind past the end of the name list is labelled Custom; its id is then still looked up by
    // the switch below, where it takes the default branch.
    const std::string_view kind = static_cast<std::size_t>(v.kind) < name.size()
                                      ? name[static_cast<std::size_t>(v.kind)]
                                      : std::string_view("Custom");
    // Each case returns as soon as the checked lookup succeeds and otherwise breaks to the shared
    // fallback after the switch. A new case must keep that pattern, or an unknown id would go on
    // into the next registry.
    auto write_id = [&](Formatter& inner) -> SinkResult {
        switch (v.kind) {
            case StatKind::Mined:
                if (auto b = registries::registry_from_id_checked<registries::BlockKind>(v.id))
                    return calyra_core::describe_value(inner, *b);
                break;
            // Both kinds count entities, so they share one lookup, and the tuple's name shows the
            // direction.
            case StatKind::Killed:
            case StatKind::KilledBy:
                if (auto e = registries::registry_from_id_checked<registries::EntityKind>(v.id))
                    return calyra_core::describe_value(inner, *e);
                break;
            case StatKind::Custom:
                if (auto c = registries::registry_from_id_checked<registries::CustomStat>(v.id))
                    return calyra_core::describe_value(inner, *c);
                break;
            // The kinds not listed above are looked up as items, so a new kind that counts
            // something else needs its own case.
            default:
                if (auto i = registries::registry_from_id_checked<registries::Item>(v.id))
                    return calyra_core::describe_value(inner, *i);
                break;
        }
        // Keeps an id that its registry doesn't know readable as a number instead of dropping it
        // or failing.
        return calyra_core::describe_value(inner, v.id);
    };
    return TupleBuilder(f, kind).field_with(write_id).finish();
}

// The fields print in the order of these calls, and the position comes last as separate x and y
// values.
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

// The struct stores option_display directly; the output nests it under "recipe" as a
// SelectableRecipe, a level that exists in the description alone.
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
