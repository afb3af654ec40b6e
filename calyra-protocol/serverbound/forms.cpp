/*
 * Implements the two longer forms of packets to the server: a compound that may be absent, and an
 * item stack whose added components carry their byte length. Readers take their bytes from the
 * shared cursor and leave it just past the value; the stack writer takes back its bytes when a
 * component cannot be written.
 */
#include "calyra-protocol/serverbound/forms.hpp"

#include "calyra-inventory/patch.hpp"

namespace calyra_protocol::serverbound::form {

BufResult<OptionalCompound::value_type> OptionalCompound::read(Cursor& c) {
    const auto rest = c.rest();
    // Looks at the first byte without taking it, because a compound that is present needs that
    // byte itself. Only the 0 of an absent one is consumed here.
    if (!rest.empty() && rest[0] == 0) {
        c.advance(1);
        return value_type{};
    }
    return value_type{TRY(Compound::read(c))};
}

WriteResult OptionalCompound::write(const value_type& v, WriteBuf& b) {
    if (!v) return calyra_buf::write_u8(0, b), WriteResult{};
    return Compound::write(*v, b);
}

BufResult<ItemStack> UntrustedStack::read(Cursor& c) {
    const std::int32_t count = TRY(calyra_buf::read_varint(c));
    if (count <= 0) return ItemStack();
    // Made after the empty case, so an empty stack is accepted at any depth.
    calyra_inventory::NestingGuard guard;
    if (guard.too_deep()) [[unlikely]]
        return tl::unexpected(calyra_inventory::NestingGuard::error());
    const registries::Item kind = TRY(registries::read_item_id(c));
    const std::uint32_t added = TRY(calyra_buf::read_varint_u32(c));
    const std::uint32_t removed = TRY(calyra_buf::read_varint_u32(c));
    calyra_inventory::DataComponentPatch patch;
    for (std::uint32_t i = 0; i < added; ++i) {
        const auto component = TRY(calyra_inventory::read_component_kind(c));
        const std::uint32_t length = TRY(calyra_buf::read_varint_u32(c));
        // Checks that the bytes are there before a cursor is laid over them.
        TRY(need(c, length));
        // A cursor of its own keeps a value from reading into the next component; c itself moves
        // on below.
        Cursor value(c.here(), length);
        patch.set(TRY(calyra_inventory::read_data_component_value(component, value)));
        if (!value.at_end()) [[unlikely]]
            return tl::unexpected(
                calyra_buf::custom_error("component value shorter than its length"));
        c.advance(length);
    }
    for (std::uint32_t i = 0; i < removed; ++i)
        patch.remove(TRY(calyra_inventory::read_component_kind(c)));
    // Tested only now, so that the patch of an air stack is read past before it is dropped.
    if (kind == registries::Item::Air) return ItemStack();
    return ItemStack(
        calyra_inventory::ItemStackData{kind, count, calyra_inventory::PatchBox(std::move(patch))});
}

WriteResult UntrustedStack::write(const value_type& v, WriteBuf& b) {
    const calyra_inventory::ItemStackData* data = v.get();
    if (data == nullptr || data->count <= 0) return calyra_buf::write_u8(0, b), WriteResult{};
    const std::size_t mark = b.size();
    const auto& patch = data->patch();
    std::uint32_t added = 0;
    // An entry with a value is an addition, one without is a removal: three entries of which two
    // have values give the counts 2 and 1.
    for (const auto& e : patch.entries()) added += e.value ? 1 : 0;
    calyra_buf::write_varint(data->count, b);
    registries::write_registry_id(data->kind, b);
    calyra_buf::write_varint_u32(added, b);
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(patch.size()) - added, b);
    // The length goes before the value but is known only once the value is written, hence the
    // detour.
    WriteBuf scratch;
    for (const auto& e : patch.entries()) {
        if (!e.value) continue;
        scratch.clear();
        if (auto r = calyra_inventory::write_data_component_value(e.kind, *e.value, scratch); !r) {
            // Drops the counts and components already written, so a failed stack leaves the buffer
            // as it was.
            b.resize(mark);
            return r;
        }
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(e.kind), b);
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(scratch.size()), b);
        calyra_buf::append_bytes(b, scratch.data(), scratch.size());
    }
    for (const auto& e : patch.entries())
        if (!e.value) calyra_buf::write_varint_u32(static_cast<std::uint32_t>(e.kind), b);
    return {};
}

}  // namespace calyra_protocol::serverbound::form
