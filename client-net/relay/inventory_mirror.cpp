/*
 * Keeps a client-side copy of the player's slots, carried stack and selected slot, and queues
 * events when their visible form changes. Server updates come in through the container functions,
 * which translate container slots to player slots before storing them. Each slot is held twice, as
 * the full stack and as a view, and the view decides whether an event is due. The last two
 * functions compare the mirror with the session core's inventory and write it there.
 */
#include "client-net/relay/inventory_mirror.hpp"

#include "client-net/relay/item_view.hpp"

#include <limits>
#include <utility>

namespace client_net::relay {

namespace {

// Where the player's main and hotbar slots sit in the mirror, and how many.
constexpr std::size_t kPlayerFirst = 9;
constexpr std::size_t kPlayerSlots = 36;
// The hotbar is the tail of the 36 player slots, which run from 9 to 44.
constexpr std::size_t kHotbarFirst = 36;

// An open container has a state id of its own, which takes the place of the player inventory's
// until it closes.
std::uint32_t effective_state_id(const InventoryMirror& mirror) {
    // State ids travel as signed numbers and are kept unsigned by the session core.
    return static_cast<std::uint32_t>(mirror.container_open ? mirror.container_state_id
                                                            : mirror.state_id);
}

// A present stack of air or of no items counts as empty too.
bool is_empty_stack(const ItemStack& stack) {
    return stack.is_empty() || !stack.is_normal();
}

void copy_if_differs(ItemStack& to, const ItemStack& from) {
    if (!(to == from)) to = from;
}

}  // namespace

InventoryMirror new_inventory_mirror() {
    return {};
}

// The announced flags are reset along with the slots, so the announcements start over.
void reset_inventory_mirror(InventoryMirror& mirror) {
    mirror = new_inventory_mirror();
}

// Returns whether the view changed, not the stack: a stack can differ in a detail the view does
// not show, and is then stored without an event. An index out of range stores nothing.
bool store_mirror_slot(InventoryMirror& mirror, std::size_t index, const ItemStack& stack) {
    if (index >= mirror.slots.size() || index >= mirror.views.size()) return false;
    copy_if_differs(mirror.slots[index], stack);
    std::optional<ItemView> view = item_view_from_stack(stack);
    if (mirror.views[index] == view) return false;
    mirror.views[index] = std::move(view);
    return true;
}

void set_mirror_slot(InventoryMirror& mirror, std::size_t index, const ItemStack& stack,
                     std::vector<NetEvent>& pending) {
    if (!store_mirror_slot(mirror, index, stack)) return;
    // The event carries a 16-bit index, so larger ones are not announced. Before the first full
    // content event single slots are held back too, since that event will carry all the views.
    if (index > std::numeric_limits<std::uint16_t>::max() || !mirror.views_announced) return;
    pending.emplace_back(
        net_event::InventorySlot{mirror.views[index], static_cast<std::uint16_t>(index)});
}

void set_mirror_carried(InventoryMirror& mirror, const ItemStack& stack,
                        std::vector<NetEvent>& pending) {
    std::optional<ItemView> view = item_view_from_stack(stack);
    // Has to be worked out before the copy below overwrites the old carried stack.
    const bool same = item_view_from_stack(mirror.carried) == view;
    copy_if_differs(mirror.carried, stack);
    if (!same) pending.emplace_back(net_event::CarriedItem{std::move(view)});
}

void select_hotbar_slot(InventoryMirror& mirror, std::uint8_t slot,
                        std::vector<NetEvent>& pending) {
    // The first selection is announced even when it equals the slot already stored.
    if (mirror.selected_announced && mirror.selected_slot == slot) return;
    mirror.selected_slot = slot;
    mirror.selected_announced = true;
    pending.emplace_back(net_event::SelectedSlot{slot});
}

bool remove_from_selected_slot(InventoryMirror& mirror, bool whole_stack,
                               std::vector<NetEvent>& pending) {
    const std::size_t index = kHotbarFirst + mirror.selected_slot;
    if (index >= mirror.slots.size()) return false;
    const ItemStack& held = mirror.slots[index];
    if (is_empty_stack(held)) return false;
    // Stays empty when the whole stack goes or one item was left; taking one from 3 leaves 2. The
    // copy is needed because held refers to the slot that is about to be overwritten.
    ItemStack left;
    if (!whole_stack && held.count() >= 2) {
        left = held;
        left.data().count -= 1;
    }
    set_mirror_slot(mirror, index, left, pending);
    return true;
}

// The menu is built just to learn its length. Its last 36 slots are the player's, so a menu of 63
// slots gives an offset of 27; one with fewer than 36 gives 0 instead of wrapping below zero.
void open_container(InventoryMirror& mirror, std::int32_t container_id,
                    calyra_inventory::MenuKind kind) {
    const std::size_t n = calyra_inventory::Menu::create(kind).len();
    mirror.player_offset = n < kPlayerSlots ? 0 : n - kPlayerSlots;
    mirror.container_id = container_id;
    mirror.container_state_id = 0;
    mirror.container_open = true;
}

// The carried stack is emptied only if a container was open, so a second close changes nothing.
// The id and offset keep their old values, which is why users of them check container_open first.
void close_container(InventoryMirror& mirror, std::vector<NetEvent>& pending) {
    const bool was_open = std::exchange(mirror.container_open, false);
    if (was_open) set_mirror_carried(mirror, ItemStack(), pending);
}

// Container 0 is the player's own inventory and its slots are mirror indices already. For the open
// container they are shifted: with an offset of 27, slot 27 becomes 9 and slot 62 becomes 44,
// while slot 26 belongs to the container and is not mirrored.
void set_container_slot(InventoryMirror& mirror, std::int32_t container_id, std::int32_t state_id,
                        std::int32_t slot, const ItemStack& stack, std::vector<NetEvent>& pending) {
    if (container_id == 0) {
        mirror.state_id = state_id;
        // A negative slot still delivers its state id, but cast to an unsigned index it would
        // become huge.
        if (slot >= 0) set_mirror_slot(mirror, static_cast<std::size_t>(slot), stack, pending);
        return;
    }
    if (!mirror.container_open || container_id != mirror.container_id) return;
    mirror.container_state_id = state_id;
    if (slot < 0) return;
    const auto index = static_cast<std::size_t>(slot);
    if (index < mirror.player_offset || index >= mirror.player_offset + kPlayerSlots) return;
    set_mirror_slot(mirror, index - mirror.player_offset + kPlayerFirst, stack, pending);
}

void apply_container_update_to_mirror(InventoryMirror& mirror, std::int32_t container_id,
                                      std::int32_t state_id, std::span<const ItemStack> stacks,
                                      const ItemStack& carried, std::vector<NetEvent>& pending) {
    if (container_id == 0) {
        mirror.state_id = state_id;
        // The old views are kept so that the whole update ends in one content event at most, not
        // one event per slot. The first update is announced even when nothing changed.
        const std::vector<std::optional<ItemView>> before = mirror.views;
        for (std::size_t i = 0; i < kMirrorSlots && i < stacks.size(); ++i)
            store_mirror_slot(mirror, i, stacks[i]);
        if (!mirror.views_announced || before != mirror.views) {
            mirror.views_announced = true;
            pending.emplace_back(net_event::InventoryContent{mirror.views});
        }
        // While a container is open, its own updates decide the carried stack.
        if (!mirror.container_open) set_mirror_carried(mirror, carried, pending);
        return;
    }
    if (!mirror.container_open || container_id != mirror.container_id) return;
    mirror.container_state_id = state_id;
    // subspan needs an offset within the list. A list that ends early updates just the slots it
    // reaches.
    if (mirror.player_offset < stacks.size()) {
        const std::span<const ItemStack> player = stacks.subspan(mirror.player_offset);
        for (std::size_t k = 0; k < kPlayerSlots && k < player.size(); ++k)
            set_mirror_slot(mirror, kPlayerFirst + k, player[k], pending);
    }
    set_mirror_carried(mirror, carried, pending);
}

// For a consumer that needs the current state without waiting for a server update. Whatever has
// been announced already is not repeated.
void announce_inventory_mirror(InventoryMirror& mirror, std::vector<NetEvent>& pending) {
    if (!mirror.views_announced) {
        mirror.views_announced = true;
        pending.emplace_back(net_event::InventoryContent{mirror.views});
    }
    if (!mirror.selected_announced) {
        mirror.selected_announced = true;
        pending.emplace_back(net_event::SelectedSlot{mirror.selected_slot});
    }
}

// Looks for something that write_mirror_to_inventory would change, so the two must cover the same
// fields.
bool mirror_differs(const InventoryMirror& mirror, const Inventory& inventory) {
    if (inventory.selected_slot != mirror.selected_slot) return true;
    // The opposite case, a container open in the mirror but no menu in the inventory, is not a
    // difference here, as the write below does not create menus.
    if (!mirror.container_open && inventory.open_menu) return true;
    if (!(inventory.carried == mirror.carried)) return true;
    if (inventory.state_id != effective_state_id(mirror)) return true;
    for (std::size_t i = 0; i < mirror.slots.size(); ++i) {
        const ItemStack* own = inventory.player_menu.slot(i);
        if (own == nullptr || !(*own == mirror.slots[i])) return true;
    }
    if (mirror.slots.size() > kPlayerFirst && mirror.container_open && inventory.open_menu) {
        for (std::size_t k = kPlayerFirst;
             k < kPlayerFirst + kPlayerSlots && k < mirror.slots.size(); ++k) {
            const ItemStack* open =
                inventory.open_menu->slot(mirror.player_offset + k - kPlayerFirst);
            if (open != nullptr && !(*open == mirror.slots[k])) return true;
        }
    }
    return false;
}

// The stale menu is dropped first, so the last loop meets a menu only while the mirror's container
// is open.
void write_mirror_to_inventory(const InventoryMirror& mirror, Inventory& inventory) {
    if (!mirror.container_open && inventory.open_menu) {
        inventory.open_menu.reset();
        inventory.open_menu_title.reset();
        // Without its menu the container is closed for the session core too, so
        // later clicks do not name it.
        inventory.open_container_id = 0;
        inventory.quick_craft_stage = 0;
        inventory.quick_craft_slots.clear();
    }
    inventory.selected_slot = mirror.selected_slot;
    inventory.state_id = effective_state_id(mirror);
    copy_if_differs(inventory.carried, mirror.carried);
    for (std::size_t i = 0; i < mirror.slots.size(); ++i) {
        if (ItemStack* own = inventory.player_menu.slot_mut(i))
            copy_if_differs(*own, mirror.slots[i]);
    }
    // An open menu holds its own copy of the player's slots, so they are written a second time,
    // with mirror slot 9 going to the menu slot at player_offset.
    if (inventory.open_menu) {
        for (std::size_t k = kPlayerFirst;
             k < kPlayerFirst + kPlayerSlots && k < mirror.slots.size(); ++k) {
            if (ItemStack* open =
                    inventory.open_menu->slot_mut(mirror.player_offset + k - kPlayerFirst))
                copy_if_differs(*open, mirror.slots[k]);
        }
    }
}

}  // namespace client_net::relay
