/*
 * Implements the four operations of the block-state value matcher, each branching on whether the
 * variant holds an exact value or a range. It also compiles the members of that variant type,
 * whose definitions come from the second include.
 */
#include "calyra-inventory/components/records_predicates.hpp"
#include "calyra-inventory/field_variant_members.hpp"

namespace calyra_inventory::form {

BufResult<ValueMatcher> Matcher::read(Cursor& c) {
    // Only tag 1 means a range. A tag of 5 would read as an exact value and be written back with
    // tag 0.
    if (TRY(calyra_buf::read_varint(c)) == 1) {
        ValueMatcher::Range range;
        range.min = TRY(Optional<String>::read(c));
        range.max = TRY(Optional<String>::read(c));
        return ValueMatcher{std::move(range)};
    }
    return ValueMatcher{ValueMatcher::Exact{TRY(String::read(c))}};
}

// Either appends the whole value or, on failure, cuts the buffer back to its starting size, so a
// range whose max fails leaves neither tag nor min behind. The tags fit in one byte because a
// VarInt below 128 is that byte itself.
WriteResult Matcher::write(const ValueMatcher& v, WriteBuf& b) {
    const std::size_t mark = b.size();
    WriteResult r;
    if (const auto* exact = std::get_if<ValueMatcher::Exact>(&v.value)) {
        calyra_buf::write_u8(0, b);
        r = String::write(exact->value, b);
    } else {
        const auto& range = std::get<ValueMatcher::Range>(v.value);
        calyra_buf::write_u8(1, b);
        r = Optional<String>::write(range.min, b);
        if (r) r = Optional<String>::write(range.max, b);
    }
    if (!r) b.resize(mark);
    return r;
}

HashResult Matcher::hash(ComponentHasher& h, const HashContext& ctx, const ValueMatcher& v) {
    PairList pairs;
    if (const auto* exact = std::get_if<ValueMatcher::Exact>(&v.value)) {
        pairs.add(string_hash("value"), string_hash(exact->value));
    } else {
        const auto& range = std::get<ValueMatcher::Range>(v.value);
        TRY(pairs.field("min", [&](ComponentHasher& fh) {
            return Optional<String>::hash(fh, ctx, range.min);
        }));
        TRY(pairs.field("max", [&](ComponentHasher& fh) {
            return Optional<String>::hash(fh, ctx, range.max);
        }));
    }
    pairs.finish(h);
    return {};
}

void Matcher::describe(Describer& d, const ValueMatcher& v) {
    if (const auto* exact = std::get_if<ValueMatcher::Exact>(&v.value))
        return describe_tuple(d, "Exact", [&](Describer& id) { id.quoted(exact->value); });
    const auto& range = std::get<ValueMatcher::Range>(v.value);
    RecordDescriber r(d, "Range");
    r.field("min", [&](Describer& fd) { Optional<String>::describe(fd, range.min); });
    r.field("max", [&](Describer& fd) { Optional<String>::describe(fd, range.max); });
    r.finish();
}

}  // namespace calyra_inventory::form

namespace calyra_inventory {

// Has to stand outside the form namespace, since an explicit instantiation must appear in a
// namespace enclosing its template.
template class FieldVariant<ValueMatcher::Exact, ValueMatcher::Range>;

}  // namespace calyra_inventory
