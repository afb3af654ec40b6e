/*
 * Reads, writes, compares, splits, hashes and describes item stacks. A stack's patch sits behind a
 * pointer that stays null until there is something to store, and readers of a null patch get one
 * shared empty patch. Reading, splitting and normalizing turn air or a count below 1 into the
 * empty stack, while the ItemStack constructors keep what they are given, so code that edits a
 * stack in place must normalize it afterwards.
 */
#include "calyra-inventory/item_stack.hpp"

#include "calyra-inventory/nesting.hpp"
#include "calyra-inventory/patch_core.hpp"

namespace calyra_inventory {

namespace {
// One constant object stands in for each null patch, so get() can return a reference without
// allocating.
const DataComponentPatch& empty_patch() {
    static const DataComponentPatch patch;
    return patch;
}
}  // namespace

// The special members are defined here because the header only declares DataComponentPatch, and
// unique_ptr needs the full type to delete it.
PatchBox::PatchBox() noexcept = default;
PatchBox::PatchBox(DataComponentPatch patch) {
    if (!patch.empty()) patch_ = std::make_unique<DataComponentPatch>(std::move(patch));
}
PatchBox::PatchBox(const PatchBox& other)
    : patch_(other.patch_ ? std::make_unique<DataComponentPatch>(*other.patch_) : nullptr) {}
PatchBox::PatchBox(PatchBox&& other) noexcept = default;
PatchBox& PatchBox::operator=(const PatchBox& other) {
    if (this != &other)
        patch_ = other.patch_ ? std::make_unique<DataComponentPatch>(*other.patch_) : nullptr;
    return *this;
}
PatchBox& PatchBox::operator=(PatchBox&& other) noexcept = default;
PatchBox::~PatchBox() = default;

// The reference is to the owned patch or to the shared empty one, so it must not be kept across a
// change of this box.
const DataComponentPatch& PatchBox::get() const noexcept {
    return patch_ ? *patch_ : empty_patch();
}
DataComponentPatch& PatchBox::get_mut() {
    if (!patch_) patch_ = std::make_unique<DataComponentPatch>();
    return *patch_;
}
// Both tests are needed, since get_mut can leave an allocated patch without entries.
bool PatchBox::has_entries() const noexcept {
    return patch_ && !patch_->empty();
}

ItemStack::ItemStack(Item kind, std::int32_t count) : data_(ItemStackData{kind, count, {}}) {}

bool operator==(const ItemStack& a, const ItemStack& b) {
    // A present stack of air is not equal to the empty stack; normalize first where that matters.
    if (a.is_empty() || b.is_empty()) return a.is_empty() == b.is_empty();
    return a.data_->kind == b.data_->kind && a.data_->count == b.data_->count &&
           a.data_->patch() == b.data_->patch();
}

BufResult<ItemStack> read_item_stack(Cursor& c) {
    const std::int32_t count = TRY(calyra_buf::read_varint(c));
    if (count <= 0) return ItemStack();
    // Lives until the function returns, so it also covers the reading of the patch.
    NestingGuard guard;
    if (guard.too_deep()) [[unlikely]]
        return tl::unexpected(NestingGuard::error());
    const Item kind = TRY(registries::read_item_id(c));
    DataComponentPatch patch = TRY(read_data_component_patch(c));
    // Tested only after the patch has been read; returning earlier would leave the patch's bytes
    // for the next reader.
    if (kind == Item::Air) return ItemStack();
    return ItemStack(ItemStackData{kind, count, PatchBox(std::move(patch))});
}

WriteResult write_item_stack(const ItemStack& stack, WriteBuf& buf) {
    const ItemStackData* data = stack.get();
    if (data == nullptr || data->count <= 0) return calyra_buf::write_u8(0, buf), WriteResult{};
    // The count and item are written before the patch can fail, so a failure cuts the buffer back
    // to this size.
    const std::size_t mark = buf.size();
    calyra_buf::write_varint(data->count, buf);
    registries::write_registry_id(data->kind, buf);
    if (auto r = write_data_component_patch(data->patch(), buf); !r) {
        buf.resize(mark);
        return r;
    }
    return {};
}

ItemStack item_stack_normalize(ItemStackData data) {
    if (data.kind == Item::Air || data.count <= 0) return ItemStack();
    return ItemStack(std::move(data));
}

void item_stack_normalize(ItemStack& stack) {
    if (!stack.is_normal()) stack = ItemStack();
}

ItemStack item_stack_split(ItemStack& stack, std::int32_t n) {
    ItemStackData* data = stack.get();
    if (data == nullptr) return ItemStack();
    // With 10 in the stack, n = 4 takes 4 and leaves 6, while n = 20 takes 10 and empties it.
    const std::int32_t take = std::min(n, data->count);
    ItemStackData taken{data->kind, take, data->component_patch};
    data->count -= take;
    if (data->count <= 0 || data->kind == Item::Air) stack = ItemStack();
    return ItemStack(std::move(taken));
}

bool is_same_item_and_components(const ItemStackData& a, const ItemStackData& b) {
    return a.kind == b.kind && a.patch() == b.patch();
}

bool is_same_item_and_components(const ItemStack& a, const ItemStack& b) {
    return a.is_present() && b.is_present() && is_same_item_and_components(a.data(), b.data());
}

bool item_stack_list_eq(const std::vector<ItemStack>& a, const std::vector<ItemStack>& b) {
    return a == b;
}

HashResult hash_item_stack(ComponentHasher& h, const HashContext& ctx, const ItemStack& stack) {
    calyra_core::require_fresh(h);
    const ItemStackData* data = stack.get();
    // The hasher is left untouched but this is still a success.
    if (data == nullptr) return {};
    PairList pairs;
    pairs.add(string_hash("id"), string_hash(registries::item_identifier(data->kind)));
    // The lambda returns nothing, so hash_fresh cannot fail here and its result can be read
    // unchecked.
    pairs.add(string_hash("count"), *hash_fresh([&](ComponentHasher& vh) {
                  calyra_core::component_hash_int(vh, data->count);
              }));
    // Goes by entries, not by the pointer, so a null patch and an allocated empty one hash alike.
    if (!data->patch().empty())
        TRY(pairs.field("components", [&](ComponentHasher& vh) {
            return hash_data_component_patch(vh, ctx, data->patch());
        }));
    pairs.finish(h);
    return {};
}

void describe_item_stack(Describer& d, const ItemStack& stack) {
    const ItemStackData* data = stack.get();
    if (data == nullptr) return d.put("Empty");
    describe_tuple(d, "Present", [&](Describer& pd) {
        RecordDescriber r(pd, "ItemStackData");
        r.field("kind",
                [&](Describer& fd) { fd.put(registries::registry_value_name(data->kind)); });
        r.field("count", [&](Describer& fd) { fd.putf("{}", data->count); });
        r.field("component_patch",
                [&](Describer& fd) { describe_data_component_patch(fd, data->patch()); });
        r.finish();
    });
}

std::string item_stack_description(const ItemStack& stack, bool alternate) {
    return describe_to_string([&](Describer& d) { describe_item_stack(d, stack); }, alternate);
}

}  // namespace calyra_inventory
