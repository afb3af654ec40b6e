// Item stacks: reading and writing a 46-slot inventory whose stacks carry 3
// to 8 components each, and hashing every stack as a container click does.
#include "calyra-inventory/item_stack.hpp"
#include "calyra-inventory/patch.hpp"

#include "calyra-core/registry_holder.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace calyra_inventory;

// Three timed runs share the same stacks, which inventory() builds from slot_stack(); the read run
// also encodes them first through inventory_bytes(). That preparation comes before each timing
// loop, so only decoding, encoding or hashing is measured. inventory_bytes() writes no stack
// count, so the read loop relies on kSlots to take exactly as many stacks as inventory() made.
constexpr int kSlots = 46;

// Slot i gets 3 + i % 6 components: a name, a damage value and a repair
// cost always, then lore, enchantments, a model, a colour and a rarity.
ItemStack slot_stack(int i) {
    DataComponentPatch patch;
    patch.set(components::CustomName{plain_text(fmt::format("Kılıç {}", i))});
    patch.set(components::Damage{i * 3});
    patch.set(components::RepairCost{static_cast<std::uint32_t>(i)});
    // Each step adds to the ones before it: slot 9 has extra 3 and gets lore, enchantments and a
    // model, but no colour.
    const int extra = i % 6;
    if (extra > 0)
        patch.set(components::Lore{{plain_text("Keskin ve hafif"), plain_text("Usta işi")}});
    if (extra > 1) {
        EnchantmentLevels levels;
        levels.insert_or_assign(9, 3);
        levels.insert_or_assign(20, 1);
        patch.set(components::Enchantments{std::move(levels)});
    }
    if (extra > 2)
        patch.set(components::ItemModel{registries::Identifier("minecraft:diamond_sword")});
    if (extra > 3) patch.set(components::DyedColor{0x3366ff});
    // Slots 5, 11, 17 and so on reach this step, so their patches mix set components with a
    // removed one.
    if (extra > 4) patch.remove(DataComponentKind::AttributeModifiers);
    // The count starts at 1, so no slot has a count of zero; the last one, slot 45, holds 46.
    return ItemStack(ItemStackData{Item::DiamondSword, 1 + i % 64, PatchBox(std::move(patch))});
}

std::vector<ItemStack> inventory() {
    std::vector<ItemStack> stacks;
    for (int i = 0; i < kSlots; ++i) stacks.push_back(slot_stack(i));
    return stacks;
}

calyra_buf::WriteBuf inventory_bytes(const std::vector<ItemStack>& stacks) {
    calyra_buf::WriteBuf out;
    // A stack that can't be encoded ends the program, since the read loop expects all kSlots
    // stacks in the buffer.
    for (const ItemStack& s : stacks)
        if (!write_item_stack(s, out)) std::abort();
    return out;
}

void BM_ReadInventory(benchmark::State& state) {
    const calyra_buf::WriteBuf bytes = inventory_bytes(inventory());
    for (auto _ : state) {
        // Reading advances the cursor, so each iteration needs a new one to start again at the
        // first stack.
        calyra_buf::Cursor c(bytes);
        for (int i = 0; i < kSlots; ++i) {
            auto stack = read_item_stack(c);
            benchmark::DoNotOptimize(stack);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadInventory);

void BM_WriteInventory(benchmark::State& state) {
    const std::vector<ItemStack> stacks = inventory();
    calyra_buf::WriteBuf out;
    for (auto _ : state) {
        // Without this the buffer would grow by a whole inventory in every iteration.
        out.clear();
        for (const ItemStack& s : stacks) benchmark::DoNotOptimize(write_item_stack(s, out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_WriteInventory);

void BM_HashInventory(benchmark::State& state) {
    const std::vector<ItemStack> stacks = inventory();
    const HashContext registries;
    for (auto _ : state) {
        for (const ItemStack& s : stacks) {
            auto hash =
                hash_fresh([&](ComponentHasher& h) { return hash_item_stack(h, registries, s); });
            benchmark::DoNotOptimize(hash);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_HashInventory);

}  // namespace

BENCHMARK_MAIN();
