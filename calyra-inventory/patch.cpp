/*
 * Keeps a patch of component kinds, each either set to a value or marked as removed by an empty
 * one, and converts it to and from the wire, to a hash and to a description. Entries stay in
 * insertion order in one list. Lookups scan that list while it is short and use a table of
 * positions once it has outgrown the scan limit. Insertion goes through the lookup first, so a
 * kind appears once, which the table and the comparison both rely on.
 */
#include "calyra-inventory/patch_core.hpp"

#include "registries/generated/data_component_kinds.hpp"

namespace calyra_inventory {

// The table holds positions, not pointers, so a plain copy of it fits the copied entries.
DataComponentPatch::DataComponentPatch(const DataComponentPatch& other) : entries_(other.entries_) {
    if (other.index_)
        index_ = std::make_unique<std::array<std::uint8_t, kComponentKindCount>>(*other.index_);
}

DataComponentPatch& DataComponentPatch::operator=(const DataComponentPatch& other) {
    // The copy is complete before this object changes, so a copy that throws leaves the old
    // contents in place.
    if (this != &other) *this = DataComponentPatch(other);
    return *this;
}

const DataComponentPatch::Entry* DataComponentPatch::find(DataComponentKind kind) const {
    if (index_) {
        const std::uint8_t p = (*index_)[static_cast<std::size_t>(kind)];
        // Zero means the kind has no entry, so positions are stored one higher: a stored 5 is
        // entries_[4].
        return p == 0 ? nullptr : &entries_[p - 1];
    }
    for (const Entry& e : entries_)
        if (e.kind == kind) return &e;
    return nullptr;
}

// Must run after the entry is appended, because the first build covers the whole list, the new
// entry included.
void DataComponentPatch::index_entry(DataComponentKind kind, std::size_t position) {
    if (!index_) {
        if (entries_.size() <= kScanLimit) return;
        index_ = std::make_unique<std::array<std::uint8_t, kComponentKindCount>>();
        index_->fill(0);
        for (std::size_t i = 0; i < entries_.size(); ++i)
            (*index_)[static_cast<std::size_t>(entries_[i].kind)] =
                static_cast<std::uint8_t>(i + 1);
        return;
    }
    (*index_)[static_cast<std::size_t>(kind)] = static_cast<std::uint8_t>(position + 1);
}

std::optional<DataComponentPatch::Slot> DataComponentPatch::insert(DataComponentKind kind,
                                                                   Slot slot) {
    // A replaced entry keeps its position, so the table needs no update. The old slot is handed
    // back, and it may itself be a removal marker, unlike the nullopt for a new kind.
    if (const Entry* found = find(kind)) {
        Entry& entry = entries_[static_cast<std::size_t>(found - entries_.data())];
        std::swap(entry.value, slot);
        return slot;
    }
    entries_.push_back(Entry{kind, std::move(slot)});
    index_entry(kind, entries_.size() - 1);
    return std::nullopt;
}

std::optional<ComponentValueView> DataComponentPatch::get_view(DataComponentKind kind) const {
    const Entry* e = find(kind);
    // An absent kind and a removed one give the same result here.
    if (e == nullptr || !e->value) return std::nullopt;
    return component_operations_of(*e->value, kind);
}

// Order does not matter. With equal sizes and unique kinds, finding each entry of one side in the
// other is enough.
bool operator==(const DataComponentPatch& a, const DataComponentPatch& b) {
    if (a.size() != b.size()) return false;
    for (const auto& entry : a.entries_) {
        const auto* other = b.find(entry.kind);
        if (other == nullptr || entry.is_removed() != other->is_removed()) return false;
        if (entry.value && !data_component_value_eq(*entry.value, *other->value, entry.kind))
            return false;
    }
    return true;
}

BufResult<DataComponentPatch> read_data_component_patch(Cursor& c) {
    const std::uint32_t added = TRY(calyra_buf::read_varint_u32(c));
    const std::uint32_t removed = TRY(calyra_buf::read_varint_u32(c));
    DataComponentPatch patch;
    // The counts only bound the loops and reserve nothing; the first failed read ends the call.
    for (std::uint32_t i = 0; i < added; ++i) {
        const DataComponentKind kind = TRY(read_component_kind(c));
        patch.set(TRY(read_data_component_value(kind, c)));
    }
    for (std::uint32_t i = 0; i < removed; ++i) patch.remove(TRY(read_component_kind(c)));
    return patch;
}

WriteResult write_data_component_patch(const DataComponentPatch& patch, WriteBuf& buf) {
    // A failed value cuts the buffer back to here, taking the counts already written with it.
    const std::size_t mark = buf.size();
    std::uint32_t added = 0;
    for (const auto& e : patch.entries()) added += e.value ? 1 : 0;
    calyra_buf::write_varint_u32(added, buf);
    // With three entries, one of them removed, this writes 2 and then 1, followed by two kind and
    // value pairs and one bare kind.
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(patch.size()) - added, buf);
    for (const auto& e : patch.entries()) {
        if (!e.value) continue;
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(e.kind), buf);
        if (auto r = write_data_component_value(e.kind, *e.value, buf); !r) {
            buf.resize(mark);
            return r;
        }
    }
    for (const auto& e : patch.entries())
        if (!e.value) calyra_buf::write_varint_u32(static_cast<std::uint32_t>(e.kind), buf);
    return {};
}

HashResult hash_data_component_patch(ComponentHasher& h, const HashContext& ctx,
                                     const DataComponentPatch& patch) {
    calyra_core::require_fresh(h);
    PairList pairs;
    for (const auto& e : patch.entries()) {
        const std::string_view id = registries::data_component_kind_identifier(e.kind);
        if (e.value) {
            auto value = component_hash(*e.value, e.kind, ctx);
            // Returns before the pairs reach the caller's hasher.
            if (!value) return tl::unexpected(value.error());
            pairs.add(string_hash(id), *value);
        } else {
            // A removal is hashed as the identifier prefixed with "!", paired with an empty map.
            std::string key = "!";
            key += id;
            pairs.add(string_hash(key), *hash_fresh(hash_empty_map));
        }
    }
    pairs.finish(h);
    return {};
}

// Lists kind names only, so set and removed kinds look alike.
void describe_data_component_patch(Describer& d, const DataComponentPatch& patch) {
    SeqDescriber set(d, "{", "}");
    for (const auto& e : patch.entries())
        set.element([&](Describer& ed) { ed.put(component_kind_name(e.kind)); });
    set.finish();
}

}  // namespace calyra_inventory
