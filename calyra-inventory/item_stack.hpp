#pragma once
// Item stacks: nothing, or an item with a count and the data components that
// the stack adds to or removes from its item's defaults.
//
// A stack from the wire or from the operations here is either empty or has a
// real item and a count of at least 1 (its normal form).

#include "calyra-inventory/describe.hpp"
#include "calyra-inventory/hash.hpp"

#include "calyra-buf/buf.hpp"
#include "registries/generated/items.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calyra_inventory {

using calyra_buf::BufResult;
using calyra_buf::Cursor;
using calyra_buf::WriteBuf;
using calyra_buf::WriteResult;
using registries::Item;

class DataComponentPatch;

// The patch of a stack, owned through a pointer so that a stack stays small;
// a patch without entries allocates nothing. Copies are deep.
class PatchBox {
public:
    PatchBox() noexcept;
    explicit PatchBox(DataComponentPatch patch);
    PatchBox(const PatchBox& other);
    PatchBox(PatchBox&& other) noexcept;
    PatchBox& operator=(const PatchBox& other);
    PatchBox& operator=(PatchBox&& other) noexcept;
    ~PatchBox();

    const DataComponentPatch& get() const noexcept;
    // Allocates an empty patch when there is none yet.
    DataComponentPatch& get_mut();
    bool has_entries() const noexcept;

private:
    std::unique_ptr<DataComponentPatch> patch_;
};

struct ItemStackData {
    Item kind = Item::Air;
    std::int32_t count = 0;
    PatchBox component_patch;

    const DataComponentPatch& patch() const noexcept { return component_patch.get(); }
    DataComponentPatch& patch_mut() { return component_patch.get_mut(); }
};

class ItemStack {
public:
    // The empty stack.
    ItemStack() = default;
    // A present stack exactly as given, even when not in normal form; see
    // item_stack_normalize.
    explicit ItemStack(ItemStackData data) : data_(std::move(data)) {}
    ItemStack(Item kind, std::int32_t count);

    static ItemStack empty() { return ItemStack(); }

    bool is_empty() const noexcept { return !data_.has_value(); }
    bool is_present() const noexcept { return data_.has_value(); }
    // Present with a real item and a count of at least 1.
    bool is_normal() const noexcept {
        return !data_ || (data_->kind != Item::Air && data_->count >= 1);
    }

    // The content of a present stack, or nullptr.
    const ItemStackData* get() const noexcept { return data_ ? &*data_ : nullptr; }
    ItemStackData* get() noexcept { return data_ ? &*data_ : nullptr; }
    const ItemStackData& data() const { return *data_; }
    ItemStackData& data() { return *data_; }

    // The item, air for the empty stack; the count, 0 for the empty stack.
    Item kind() const noexcept { return data_ ? data_->kind : Item::Air; }
    std::int32_t count() const noexcept { return data_ ? data_->count : 0; }

    // Two empty stacks are equal; two present ones when item, count and
    // patch are.
    friend bool operator==(const ItemStack& a, const ItemStack& b);

private:
    std::optional<ItemStackData> data_;
};

// The wire form: VarInt count (0 or below: the empty stack, nothing more),
// VarInt item, the patch. An unknown item id reads as air, and a stack of
// air is empty once its patch has been read.
BufResult<ItemStack> read_item_stack(Cursor& c);

// The empty stack, and a present one whose count is below 1, as the byte 0.
// A failed write leaves buf as it was.
[[nodiscard]] WriteResult write_item_stack(const ItemStack& stack, WriteBuf& buf);

// The present stack when the item is not air and the count above 0, else the
// empty stack.
ItemStack item_stack_normalize(ItemStackData data);
void item_stack_normalize(ItemStack& stack);

// Takes up to n items off the stack into a new stack with a copy of its
// patch; the stack becomes empty when nothing is left.
ItemStack item_stack_split(ItemStack& stack, std::int32_t n);

// The same item with equal patches; the counts are not compared.
bool is_same_item_and_components(const ItemStackData& a, const ItemStackData& b);
bool is_same_item_and_components(const ItemStack& a, const ItemStack& b);

bool item_stack_list_eq(const std::vector<ItemStack>& a, const std::vector<ItemStack>& b);

// The hash form of a stack inside a component value: a map of "id",
// "count" and, when the patch has entries, "components"; the empty stack
// feeds nothing.
HashResult hash_item_stack(ComponentHasher& h, const HashContext& ctx, const ItemStack& stack);

// "Empty", or Present(ItemStackData { kind: Stone, count: 3, component_patch: {CustomName} }).
void describe_item_stack(Describer& d, const ItemStack& stack);
std::string item_stack_description(const ItemStack& stack, bool alternate = false);

namespace form {
struct Stack {
    using value_type = ItemStack;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_item_stack(c); }
    static WriteResult write(const value_type& v, WriteBuf& b) { return write_item_stack(v, b); }
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v) {
        return hash_item_stack(h, ctx, v);
    }
    static void describe(Describer& d, const value_type& v) { describe_item_stack(d, v); }
};
}  // namespace form

}  // namespace calyra_inventory
