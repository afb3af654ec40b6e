#pragma once
// The data components that an item stack adds to its item's defaults or
// removes from them: at most one entry per kind, in the order in which the
// kinds were first stored, which is the order of the wire and hash forms.
//
// Only the records that a user stores or looks up need their definitions
// (calyra-inventory/patch.hpp brings every record's).

#include "calyra-inventory/component_value_core.hpp"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace calyra_inventory {

class DataComponentPatch {
public:
    struct Entry {
        DataComponentKind kind = DataComponentKind::CustomData;
        // None: the stack removes this kind from its item's defaults.
        std::optional<ComponentValue> value;
        bool is_removed() const { return !value.has_value(); }
    };
    // An entry's state and value: a value, or none for a removal.
    using Slot = std::optional<ComponentValue>;

    DataComponentPatch() = default;
    DataComponentPatch(const DataComponentPatch& other);
    DataComponentPatch(DataComponentPatch&&) noexcept = default;
    DataComponentPatch& operator=(const DataComponentPatch& other);
    DataComponentPatch& operator=(DataComponentPatch&&) noexcept = default;
    ~DataComponentPatch() = default;

    std::size_t size() const { return entries_.size(); }
    // No entries, added or removed.
    bool empty() const { return entries_.empty(); }
    std::span<const Entry> entries() const { return entries_; }

    // data_component_find: the entry of the kind, removals included.
    const Entry* find(DataComponentKind kind) const;

    // data_component_insert: stores the slot. An existing entry of the kind
    // keeps its position and hands its previous slot back; a new kind is
    // appended and nothing is handed back.
    std::optional<Slot> insert(DataComponentKind kind, Slot slot);
    // A record converts to its value here, through its kind's table.
    void set(ComponentValue value) {
        const DataComponentKind kind = value.kind();
        insert(kind, Slot(std::move(value)));
    }
    void remove(DataComponentKind kind) { insert(kind, Slot()); }

    // The added value of the kind, or none for a removal or a missing kind.
    std::optional<ComponentValueView> get_view(DataComponentKind kind) const;

    // data_component_patch_eq: the same kinds, each with the same state and
    // an equal value; the order of the entries does not matter.
    friend bool operator==(const DataComponentPatch& a, const DataComponentPatch& b);

private:
    static constexpr std::size_t kScanLimit = 4;
    void index_entry(DataComponentKind kind, std::size_t position);

    std::vector<Entry> entries_;
    // Position + 1 of each kind's entry (0: none), kept once the patch
    // outgrows a scan of a handful of entries.
    std::unique_ptr<std::array<std::uint8_t, kComponentKindCount>> index_;
};

// The added value of R's kind as an R after the type check, or nullptr.
template <ComponentRecordType R>
const R* data_component_patch_get(const DataComponentPatch& patch) {
    if (auto view = patch.get_view(R::kind)) return view->template as<R>();
    return nullptr;
}

// VarInt added count, VarInt removed count, the added entries (kind id and
// value), the removed kinds. Nothing is reserved for the announced counts.
BufResult<DataComponentPatch> read_data_component_patch(Cursor& c);
[[nodiscard]] WriteResult write_data_component_patch(const DataComponentPatch& patch,
                                                     WriteBuf& buf);

// The patch as a map: an added component under its kind's identifier with
// its value's hash, a removed one under "!" and the identifier with the
// empty map.
HashResult hash_data_component_patch(ComponentHasher& h, const HashContext& ctx,
                                     const DataComponentPatch& patch);

// {CustomName, Lore}: the kind names of the entries, added and removed alike.
void describe_data_component_patch(Describer& d, const DataComponentPatch& patch);

// A component of a stack as its holder sees it: the value in the patch, a
// default built for the caller, or nothing.
template <class R>
class EffectiveComponent {
public:
    static EffectiveComponent stored(const R& value) { return EffectiveComponent(&value); }
    static EffectiveComponent from_default(R value) { return EffectiveComponent(std::move(value)); }
    static EffectiveComponent absent() { return EffectiveComponent(); }

    bool is_stored() const { return state_.index() == 1; }
    bool is_default() const { return state_.index() == 2; }
    bool has_value() const { return state_.index() != 0; }
    explicit operator bool() const { return has_value(); }

    const R* get() const {
        if (const auto* p = std::get_if<1>(&state_)) return *p;
        if (const auto* v = std::get_if<2>(&state_)) return v;
        return nullptr;
    }
    const R& operator*() const { return *get(); }
    const R* operator->() const { return get(); }

private:
    EffectiveComponent() = default;
    explicit EffectiveComponent(const R* p) : state_(std::in_place_index<1>, p) {}
    explicit EffectiveComponent(R v) : state_(std::in_place_index<2>, std::move(v)) {}
    std::variant<std::monostate, const R*, R> state_;
};

}  // namespace calyra_inventory
