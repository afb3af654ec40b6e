// Fuzzes the item-stack reader. A stack that reads must describe and hash
// without failing the process, and one that writes must read back from its
// bytes and write the same bytes again.
#include "calyra-inventory/item_stack.hpp"
#include "calyra-inventory/patch.hpp"

#include "calyra-core/registry_holder.hpp"

#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const calyra_inventory::HashContext registries;
    calyra_buf::Cursor c(data, size);
    auto stack = calyra_inventory::read_item_stack(c);
    if (!stack) {
        (void)stack.error().display();
        return 0;
    }
    (void)calyra_inventory::item_stack_description(*stack);
    (void)calyra_inventory::hash_fresh([&](calyra_inventory::ComponentHasher& h) {
        return calyra_inventory::hash_item_stack(h, registries, *stack);
    });
    calyra_buf::WriteBuf first;
    if (!calyra_inventory::write_item_stack(*stack, first)) return 0;
    calyra_buf::Cursor again(first);
    auto back = calyra_inventory::read_item_stack(again);
    check(back.has_value() && again.at_end());
    calyra_buf::WriteBuf second;
    check(calyra_inventory::write_item_stack(*back, second).has_value());
    check(first == second);
    return 0;
}
