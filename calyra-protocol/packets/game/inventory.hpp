/*
 * Declares packets and their parts as plain structs whose static fields function hands a visitor a
 * wire form, a name and a reference for one member after another. The visitor meets the members in
 * call order, so moving a call changes the layout. self is deduced, which lets one fields function
 * serve both const and mutable objects. Values whose layout hangs on a kind, count or flag, such
 * as SlotDisplay, ItemHolderSet, Stat and DisplayInfo, have no fields of their own; a matching
 * Form struct declares their read and write, and other structs name that form in their fields.
 */
#pragma once
// Containers and the inventory, recipes, advancements and statistics.

#include "calyra-core/box.hpp"
#include "calyra-protocol/forms.hpp"
#include "calyra-protocol/packets/common/map.hpp"

#include <string_view>
#include <variant>

namespace calyra_protocol::packets::game {

using namespace calyra_protocol::form;
using calyra_core::Box;

struct ClientboundContainerClose {
    static constexpr std::string_view record_name = "ClientboundContainerClose";
    std::int32_t container_id = 0;
    static void fields(auto& self, auto& v) { v(VarInt{}, "container_id", self.container_id); }
    bool operator==(const ClientboundContainerClose&) const = default;
};

// carried_item follows the list, so it is reached only after the last of items has been read.
// Nothing here ties the number of items to the size of the container.
struct ClientboundContainerSetContent {
    static constexpr std::string_view record_name = "ClientboundContainerSetContent";
    std::int32_t container_id = 0;
    std::uint32_t state_id = 0;
    std::vector<ItemStack> items;
    ItemStack carried_item;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(VarIntU32{}, "state_id", self.state_id);
        v(List<Stack>{}, "items", self.items);
        v(Stack{}, "carried_item", self.carried_item);
    }
    bool operator==(const ClientboundContainerSetContent&) const = default;
};

// id and value are unsigned 16-bit numbers. A value sent as -1 shows up as 65535, so code that
// wants a signed number has to convert it.
struct ClientboundContainerSetData {
    static constexpr std::string_view record_name = "ClientboundContainerSetData";
    std::int32_t container_id = 0;
    std::uint16_t id = 0, value = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(U16{}, "id", self.id);
        v(U16{}, "value", self.value);
    }
    bool operator==(const ClientboundContainerSetData&) const = default;
};

// slot has the U16 form here, while ClientboundSetPlayerInventory uses a varint for its slot; the
// two are laid out differently and can't be swapped.
struct ClientboundContainerSetSlot {
    static constexpr std::string_view record_name = "ClientboundContainerSetSlot";
    std::int32_t container_id = 0;
    std::uint32_t state_id = 0;
    std::uint16_t slot = 0;
    ItemStack item_stack;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(VarIntU32{}, "state_id", self.state_id);
        v(U16{}, "slot", self.slot);
        v(Stack{}, "item_stack", self.item_stack);
    }
    bool operator==(const ClientboundContainerSetSlot&) const = default;
};

// The two ids differ in form: container_id is a varint, entity_id a plain 32-bit integer.
struct ClientboundMountScreenOpen {
    static constexpr std::string_view record_name = "ClientboundMountScreenOpen";
    std::int32_t container_id = 0;
    std::uint32_t inventory_columns = 0;
    std::int32_t entity_id = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(VarIntU32{}, "inventory_columns", self.inventory_columns);
        v(I32{}, "entity_id", self.entity_id);
    }
    bool operator==(const ClientboundMountScreenOpen&) const = default;
};

// Position gives the number: MainHand is 0, OffHand 1. A further hand also needs a name in the
// list below and a higher count in the EnumOr<Hand, 2> of ClientboundOpenBook.
enum class Hand : std::uint8_t { MainHand, OffHand };
CALYRA_DESCRIBE_NAMES(Hand, "MainHand", "OffHand")

struct ClientboundOpenBook {
    static constexpr std::string_view record_name = "ClientboundOpenBook";
    Hand hand{};
    static void fields(auto& self, auto& v) { v(EnumOr<Hand, 2>{}, "hand", self.hand); }
    bool operator==(const ClientboundOpenBook&) const = default;
};

// menu_type is a typed registry entry and goes through Reg, while container_id belongs to no
// registry and stays a bare varint.
struct ClientboundOpenScreen {
    static constexpr std::string_view record_name = "ClientboundOpenScreen";
    std::int32_t container_id = 0;
    registries::MenuKind menu_type{};
    FormattedText title;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(Reg<registries::MenuKind>{}, "menu_type", self.menu_type);
        v(Text{}, "title", self.title);
    }
    bool operator==(const ClientboundOpenScreen&) const = default;
};

struct ClientboundOpenSignEditor {
    static constexpr std::string_view record_name = "ClientboundOpenSignEditor";
    BlockPos pos;
    bool is_front_text = false;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(Bool{}, "is_front_text", self.is_front_text);
    }
    bool operator==(const ClientboundOpenSignEditor&) const = default;
};

// Carries the stack alone, with no container_id or state_id, unlike carried_item in
// ClientboundContainerSetContent.
struct ClientboundSetCursorItem {
    static constexpr std::string_view record_name = "ClientboundSetCursorItem";
    ItemStack contents;
    static void fields(auto& self, auto& v) { v(Stack{}, "contents", self.contents); }
    bool operator==(const ClientboundSetCursorItem&) const = default;
};

struct ClientboundSetPlayerInventory {
    static constexpr std::string_view record_name = "ClientboundSetPlayerInventory";
    std::uint32_t slot = 0;
    ItemStack contents;
    static void fields(auto& self, auto& v) {
        v(VarIntU32{}, "slot", self.slot);
        v(Stack{}, "contents", self.contents);
    }
    bool operator==(const ClientboundSetPlayerInventory&) const = default;
};

// tag is a general NBT value whose shape isn't checked here, so the code that uses it has to test
// for the entries it wants.
struct ClientboundTagQuery {
    static constexpr std::string_view record_name = "ClientboundTagQuery";
    std::uint32_t transaction_id = 0;
    nbt::NbtValue tag;
    static void fields(auto& self, auto& v) {
        v(VarIntU32{}, "transaction_id", self.transaction_id);
        v(NbtTag{}, "tag", self.tag);
    }
    bool operator==(const ClientboundTagQuery&) const = default;
};

// Recipes. Slot displays nest; every level counts against the shared
// nesting limit of values read from the wire.

struct SlotDisplay;
// Declared ahead because the SlotDisplay variant names these types inside Box, while each of them
// holds a SlotDisplay by value. One side has to be incomplete when the other is defined.
struct WithAnyPotionSlotDisplay;
struct OnlyWithComponentSlotDisplay;
struct DyedSlotDemo;
struct SmithingTrimDemoSlotDisplay;
struct WithRemainderSlotDisplay;

// What a recipe slot shows, as one of eleven kinds. The place in the variant is the kind's number:
// Item is 4, Tag 6 and Composite 10. Reordering the variant, or adding a kind anywhere but at its
// end, would renumber the others. A default-made display holds Empty.
struct SlotDisplay {
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    struct AnyFuel {
        bool operator==(const AnyFuel&) const = default;
    };
    // Within SlotDisplay the bare name Item means this struct, which is why the registry's type is
    // spelled registries::Item.
    struct Item {
        registries::Item item{};
        bool operator==(const Item&) const = default;
    };
    struct ItemStackSlot {
        ItemStack stack;
        bool operator==(const ItemStackSlot&) const = default;
    };
    struct Tag {
        Identifier tag;
        bool operator==(const Tag&) const = default;
    };
    struct Composite {
        // A vector member may have an element type that is still incomplete, so this needs no Box,
        // and a composite can hold further composites.
        std::vector<SlotDisplay> contents;
        // Only declared, since comparing the vector compares SlotDisplay elements and that type
        // isn't complete yet.
        bool operator==(const Composite&) const;
    };
    // In wire order: kinds 0 to 10.
    std::variant<Empty, AnyFuel, Box<WithAnyPotionSlotDisplay>, Box<OnlyWithComponentSlotDisplay>,
                 Item, ItemStackSlot, Tag, Box<DyedSlotDemo>, Box<SmithingTrimDemoSlotDisplay>,
                 Box<WithRemainderSlotDisplay>, Composite>
        value;
    // Only declared, because the boxed kinds it has to compare are defined further down.
    bool operator==(const SlotDisplay&) const;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const SlotDisplay& v);

struct SlotDisplayForm {
    using value_type = SlotDisplay;
    // Empty and AnyFuel have no data of their own, so the kind's single byte is the whole display.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static calyra_buf::BufStatus read_into(Cursor& c, value_type& out);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// Holds its SlotDisplay by value, so it has to come after that type is complete. The Box in the
// variant breaks the cycle of sizes that would otherwise arise.
struct WithAnyPotionSlotDisplay {
    SlotDisplay contents;
    bool operator==(const WithAnyPotionSlotDisplay&) const = default;
};
// Narrows the inner display by one data component kind; only the kind is stored, not a value for
// it.
struct OnlyWithComponentSlotDisplay {
    SlotDisplay contents;
    registries::DataComponentKind component{};
    bool operator==(const OnlyWithComponentSlotDisplay&) const = default;
};
// Both members are full displays that may nest further, so a walk over one of these has to follow
// two branches.
struct DyedSlotDemo {
    SlotDisplay dye;
    SlotDisplay target;
    bool operator==(const DyedSlotDemo&) const = default;
};
// pattern stays a bare number, unlike the component in OnlyWithComponentSlotDisplay, so the type
// system won't catch an id from the wrong registry.
struct SmithingTrimDemoSlotDisplay {
    SlotDisplay base;
    SlotDisplay material;
    std::int32_t pattern = 0;
    bool operator==(const SmithingTrimDemoSlotDisplay&) const = default;
};
// The remainder is a display like the input, so it can be Empty or nest in turn.
struct WithRemainderSlotDisplay {
    SlotDisplay input;
    SlotDisplay remainder;
    bool operator==(const WithRemainderSlotDisplay&) const = default;
};

// First in the RecipeDisplay variant, so a default-made recipe is an empty shapeless one.
struct ShapelessCraftingRecipeDisplay {
    static constexpr std::string_view record_name = "ShapelessCraftingRecipeDisplay";
    std::vector<SlotDisplay> ingredients;
    SlotDisplay result, crafting_station;
    static void fields(auto& self, auto& v) {
        v(List<SlotDisplayForm>{}, "ingredients", self.ingredients);
        v(SlotDisplayForm{}, "result", self.result);
        v(SlotDisplayForm{}, "crafting_station", self.crafting_station);
    }
    bool operator==(const ShapelessCraftingRecipeDisplay&) const = default;
};
// ingredients carries its own count, apart from width and height. A 3 by 2 recipe would call for 6
// entries, but the types don't enforce that, so layout code has to compare the two before indexing
// by row and column.
struct ShapedCraftingRecipeDisplay {
    static constexpr std::string_view record_name = "ShapedCraftingRecipeDisplay";
    std::uint32_t width = 0, height = 0;
    std::vector<SlotDisplay> ingredients;
    SlotDisplay result, crafting_station;
    static void fields(auto& self, auto& v) {
        v(VarIntU32{}, "width", self.width);
        v(VarIntU32{}, "height", self.height);
        v(List<SlotDisplayForm>{}, "ingredients", self.ingredients);
        v(SlotDisplayForm{}, "result", self.result);
        v(SlotDisplayForm{}, "crafting_station", self.crafting_station);
    }
    bool operator==(const ShapedCraftingRecipeDisplay&) const = default;
};
// experience is a float under a defaulted comparison, so a recipe whose experience is NaN isn't
// equal even to itself.
struct FurnaceRecipeDisplay {
    static constexpr std::string_view record_name = "FurnaceRecipeDisplay";
    SlotDisplay ingredient, fuel, result, crafting_station;
    std::uint32_t duration = 0;
    float experience = 0;
    static void fields(auto& self, auto& v) {
        v(SlotDisplayForm{}, "ingredient", self.ingredient);
        v(SlotDisplayForm{}, "fuel", self.fuel);
        v(SlotDisplayForm{}, "result", self.result);
        v(SlotDisplayForm{}, "crafting_station", self.crafting_station);
        v(VarIntU32{}, "duration", self.duration);
        v(F32{}, "experience", self.experience);
    }
    bool operator==(const FurnaceRecipeDisplay&) const = default;
};
struct StonecutterRecipeDisplay {
    static constexpr std::string_view record_name = "StonecutterRecipeDisplay";
    SlotDisplay input, result, crafting_station;
    static void fields(auto& self, auto& v) {
        v(SlotDisplayForm{}, "input", self.input);
        v(SlotDisplayForm{}, "result", self.result);
        v(SlotDisplayForm{}, "crafting_station", self.crafting_station);
    }
    bool operator==(const StonecutterRecipeDisplay&) const = default;
};
struct SmithingRecipeDisplay {
    static constexpr std::string_view record_name = "SmithingRecipeDisplay";
    // The underscore is there because template is a C++ keyword; the name given to the visitor is
    // plain "template".
    SlotDisplay template_, base, addition, result, crafting_station;
    static void fields(auto& self, auto& v) {
        v(SlotDisplayForm{}, "template", self.template_);
        v(SlotDisplayForm{}, "base", self.base);
        v(SlotDisplayForm{}, "addition", self.addition);
        v(SlotDisplayForm{}, "result", self.result);
        v(SlotDisplayForm{}, "crafting_station", self.crafting_station);
    }
    bool operator==(const SmithingRecipeDisplay&) const = default;
};

using RecipeDisplay =
    std::variant<ShapelessCraftingRecipeDisplay, ShapedCraftingRecipeDisplay, FurnaceRecipeDisplay,
                 StonecutterRecipeDisplay, SmithingRecipeDisplay>;

// A VarInt kind (above 4: shapeless), then that kind's fields.
struct RecipeDisplayForm {
    using value_type = RecipeDisplay;
    // A lower bound, not the exact minimum: a shapeless recipe with no ingredients already takes 4
    // bytes, one each for the kind, the list's count and two Empty displays.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    // Fills a value the caller already owns, which spares returning a wide variant by value.
    static calyra_buf::BufStatus read_into(Cursor& c, value_type& out);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static calyra_core::SinkResult describe(calyra_core::Formatter& f, const value_type& v);
};

// A holder set of items: 0 and a tag, or n and n - 1 item ids.
struct ItemHolderSet {
    // The tag comes first, so a default-made set holds an empty Identifier and not an empty list.
    // The two are unequal and are written differently.
    std::variant<Identifier, std::vector<registries::Item>> value;
    bool operator==(const ItemHolderSet&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const ItemHolderSet& v);
struct ItemHolderSetForm {
    using value_type = ItemHolderSet;
    // An empty list is the number 1 and nothing more, which takes one byte.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    // After an error out may already hold a list cut short, so its contents mustn't be used; read
    // drops it.
    static calyra_buf::BufStatus read_into(Cursor& c, value_type& out);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct RecipeDisplayEntry {
    static constexpr std::string_view record_name = "RecipeDisplayEntry";
    std::uint32_t id = 0;
    RecipeDisplay display;
    std::uint32_t group = 0;
    registries::RecipeBookCategory category{};
    // Absent and present but empty are different states: they compare unequal, so code that edits
    // an entry shouldn't turn one into the other.
    std::optional<std::vector<ItemHolderSet>> crafting_requirements;
    static void fields(auto& self, auto& v) {
        v(VarIntU32{}, "id", self.id);
        v(RecipeDisplayForm{}, "display", self.display);
        v(VarIntU32{}, "group", self.group);
        v(Reg<registries::RecipeBookCategory>{}, "category", self.category);
        v(Optional<List<ItemHolderSetForm>>{}, "crafting_requirements", self.crafting_requirements);
    }
    bool operator==(const RecipeDisplayEntry&) const = default;
};

struct RecipeBookEntry {
    // Not the C++ name of the struct, so record names can't be taken to match type names.
    static constexpr std::string_view record_name = "Entry";
    RecipeDisplayEntry contents;
    // Kept as the raw byte; no bit is named or checked here.
    std::uint8_t flags = 0;
    static void fields(auto& self, auto& v) {
        v(Record<RecipeDisplayEntry>{}, "contents", self.contents);
        v(U8{}, "flags", self.flags);
    }
    bool operator==(const RecipeBookEntry&) const = default;
};

// Carries a bare RecipeDisplay, without the id, group and category that a RecipeDisplayEntry adds.
struct ClientboundPlaceGhostRecipe {
    static constexpr std::string_view record_name = "ClientboundPlaceGhostRecipe";
    std::int32_t container_id = 0;
    RecipeDisplay recipe;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "container_id", self.container_id);
        v(RecipeDisplayForm{}, "recipe", self.recipe);
    }
    bool operator==(const ClientboundPlaceGhostRecipe&) const = default;
};

struct ClientboundRecipeBookAdd {
    static constexpr std::string_view record_name = "ClientboundRecipeBookAdd";
    std::vector<RecipeBookEntry> entries;
    // Comes after the list, so its value is known only once the entries have all been read.
    bool replace = false;
    static void fields(auto& self, auto& v) {
        v(List<Record<RecipeBookEntry>>{}, "entries", self.entries);
        v(Bool{}, "replace", self.replace);
    }
    bool operator==(const ClientboundRecipeBookAdd&) const = default;
};

struct ClientboundRecipeBookRemove {
    static constexpr std::string_view record_name = "ClientboundRecipeBookRemove";
    // Bare numbers in the same type and form as RecipeDisplayEntry::id; the displays themselves
    // aren't repeated.
    std::vector<std::uint32_t> recipes;
    static void fields(auto& self, auto& v) { v(List<VarIntU32>{}, "recipes", self.recipes); }
    bool operator==(const ClientboundRecipeBookRemove&) const = default;
};

struct RecipeBookSettings {
    static constexpr std::string_view record_name = "RecipeBookSettings";
    bool gui_open = false, filtering_craftable = false, furnace_gui_open = false,
         furnace_filtering_craftable = false, blast_furnace_gui_open = false,
         blast_furnace_filtering_craftable = false, smoker_gui_open = false,
         smoker_filtering_craftable = false;
    // The members are all bool with the same form, so two swapped lines would still compile and
    // would quietly mix up the settings. The order is four pairs, each with the open state before
    // the filter.
    static void fields(auto& self, auto& v) {
        v(Bool{}, "gui_open", self.gui_open);
        v(Bool{}, "filtering_craftable", self.filtering_craftable);
        v(Bool{}, "furnace_gui_open", self.furnace_gui_open);
        v(Bool{}, "furnace_filtering_craftable", self.furnace_filtering_craftable);
        v(Bool{}, "blast_furnace_gui_open", self.blast_furnace_gui_open);
        v(Bool{}, "blast_furnace_filtering_craftable", self.blast_furnace_filtering_craftable);
        v(Bool{}, "smoker_gui_open", self.smoker_gui_open);
        v(Bool{}, "smoker_filtering_craftable", self.smoker_filtering_craftable);
    }
    bool operator==(const RecipeBookSettings&) const = default;
};

struct ClientboundRecipeBookSettings {
    static constexpr std::string_view record_name = "ClientboundRecipeBookSettings";
    RecipeBookSettings book_settings;
    static void fields(auto& self, auto& v) {
        v(Record<RecipeBookSettings>{}, "book_settings", self.book_settings);
    }
    bool operator==(const ClientboundRecipeBookSettings&) const = default;
};

struct SingleInputEntry {
    static constexpr std::string_view record_name = "SingleInputEntry";
    // May be a tag instead of a list, in which case the items it covers aren't in this packet
    // entry and have to be looked up.
    ItemHolderSet input;
    SlotDisplay option_display;
    static void fields(auto& self, auto& v) {
        v(ItemHolderSetForm{}, "input", self.input);
        v(SlotDisplayForm{}, "option_display", self.option_display);
    }
    bool operator==(const SingleInputEntry&) const = default;
    // The display prints inside the selectable recipe it stands for.
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;
};

struct ClientboundUpdateRecipes {
    static constexpr std::string_view record_name = "ClientboundUpdateRecipes";
    // The form in fields mirrors this type level by level: Ident for the key, then a List of Reg
    // for the vector. Changing one means changing the other.
    OrderedMap<Identifier, std::vector<registries::Item>> item_sets;
    std::vector<SingleInputEntry> stonecutter_recipes;
    static void fields(auto& self, auto& v) {
        v(Map<Ident, List<Reg<registries::Item>>>{}, "item_sets", self.item_sets);
        v(List<Record<SingleInputEntry>>{}, "stonecutter_recipes", self.stonecutter_recipes);
    }
    bool operator==(const ClientboundUpdateRecipes&) const = default;
};

// Advancements and statistics.

enum class StatKind : std::uint8_t {
    // Numbered 0 to 8 in this order, and StatForm::read switches on those numbers: 1 to 5 take an
    // item id, 6 and 7 an entity kind, 8 a custom statistic and 0 a block kind. An enumerator put
    // in the middle would send the later ones to the wrong registry.
    Mined,
    Crafted,
    Used,
    Broken,
    PickedUp,
    Dropped,
    Killed,
    KilledBy,
    Custom
};
// Names are listed in the enumerators' order, so both lists have to change together.
CALYRA_DESCRIBE_NAMES(StatKind, "Mined", "Crafted", "Used", "Broken", "PickedUp", "Dropped",
                      "Killed", "KilledBy", "Custom")

// A statistic: its kind and the id in the kind's registry, taken as read.
struct Stat {
    StatKind kind{};
    // Means nothing without kind: 5 is an item under Used but an entity kind under Killed.
    // Equality and hash therefore take in both members.
    std::uint32_t id = 0;
    bool operator==(const Stat&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const Stat& v);
struct StatForm {
    using value_type = Stat;
    // Two varints, kind and id, of at least one byte each.
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundAwardStats {
    static constexpr std::string_view record_name = "ClientboundAwardStats";
    // Keyed by the whole Stat, so the same id under two kinds makes two entries. Stat has an
    // equality above and a std::hash at the end of this header.
    OrderedMap<Stat, std::int32_t> stats;
    static void fields(auto& self, auto& v) { v(Map<StatForm, VarInt>{}, "stats", self.stats); }
    bool operator==(const ClientboundAwardStats&) const = default;
};

struct ClientboundSelectAdvancementsTab {
    static constexpr std::string_view record_name = "ClientboundSelectAdvancementsTab";
    // No tab is an absent optional, not an empty Identifier.
    std::optional<Identifier> tab;
    static void fields(auto& self, auto& v) { v(Optional<Ident>{}, "tab", self.tab); }
    bool operator==(const ClientboundSelectAdvancementsTab&) const = default;
};

// DisplayInfoForm::write sends the enumerator's number, so the order is fixed: Task 0, Challenge
// 1, Goal 2. Its read uses EnumOr<FrameType, 3>, a count that has to grow with this list.
enum class FrameType : std::uint8_t { Task, Challenge, Goal };
CALYRA_DESCRIBE_NAMES(FrameType, "Task", "Challenge", "Goal")

struct DisplayInfo {
    // The members don't stand in wire order. show_toast and hidden travel as bits 1 and 2 of the
    // flags int, which follows the frame, and the background, if there is one, comes before x and
    // y.
    FormattedText title, description;
    ItemStack icon;
    FrameType frame{};
    bool show_toast = false, hidden = false;
    // Its presence alone sets bit 0 of the flags, so there is no separate bool to keep in step.
    std::optional<Identifier> background;
    float x = 0, y = 0;
    bool operator==(const DisplayInfo&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const DisplayInfo& v);
// Texts, icon, frame, a flags int (bit 0: a background follows), position.
struct DisplayInfoForm {
    using value_type = Box<DisplayInfo>;
    // Well under the real size, as the flags int and the two floats alone take 12 bytes; it serves
    // only as a lower bound.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct Advancement {
    static constexpr std::string_view record_name = "Advancement";
    // The parent is only named here. Nothing checks that it exists or that it comes earlier in the
    // list of added advancements.
    std::optional<Identifier> parent_id;
    // The Box has to stay inside the optional, because DisplayInfoForm has Box<DisplayInfo> as its
    // value_type and Optional wraps that form.
    std::optional<Box<DisplayInfo>> display;
    std::vector<std::vector<std::string>> requirements;
    bool sends_telemetry_event = false;
    static void fields(auto& self, auto& v) {
        v(Optional<Ident>{}, "parent_id", self.parent_id);
        v(Optional<DisplayInfoForm>{}, "display", self.display);
        v(List<List<String>>{}, "requirements", self.requirements);
        v(Bool{}, "sends_telemetry_event", self.sends_telemetry_event);
    }
    bool operator==(const Advancement&) const = default;
};

// Supplies the id, which an Advancement itself doesn't carry; other advancements refer to it
// through their parent_id.
struct AdvancementHolder {
    static constexpr std::string_view record_name = "AdvancementHolder";
    Identifier id;
    Advancement value;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "id", self.id);
        v(Record<Advancement>{}, "value", self.value);
    }
    bool operator==(const AdvancementHolder&) const = default;
};

// By criterion name: the criterion's date, if it has one.
using AdvancementProgress = OrderedMap<std::string, std::optional<std::int64_t>>;

struct ClientboundUpdateAdvancements {
    static constexpr std::string_view record_name = "ClientboundUpdateAdvancements";
    bool reset = false;
    std::vector<AdvancementHolder> added;
    std::vector<Identifier> removed;
    // Two maps deep: advancement id, then criterion name, then an optional 64-bit date. A
    // criterion without a date still has its entry, so its presence in the map doesn't mean it has
    // been met.
    OrderedMap<Identifier, AdvancementProgress> progress;
    bool show_advancements = false;
    static void fields(auto& self, auto& v) {
        v(Bool{}, "reset", self.reset);
        v(List<Record<AdvancementHolder>>{}, "added", self.added);
        v(List<Ident>{}, "removed", self.removed);
        v(Map<Ident, Map<String, Optional<I64>>>{}, "progress", self.progress);
        v(Bool{}, "show_advancements", self.show_advancements);
    }
    bool operator==(const ClientboundUpdateAdvancements&) const = default;
};

}  // namespace calyra_protocol::packets::game

// Lets Stat be a key in hashed containers. It agrees with Stat's equality, since both look at kind
// and id and nothing else.
template <>
struct std::hash<calyra_protocol::packets::game::Stat> {
    std::size_t operator()(const calyra_protocol::packets::game::Stat& s) const noexcept {
        // The kind sits above the 32 bits of id, so two different stats can't share a hash: Custom
        // (8) with id 3 gives 0x800000003. The shift by 32 needs a size_t wider than 32 bits.
        return (static_cast<std::size_t>(s.kind) << 32) ^ s.id;
    }
};
