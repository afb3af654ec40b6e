/*
 * Reads NBT values in place. An NbtRef holds a number itself or a pointer to anything larger, and
 * the accessors check which it is. The pointers own nothing, so the value being read must outlive
 * the references taken from it, including those that get, list and unwrapped return; to_owned
 * makes a copy that stands alone. read_optional_nbt_value builds such a value from a packet.
 */
#include "client-net/text/nbt_ref.hpp"

#include "nbt/mutf8_key.hpp"

namespace client_net {

// kind() casts the variant's index to a tag kind, so the alternatives of Ref have to stay in tag
// order.
NbtRef::NbtRef(const nbt::NbtValue& value) {
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<T>)
                ref_ = v;
            else
                ref_ = &v;
        },
        value.payload);
}

// A string gives nothing even if it spells a number. Longs beyond 2^53 may be rounded.
std::optional<double> NbtRef::number() const {
    return std::visit(
        [](const auto& v) -> std::optional<double> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<T>)
                return static_cast<double>(v);
            else
                return std::nullopt;
        },
        ref_);
}

std::optional<std::string> NbtRef::string() const {
    const auto* s = std::get_if<const nbt::Mutf8String*>(&ref_);
    if (s == nullptr) return std::nullopt;
    return nbt::mutf8_to_utf8((*s)->bytes()).into_string();
}

const nbt::NbtCompound* NbtRef::compound() const {
    const auto* c = std::get_if<const nbt::NbtCompound*>(&ref_);
    return c != nullptr ? *c : nullptr;
}

std::optional<NbtListRef> NbtRef::list() const {
    const auto* l = std::get_if<const nbt::NbtList*>(&ref_);
    if (l == nullptr) return std::nullopt;
    return NbtListRef(**l);
}

const nbt::IntArray* NbtRef::int_array() const {
    const auto* a = std::get_if<const nbt::IntArray*>(&ref_);
    return a != nullptr ? *a : nullptr;
}

std::optional<NbtRef> NbtRef::get(std::string_view name) const {
    const nbt::NbtCompound* c = compound();
    if (c == nullptr) return std::nullopt;
    // The key form is made once, ahead of the scan over the entries.
    const nbt::Mutf8Key key(name);
    for (const auto& [entry, value] : c->values)
        if (key == entry) return NbtRef(value);
    return std::nullopt;
}

// Only one layer comes off: {'':{'':'x'}} gives {'':'x'}.
NbtRef NbtRef::unwrapped() const {
    const nbt::NbtCompound* c = compound();
    if (c != nullptr && c->values.size() == 1 && c->values.front().first.empty())
        return NbtRef(c->values.front().second);
    return *this;
}

// Starts at 1 for the value itself; arrays count as one. With limit 2 and a list of five numbers,
// n goes 1, 2, 3 and then add stops descending, so the result 3 means "more than the limit".
std::size_t NbtRef::count_values(std::size_t limit) const {
    std::size_t n = 1;
    auto add = [&](NbtRef v) {
        if (n <= limit) n += v.count_values(limit - n);
    };
    if (auto l = list())
        for (NbtRef e : *l) add(e);
    if (const nbt::NbtCompound* c = compound())
        for (const auto& e : c->values) add(NbtRef(e.second));
    return n;
}

nbt::NbtValue NbtRef::to_owned() const {
    return std::visit(
        [](const auto& v) -> nbt::NbtValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nbt::NbtValue{nbt::NbtCompound{}};
            else if constexpr (std::is_arithmetic_v<T>)
                return nbt::NbtValue{v};
            else
                return nbt::NbtValue{*v};
        },
        ref_);
}

// The index is not checked: i must be below size(), except that a list of the Empty form gives a
// reference without a value for any i.
NbtRef NbtListRef::operator[](std::size_t i) const {
    return std::visit(
        [i](const auto& elements) -> NbtRef {
            using V = std::decay_t<decltype(elements)>;
            if constexpr (std::is_same_v<V, nbt::NbtList::Empty>) {
                return NbtRef(NbtRef::Ref{});
            } else {
                using T = typename V::value_type;
                if constexpr (std::is_arithmetic_v<T>)
                    return NbtRef(NbtRef::Ref{elements[i]});
                else
                    return NbtRef(NbtRef::Ref{&elements[i]});
            }
        },
        list_->elements);
}

}  // namespace client_net

namespace client_net {

nbt::NbtResult<std::optional<nbt::NbtValue>> read_optional_nbt_value(calyra_buf::Cursor& c) {
    const auto rest = c.rest();
    if (rest.empty()) return tl::unexpected(nbt::NbtReadError::unexpected_eof());
    // The tag byte is only peeked at. A zero is consumed here; any other byte is left in place,
    // because read_network_nbt_tag reads the tag itself.
    if (rest.front() == 0) {
        c.set_position(c.position() + 1);
        return std::optional<nbt::NbtValue>();
    }
    auto value = nbt::read_network_nbt_tag(c);
    if (!value) return tl::unexpected(value.error());
    return std::optional<nbt::NbtValue>(std::move(*value));
}

}  // namespace client_net
