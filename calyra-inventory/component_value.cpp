/*
 * Stores and handles a component value whose record type is known only by its kind at run time.
 * Each operation turns the kind into a table of function pointers, or into a reader, and calls it
 * on the raw record storage. Inline values find their table from the kind each time, while views
 * and boxes carry a table pointer with them. Kind and stored record must therefore always match.
 * The packet functions at the end read the kind first and use it to choose how the value is read.
 */
#include "calyra-inventory/component_value_core.hpp"

#include "calyra-inventory/component_ops.hpp"

#include "platform/log/log.hpp"

#include <cassert>
#include <new>

namespace calyra_inventory {

namespace {

constexpr std::string_view kLogTarget = "calyra_inventory::components";

// The stored record of the kind; the value must have been made for it.
const void* record_of(const ComponentValue& value, [[maybe_unused]] DataComponentKind kind) {
    // The check exists only in builds with assertions; elsewhere a mismatched kind would have the
    // table treat the bytes as another record type.
    assert(value.kind() == kind && "a value used under another kind");
    return value.record();
}

// The range of kinds that holds the kind, and the kind's place in it.
std::pair<const detail::OpsRange*, std::size_t> range_of(DataComponentKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    std::size_t r = 0;
    while (k >= detail::ops_shard_first(r + 1)) ++r;
    return {detail::kOpsRanges[r], k - detail::ops_shard_first(r)};
}

const ComponentOperationsTable& table_of(DataComponentKind kind) {
    const auto [range, i] = range_of(kind);
    return range->tables[i];
}

}  // namespace

ComponentValue::ComponentValue(DataComponentKind kind, void* from, MoveFrom) : kind_(kind) {
    table_of(kind_).move_construct(storage_, from);
}

ComponentValue::ComponentValue(DataComponentKind kind, const void* from, CopyFrom) : kind_(kind) {
    table_of(kind_).copy_construct(storage_, from);
}

ComponentValue::ComponentValue(const ComponentValue& other) : kind_(other.kind_) {
    table_of(kind_).copy_construct(storage_, other.storage_);
}

ComponentValue::ComponentValue(ComponentValue&& other) noexcept : kind_(other.kind_) {
    // The source keeps its kind and a moved-from record, which its own destructor still destroys.
    table_of(kind_).move_construct(storage_, other.storage_);
}

ComponentValue& ComponentValue::operator=(const ComponentValue& other) {
    if (this != &other) {
        // The copy is made before anything here is destroyed, so a copy that throws leaves this
        // value unchanged.
        ComponentValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ComponentValue& ComponentValue::operator=(ComponentValue&& other) noexcept {
    if (this != &other) {
        // The old record is destroyed under its old kind, so this must come before kind_ changes.
        // The pointer is null for trivially destructible records.
        if (const auto release = table_of(kind_).release) release(storage_);
        kind_ = other.kind_;
        table_of(kind_).move_construct(storage_, other.storage_);
    }
    return *this;
}

ComponentValue::~ComponentValue() {
    if (const auto release = table_of(kind_).release) release(storage_);
}

TypeIdentity ComponentValueView::type_identity() const {
    return table->type_identity();
}
void ComponentValueView::describe(Describer& d) const {
    table->describe(value, d);
}
WriteResult ComponentValueView::encode(WriteBuf& buf) const {
    return table->encode(value, buf);
}
HashValue ComponentValueView::component_hash(const HashContext& ctx) const {
    return table->component_hash(value, ctx);
}
BoxedComponentValue ComponentValueView::clone_boxed() const {
    return table->clone_boxed(value);
}
bool ComponentValueView::equals(ComponentValueView other) const {
    return table->equals(value, other);
}

BoxedComponentValue& BoxedComponentValue::operator=(BoxedComponentValue&& other) noexcept {
    if (this != &other) {
        release();
        // Emptying the source leaves a single owner of the record; release() has already run with
        // the old table.
        storage_ = std::exchange(other.storage_, nullptr);
        table_ = other.table_;
    }
    return *this;
}

BoxedComponentValue::~BoxedComponentValue() {
    release();
}

void BoxedComponentValue::release() noexcept {
    // A size of zero marks a unit record, whose pointer leads to a shared static instance and must
    // not be freed.
    if (storage_ == nullptr || table_->size == 0) return;
    if (table_->release != nullptr) table_->release(storage_);
    ::operator delete(storage_, std::align_val_t(table_->align));
    storage_ = nullptr;
}

ComponentValueView BoxedComponentValue::view() const {
    return ComponentValueView{storage_, table_};
}

ComponentValue default_component_value(DataComponentKind kind) {
    // The storage is still raw here; the record has to be constructed before the value is moved or
    // destroyed.
    ComponentValue value(kind);
    table_of(kind).default_construct(value.storage_);
    return value;
}

const ComponentOperationsTable& component_operations_table(DataComponentKind kind) {
    return table_of(kind);
}

ComponentValueView component_operations_of(const ComponentValue& value, DataComponentKind kind) {
    return ComponentValueView{record_of(value, kind), &table_of(kind)};
}

BufResult<ComponentValue> read_data_component_value(DataComponentKind kind, Cursor& c) {
    QLOG_TRACE(kLogTarget, "Reading data component {}",
               registries::data_component_kind_identifier(kind));
    const auto [range, i] = range_of(kind);
    return range->readers[i](c);
}

WriteResult write_data_component_value(DataComponentKind kind, const ComponentValue& value,
                                       WriteBuf& buf) {
    // The record writers take back what they appended when they fail.
    return table_of(kind).encode(record_of(value, kind), buf);
}

bool data_component_value_eq(const ComponentValue& a, const ComponentValue& b,
                             DataComponentKind kind) {
    // Different kinds are unequal at once; past this point both records can be read under the one
    // kind.
    if (a.kind() != b.kind()) return false;
    return table_of(kind).equals(record_of(a, kind), component_operations_of(b, kind));
}

ComponentValue clone_data_component_value(const ComponentValue& value, DataComponentKind) {
    // The copy constructor finds the table from the value's own kind, so the parameter is not
    // needed.
    return value;
}

void describe_component_value(Describer& d, const ComponentValue& value, DataComponentKind kind) {
    table_of(kind).describe(record_of(value, kind), d);
}

HashValue component_hash(const ComponentValue& value, DataComponentKind kind,
                         const HashContext& ctx) {
    return table_of(kind).component_hash(record_of(value, kind), ctx);
}

BufResult<DataComponentKind> read_component_kind(Cursor& c) {
    const std::uint32_t id = TRY(calyra_buf::read_varint_u32(c));
    // Checked before the cast because range_of relies on a kind within the table bounds.
    if (id >= kComponentKindCount) [[unlikely]]
        return tl::unexpected(
            calyra_buf::custom_error(fmt::format("Unknown data component kind {}", id)));
    return static_cast<DataComponentKind>(id);
}

BufResult<TypedDataComponent> read_typed_data_component(Cursor& c) {
    const DataComponentKind kind = TRY(read_component_kind(c));
    return TypedDataComponent{kind, TRY(read_data_component_value(kind, c))};
}

BufResult<std::vector<TypedDataComponent>> read_typed_data_component_list(Cursor& c) {
    return calyra_buf::read_list_with(c, 1, read_typed_data_component);
}

WriteResult write_typed_data_component(const TypedDataComponent& component, WriteBuf& buf) {
    // The value writer takes back only its own bytes, so the kind id must be undone here. If the
    // buffer holds 10 bytes and the id adds one, a failed value leaves 11, and the resize restores
    // 10.
    const std::size_t mark = buf.size();
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(component.kind), buf);
    auto r = write_data_component_value(component.kind, component.value, buf);
    if (!r) buf.resize(mark);
    return r;
}

void describe_typed_data_component(Describer& d, const TypedDataComponent& component) {
    RecordDescriber r(d, "TypedDataComponent");
    r.field("kind", [&](Describer& kd) { kd.put(component_kind_name(component.kind)); });
    r.finish();
}

std::string_view component_kind_name(DataComponentKind kind) {
    return registries::registry_value_name(kind);
}

}  // namespace calyra_inventory
