#pragma once
// Menus: the slots of the player's inventory or of an open container, and
// the simulation of container clicks that the client applies before the
// server confirms them.

#include "calyra-inventory/item_stack.hpp"

#include "registries/generated/menu_kinds.hpp"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_inventory {

using registries::MenuKind;

// An inclusive range of slot indexes.
struct SlotRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    bool contains(std::size_t i) const { return i >= first && i <= last; }
    friend bool operator==(SlotRange, SlotRange) = default;
};

// The player's own menu: crafting result 0, crafting grid 1-4, armour 5-8,
// inventory 9-44 (main 9-35, hotbar 36-44), offhand 45.
struct PlayerMenuView {
    const ItemStack& crafting_result;
    std::span<const ItemStack> crafting_grid;
    std::span<const ItemStack> armor;
    std::span<const ItemStack> inventory;
    const ItemStack& offhand;
};

class Menu {
public:
    // The player's own inventory, 46 slots, all absent.
    static Menu player();
    // A container of the kind, every slot absent; its last 36 slots are the
    // player's.
    static Menu create(MenuKind kind);

    // None for the player's own menu.
    std::optional<MenuKind> kind() const { return kind_; }
    bool is_player() const { return !kind_.has_value(); }

    std::size_t len() const { return slots_.size(); }
    // The slot at the index, or nullptr past the end.
    const ItemStack* slot(std::size_t index) const {
        return index < slots_.size() ? &slots_[index] : nullptr;
    }
    ItemStack* slot_mut(std::size_t index) {
        return index < slots_.size() ? &slots_[index] : nullptr;
    }
    std::span<const ItemStack> slots() const { return slots_; }

    // The 36 player slots: 9-44 in the player's menu, the last 36 otherwise.
    SlotRange player_slots_range() const;
    // The number of the group that holds the slot, counted in slot order.
    std::optional<std::uint8_t> slot_group(std::size_t index) const;

    // The player's menu seen by its parts; any other menu is a programming
    // error that stops the program.
    PlayerMenuView as_player() const;

    friend bool operator==(const Menu&, const Menu&) = default;

private:
    std::optional<MenuKind> kind_;
    std::vector<ItemStack> slots_;
};

// The number of a menu kind's own slots, before the player's 36.
std::size_t container_slot_count(MenuKind kind);

// The stack size that the click simulation assumes for an item (its own
// stack-size component is not consulted): 1, 16 or 64.
std::uint32_t default_max_stack_size(Item item);

enum class ClickType : std::uint8_t {
    Pickup = 0,
    QuickMove = 1,
    Swap = 2,
    Clone = 3,
    Throw = 4,
    QuickCraft = 5,
    PickupAll = 6
};
enum class QuickCraftStage : std::uint16_t { Start = 0, Add = 1, End = 2 };
enum class QuickCraftKind : std::uint8_t { Spread = 0, OnePerSlot = 1, FullStack = 2 };

namespace click {
struct Pickup {
    // 0 left, 1 right, 2 and 3 the same outside the window.
    std::uint16_t mode = 0;
    std::optional<std::uint16_t> slot;
};
struct QuickMove {
    std::uint8_t button = 0;
    std::uint16_t slot = 0;
};
struct Swap {
    std::uint16_t source_slot = 0;
    // The key or hand swapped with: 0-8 a hotbar slot, 40 the offhand.
    std::uint8_t target = 0;
};
struct Clone {
    std::uint16_t slot = 0;
};
struct Throw {
    std::uint8_t whole_stack = 0;
    std::uint16_t slot = 0;
};
struct QuickCraft {
    QuickCraftStage stage = QuickCraftStage::Start;
    std::uint16_t slot = 0;
    QuickCraftKind kind = QuickCraftKind::Spread;
};
struct PickupAll {
    std::uint16_t slot = 0;
    bool reverse = false;
};
}  // namespace click

// One click as the client issues it, one case per click type.
struct ClickAction {
    std::variant<click::Pickup, click::QuickMove, click::Swap, click::Clone, click::Throw,
                 click::QuickCraft, click::PickupAll>
        value;

    // The container-click packet's slot_num, button_num and click_type.
    std::int16_t slot_num() const;
    std::uint8_t button_num() const;
    ClickType click_type() const { return static_cast<ClickType>(value.index()); }
};

// What a click works on: the current menu (the open container's, else the
// player's), the player's own menu (for the offhand), the stack on the
// cursor and the state of a drag.
struct ClickTarget {
    Menu& menu;
    Menu& player_menu;
    ItemStack& carried;
    std::uint8_t& quick_craft_stage;
    std::uint8_t& quick_craft_kind;
    std::unordered_set<std::uint16_t>& quick_craft_slots;
};

// Applies the click. A slot index that the menu does not have makes the step
// that needs it do nothing; nothing is reported.
void menu_click(ClickTarget target, const ClickAction& action, bool instant_break);

// The shift-click transfer of one slot.
void quick_move(Menu& menu, std::size_t slot);
// Moves the source slot's stack onto matching stacks and then into empty
// slots of the range; true when the source ended empty.
bool move_into_range(Menu& menu, std::size_t source, SlotRange range);
bool move_into_range_or_across(Menu& menu, std::size_t source, SlotRange range);

// A drag's new count for a slot of count k, over n slots with c carried.
std::int32_t quick_craft_amount(QuickCraftKind kind, std::int32_t n, std::int32_t c, std::int32_t k,
                                std::int32_t max);

}  // namespace calyra_inventory
