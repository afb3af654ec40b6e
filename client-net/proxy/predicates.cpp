/*
 * Cuts the component matchers out of block predicates in item-carrying play packets. scan follows
 * the layout of the given packet kind and finds each item stack, scan_item_stack finds the
 * predicate components in it, and scan_block_predicates records the byte range of the matchers in
 * a shared list of cuts. strip_item_predicate_matchers then copies the payload without those
 * ranges. A false from any scan means the layout was not followed to the end, and no rewritten
 * payload is produced.
 */
#include "calyra-entity/data/entity_data.hpp"
#include "calyra-inventory/component_value.hpp"
#include "client-net/proxy/frame_tracker.hpp"
#include "client-net/proxy/readers.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "registries/generated/items.hpp"

#include <mutex>

namespace client_net::proxy {

namespace {

using Cut = std::pair<std::size_t, std::size_t>;

// The enumerator's numeric value is compared with the serializer VarInt on the wire, so
// EntityDataKind must be numbered as the wire numbers it.
std::optional<std::uint32_t> item_stack_serializer_id() {
    static std::once_flag once;
    static std::optional<std::uint32_t> id;
    std::call_once(once, [] {
        id = static_cast<std::uint32_t>(calyra_entity::data::EntityDataKind::ItemStack);
    });
    return id;
}

// Up to five bytes; the fifth ends the VarInt whatever its top bit.
bool skip_varint(Cursor& c) {
    for (int i = 0; i < 5; ++i) {
        auto b = calyra_buf::read_u8(c);
        if (!b) return false;
        if ((*b & 0x80) == 0 || i == 4) return true;
    }
    return true;
}

// BlockPredicate's own reader stops before the matchers, which are an exact list and a partial
// list. The cut spans both, counts included: two empty lists starting at offset 40 give the cut 40
// to 42. A nonzero partial count makes the scan fail, as its entries are not parsed.
bool scan_block_predicates(Cursor& c, std::vector<Cut>& cuts) {
    auto count = calyra_buf::read_varint(c);
    if (!count) return false;
    for (std::int32_t i = 0; i < *count; ++i) {
        if (!calyra_buf::wire::Record<calyra_inventory::BlockPredicate>::read(c)) return false;
        const std::size_t start = static_cast<std::size_t>(c.position());
        auto exact = calyra_buf::read_varint(c);
        if (!exact) return false;
        for (std::int32_t m = 0; m < *exact; ++m) {
            auto kind = calyra_inventory::read_component_kind(c);
            if (!kind || !calyra_inventory::read_data_component_value(*kind, c)) return false;
        }
        auto partial = calyra_buf::read_varint(c);
        if (!partial || *partial != 0) return false;
        cuts.emplace_back(start, static_cast<std::size_t>(c.position()));
    }
    return true;
}

bool scan_item_stack(Cursor& c, std::vector<Cut>& cuts) {
    auto count = calyra_buf::read_varint(c);
    if (!count) return false;
    // An empty stack consists of its count alone; no item id or components follow.
    if (*count < 1) return true;
    if (!registries::read_item_id(c)) return false;
    auto added = calyra_buf::read_varint(c);
    if (!added) return false;
    auto removed = calyra_buf::read_varint(c);
    if (!removed) return false;
    // Both counts precede the components, with the added ones (kind and value) before the removed
    // ones (kind only). Negative counts are treated as zero.
    for (std::int32_t i = 0; i < std::max(*added, 0); ++i) {
        const auto mark = c.position();
        auto kind = calyra_inventory::read_component_kind(c);
        if (!kind) return false;
        if (*kind == registries::DataComponentKind::CanPlaceOn ||
            *kind == registries::DataComponentKind::CanBreak) {
            if (!scan_block_predicates(c, cuts)) return false;
        } else {
            // The kind was read just to look ahead. read_typed_data_component reads it again, so
            // the cursor has to go back to the mark.
            c.set_position(mark);
            if (!calyra_inventory::read_typed_data_component(c)) return false;
        }
    }
    for (std::int32_t i = 0; i < std::max(*removed, 0); ++i)
        if (!calyra_inventory::read_component_kind(c)) return false;
    return true;
}

bool scan(ItemPacketKind kind, Cursor& c, std::vector<Cut>& cuts) {
    switch (kind) {
        case ItemPacketKind::container_set_content: {
            if (!skip_varint(c) || !skip_varint(c)) return false;
            auto count = calyra_buf::read_varint(c);
            if (!count) return false;
            for (std::int32_t i = 0; i < *count; ++i)
                if (!scan_item_stack(c, cuts)) return false;
            // One more stack follows the counted ones, so a count of 46 means 47 stacks are
            // scanned.
            return scan_item_stack(c, cuts);
        }
        case ItemPacketKind::container_set_slot:
            return skip_varint(c) && skip_varint(c) && skip_bytes(c, 2).has_value() &&
                   scan_item_stack(c, cuts);
        case ItemPacketKind::set_cursor_item:
            return scan_item_stack(c, cuts);
        case ItemPacketKind::set_player_inventory:
            return skip_varint(c) && scan_item_stack(c, cuts);
        case ItemPacketKind::set_equipment: {
            if (!skip_varint(c)) return false;
            for (;;) {
                auto slot = calyra_buf::read_u8(c);
                if (!slot || !scan_item_stack(c, cuts)) return false;
                // The top bit of the slot byte says that another pair follows, but its stack comes
                // first, so the bit is tested after the stack is scanned.
                if ((*slot & 0x80) == 0) return true;
            }
        }
        case ItemPacketKind::set_entity_data: {
            if (!skip_varint(c)) return false;
            const auto item_id = item_stack_serializer_id();
            for (;;) {
                auto index = calyra_buf::read_u8(c);
                if (!index) return false;
                // Index 255 ends the list and has no serializer or value behind it.
                if (*index == 255) return true;
                const auto mark = c.position();
                auto serializer = calyra_buf::read_varint(c);
                if (!serializer) return false;
                if (item_id && static_cast<std::uint32_t>(*serializer) == *item_id) {
                    if (!scan_item_stack(c, cuts)) return false;
                } else {
                    // Goes back to the serializer, not the index, because read_entity_data_value
                    // starts with the serializer.
                    c.set_position(mark);
                    if (!calyra_entity::data::read_entity_data_value(c)) return false;
                }
            }
        }
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> strip_item_predicate_matchers(
    ItemPacketKind kind, std::span<const std::uint8_t> payload) {
    Cursor c(payload);
    std::vector<Cut> cuts;
    // Bytes left over after a successful scan mean the layout was misjudged, so the cuts cannot be
    // relied on. With no cuts there is nothing to change, and nullopt spares a copy.
    if (!scan(kind, c, cuts) || c.position() != payload.size() || cuts.empty()) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(payload.size());
    std::size_t copied = 0;
    // The cursor meets the matchers from front to back, so the cuts ascend without overlap. For
    // 100 bytes and the cuts 40 to 42 and 60 to 65, the loop copies 0 to 40 and 42 to 60, the
    // final insert adds 65 to 100, and 93 bytes remain.
    for (const auto& [start, end] : cuts) {
        if (start < copied || end > payload.size() || end < start) return std::nullopt;
        out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(copied),
                   payload.begin() + static_cast<std::ptrdiff_t>(start));
        copied = end;
    }
    out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(copied), payload.end());
    return out;
}

}  // namespace client_net::proxy
