/*
 * Builds and reshapes owned NBT values and renders them as debug text. Loose values become a list
 * of their shared kind, or a list of compounds when kinds differ, by moving the payloads rather
 * than copying them. The debug functions each make a DebugOut with a byte limit, pass it down
 * through the mutually recursive value, list and compound writers, and finish it once at the end.
 * Much of the code maps a variant's case number to a kind, so the order of the cases in NbtValue
 * and NbtList must stay in step with the name tables and index arithmetic here.
 */
#include "nbt/value.hpp"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

namespace nbt {

void NbtCompound::append(std::string_view name, NbtValue value) {
    values.emplace_back(to_mutf8(name), std::move(value));
}

// Empty has no size() to call, so it is answered with 0 at compile time.
std::size_t NbtList::size() const {
    return std::visit(
        [](const auto& v) -> std::size_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Empty>)
                return 0;
            else
                return v.size();
        },
        elements);
}

NbtValue to_mutf8_owned(std::string_view text) {
    return NbtValue::of<TagKind::String>(to_mutf8(text));
}

NbtValue mutf8_encode_string(std::string&& text) {
    // Takes over the caller's storage, which is then freed when this local goes out of scope;
    // converting straight from text would leave it with the caller.
    const std::string owned = std::move(text);
    return NbtValue::of<TagKind::String>(to_mutf8(owned));
}

NbtCompound nbt_tag_into_compound(NbtValue&& value) {
    if (auto* compound = value.get_if<TagKind::Compound>()) {
        // A compound with one empty-named entry looks just like the wrapper made below, so it gets
        // wrapped too and stays distinguishable: {"": 1} becomes {"": {"": 1}}. An empty compound,
        // or one with several entries, passes through even if a name is empty.
        if (!(compound->values.size() == 1 && compound->values.front().first.empty()))
            return std::move(*compound);
    }
    NbtCompound wrapped;
    wrapped.values.emplace_back(Mutf8String{}, std::move(value));
    return wrapped;
}

namespace {

// Value case I (kind I + 1) becomes list case I + 1.
template <std::size_t I>
NbtList list_of_case(std::vector<NbtValue>&& values) {
    // With I = 2 the values are Ints (kind 3), the elements are std::int32_t and the result is
    // list case 3. The shift by one exists because a list has the extra case Empty at 0.
    std::vector<std::variant_alternative_t<I, NbtValue::Payload>> elements;
    elements.reserve(values.size());
    // std::get throws if a value holds another case, so the caller must have checked that all
    // kinds agree.
    for (auto& v : values) elements.push_back(std::move(std::get<I>(v.payload)));
    return NbtList(std::in_place_index<I + 1>, std::move(elements));
}

template <std::size_t... I>
NbtList same_kind_list(std::vector<NbtValue>&& values, std::size_t kind_index,
                       std::index_sequence<I...>) {
    // Stays Empty if no index matches; that can't happen while the sequence covers every payload
    // case.
    NbtList out;
    (void)((kind_index == I ? (out = list_of_case<I>(std::move(values)), true) : false) || ...);
    return out;
}

}  // namespace

NbtList nbt_list_from_tags(std::vector<NbtValue>&& values) {
    // Must come before front(), which is undefined on an empty vector.
    if (values.empty()) return NbtList::of<TagKind::Compound>({});
    const std::size_t first = values.front().payload.index();
    bool same = true;
    // Compares payload kinds only. Lists with different element kinds still count as the same kind
    // and form a list of lists.
    for (const auto& v : values) same = same && v.payload.index() == first;
    if (same)
        return same_kind_list(std::move(values), first,
                              std::make_index_sequence<std::variant_size_v<NbtValue::Payload>>{});
    std::vector<NbtCompound> compounds;
    compounds.reserve(values.size());
    // Applied to compounds in the mix as well: one with named entries goes in as it is, while an
    // Int 5 goes in as {"": 5}.
    for (auto& v : values) compounds.push_back(nbt_tag_into_compound(std::move(v)));
    return NbtList::of<TagKind::Compound>(std::move(compounds));
}

// ---- Debug text ----

namespace {

// Collects debug text up to a limit; past it, further output is dropped and
// the cut is marked once at the end.
class DebugOut {
public:
    explicit DebugOut(std::size_t max) : max_(max) {}

    // The limit is checked before a piece is added, not after, so the text may overshoot by one
    // piece: at 299 of 300 bytes, a 10-byte piece still goes in whole and finish() trims the 309
    // bytes.
    bool full() const { return out_.size() >= max_; }
    void put(std::string_view s) {
        if (!full()) out_.append(s);
    }
    template <class... A>
    void putf(fmt::format_string<A...> f, A&&... args) {
        if (!full()) fmt::format_to(std::back_inserter(out_), f, std::forward<A>(args)...);
    }
    void mutf8(std::string_view bytes) {
        if (!full()) debug_mutf8_str(bytes, out_);
    }
    // Consumes the object, as the && says: the text is moved out, so nothing may be written
    // afterwards.
    std::string finish() && {
        if (out_.size() > max_) {
            // out_[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte
            // (10xxxxxx), the cut would split a character, so it moves back: if a two-byte
            // character sits at 299 and 300 with a limit of 300, the cut becomes 299. The mark is
            // added on top of the limit.
            std::size_t cut = max_;
            while (cut > 0 && (static_cast<unsigned char>(out_[cut]) & 0xC0) == 0x80) --cut;
            out_.resize(cut);
            out_ += "…";
        }
        return std::move(out_);
    }

private:
    std::string out_;
    std::size_t max_;
};

// The two byte overloads win over the integral template. Widening keeps the value, so the same
// bits print as -1 here and as 255 in the unsigned one.
void number(DebugOut& o, std::int8_t v) {
    o.putf("{}", static_cast<int>(v));
}
void number(DebugOut& o, std::uint8_t v) {
    o.putf("{}", static_cast<unsigned>(v));
}
template <std::integral T>
void number(DebugOut& o, T v) {
    o.putf("{}", v);
}
template <std::floating_point T>
void number(DebugOut& o, T v) {
    // NaN and the infinities are spelled out here, before the whole-number test, which an infinity
    // would otherwise reach.
    if (std::isnan(v)) return o.put("NaN");
    if (std::isinf(v)) return o.put(v < 0 ? "-inf" : "inf");
    // Whole numbers keep a ".0" so they read as floats.
    if (v == std::trunc(v) && std::fabs(v) < T(1e16)) return o.putf("{:.1f}", v);
    // Reached by fractions, such as 0.25, and by whole numbers from 1e16 up, which would be long
    // runs of digits in fixed notation.
    o.putf("{}", v);
}

template <class T, class F>
void bracketed(DebugOut& o, const std::vector<T>& v, F&& each) {
    o.put("[");
    // Stopping once the output is full is what keeps the work bounded: a vector of 10000 entries
    // is left soon after the limit, not walked to its end.
    for (std::size_t i = 0; i < v.size() && !o.full(); ++i) {
        if (i != 0) o.put(", ");
        each(v[i]);
    }
    o.put("]");
}

template <class T>
void numbers(DebugOut& o, const std::vector<T>& v) {
    bracketed(o, v, [&](T x) { number(o, x); });
}

// Values, lists and compounds contain one another, so their writers call each other, and the
// recursion goes as deep as the nesting of the value.
void write_compound(DebugOut& o, const NbtCompound& c);
void write_list(DebugOut& o, const NbtList& l);

void write_value(DebugOut& o, const NbtValue& value) {
    // Indexed by payload case, so Byte is at 0; the table in write_list has one more name in
    // front.
    static constexpr std::string_view kNames[] = {"Byte",  "Short",    "Int",       "Long",
                                                  "Float", "Double",   "ByteArray", "String",
                                                  "List",  "Compound", "IntArray",  "LongArray"};
    o.put(kNames[value.payload.index()]);
    o.put("(");
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // What is left for the last branch is the three array kinds, whose elements are all
            // plain numbers.
            if constexpr (std::is_arithmetic_v<V>)
                number(o, v);
            else if constexpr (std::is_same_v<V, Mutf8String>)
                o.mutf8(v.bytes());
            else if constexpr (std::is_same_v<V, NbtList>)
                write_list(o, v);
            else if constexpr (std::is_same_v<V, NbtCompound>)
                write_compound(o, v);
            else
                numbers(o, v);
        },
        value.payload);
    o.put(")");
}

void write_list(DebugOut& o, const NbtList& list) {
    static constexpr std::string_view kNames[] = {
        "Empty",     "Byte",   "Short", "Int",      "Long",     "Float",    "Double",
        "ByteArray", "String", "List",  "Compound", "IntArray", "LongArray"};
    o.put(kNames[list.elements.index()]);
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // Empty prints as its bare name, without parentheses. An empty list of a known kind
            // still shows brackets, as in Int([]).
            if constexpr (!std::is_same_v<V, NbtList::Empty>) {
                using E = typename V::value_type;
                o.put("(");
                // Inner lists and compounds go straight to their own writers, so they carry no
                // "List(" or "Compound(" around them as they would inside a value.
                if constexpr (std::is_arithmetic_v<E>)
                    numbers(o, v);
                else if constexpr (std::is_same_v<E, Mutf8String>)
                    bracketed(o, v, [&](const Mutf8String& s) { o.mutf8(s.bytes()); });
                else if constexpr (std::is_same_v<E, NbtList>)
                    bracketed(o, v, [&](const NbtList& l) { write_list(o, l); });
                else if constexpr (std::is_same_v<E, NbtCompound>)
                    bracketed(o, v, [&](const NbtCompound& c) { write_compound(o, c); });
                else
                    bracketed(o, v, [&](const E& a) { numbers(o, a); });
                o.put(")");
            }
        },
        list.elements);
}

void write_compound(DebugOut& o, const NbtCompound& c) {
    o.put("NbtCompound { values: ");
    // Entries print in stored order with repeated names kept, each as a (name, value) pair.
    bracketed(o, c.values, [&](const auto& entry) {
        o.put("(");
        o.mutf8(entry.first.bytes());
        o.put(", ");
        write_value(o, entry.second);
        o.put(")");
    });
    o.put(" }");
}

}  // namespace

std::string debug(const NbtValue& value, std::size_t max_bytes) {
    DebugOut o(max_bytes);
    write_value(o, value);
    return std::move(o).finish();
}

std::string debug(const NbtList& list, std::size_t max_bytes) {
    DebugOut o(max_bytes);
    write_list(o, list);
    return std::move(o).finish();
}

std::string debug(const NbtCompound& compound, std::size_t max_bytes) {
    DebugOut o(max_bytes);
    write_compound(o, compound);
    return std::move(o).finish();
}

std::string debug(const BaseNbt& base, std::size_t max_bytes) {
    DebugOut o(max_bytes);
    o.put("BaseNbt { name: ");
    o.mutf8(base.name.bytes());
    o.put(", tag: ");
    write_compound(o, base.tag);
    o.put(" }");
    return std::move(o).finish();
}

std::string debug(const std::optional<BaseNbt>& base, std::size_t max_bytes) {
    if (!base) return "None";
    // The limit covers only the inner text; "Some(" and ")" come on top of it, so a cut text still
    // ends with the parenthesis.
    return "Some(" + debug(*base, max_bytes) + ")";
}

std::string debug(const Mutf8String& s, std::size_t max_bytes) {
    DebugOut o(max_bytes);
    o.mutf8(s.bytes());
    return std::move(o).finish();
}

}  // namespace nbt
