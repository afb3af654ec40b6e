#include "client-net/relay/inventory_mirror.hpp"

namespace client_net::relay {

InventoryMirror new_inventory_mirror() {
    return {};
}
void reset_inventory_mirror(InventoryMirror& mirror) {
    mirror = new_inventory_mirror();
}
bool store_mirror_slot(InventoryMirror&, std::size_t, const ItemStack&) {
    return false;
}
void set_mirror_slot(InventoryMirror&, std::size_t, const ItemStack&, std::vector<NetEvent>&) {}
void set_mirror_carried(InventoryMirror&, const ItemStack&, std::vector<NetEvent>&) {}
void select_hotbar_slot(InventoryMirror&, std::uint8_t, std::vector<NetEvent>&) {}
bool remove_from_selected_slot(InventoryMirror&, bool, std::vector<NetEvent>&) {
    return false;
}
void open_container(InventoryMirror&, std::int32_t, calyra_inventory::MenuKind) {}
void close_container(InventoryMirror&, std::vector<NetEvent>&) {}
void set_container_slot(InventoryMirror&, std::int32_t, std::int32_t, std::int32_t,
                        const ItemStack&, std::vector<NetEvent>&) {}
void apply_container_update_to_mirror(InventoryMirror&, std::int32_t, std::int32_t,
                                      std::span<const ItemStack>, const ItemStack&,
                                      std::vector<NetEvent>&) {}
void announce_inventory_mirror(InventoryMirror&, std::vector<NetEvent>&) {}
bool mirror_differs(const InventoryMirror&, const Inventory&) {
    return false;
}
void write_mirror_to_inventory(const InventoryMirror&, Inventory&) {}

}  // namespace client_net::relay
