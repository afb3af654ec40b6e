/*
 * Writes NBT value trees as big-endian bytes and works out the click event a dialog button
 * produces from the inputs' current values. Both public tree writers end in write_payload, which
 * calls itself for compounds and goes through write_list for lists; names and strings all pass
 * through write_mutf8_string. expand_template either returns a fixed event, fills a command's
 * placeholders, or gathers the inputs into a compound with the lookup-and-remove helper below. The
 * writers append to `out` and never clear it.
 */
#include "client/shell/dialog.hpp"

#include "nbt/mutf8.hpp"

#include <bit>
#include <cstring>
#include <limits>

namespace client::shell {
namespace {

// Appends the value with its highest byte first: the 32-bit 258 becomes 00 00 01 02. The type of
// the argument decides how many bytes are written, so callers must pass the exact width the format
// wants.
template <class I>
void put(std::vector<std::uint8_t>& out, I value) {
    using U = std::make_unsigned_t<I>;
    const auto u = static_cast<U>(value);
    for (int shift = (sizeof(U) - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(u >> shift));
}

// Counts travel as signed 32-bit; nothing in memory comes near the limit,
// but a count is never written larger than the elements that follow.
std::int32_t count_of(std::size_t n) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// The loop bound that matches count_of, so the elements written agree with the count before them.
std::size_t limited(std::size_t n) {
    return static_cast<std::size_t>(count_of(n));
}

// Declared early because lists and payloads call each other.
void write_payload(const NbtValue& v, std::vector<std::uint8_t>& out);

void write_list(const NbtValue::List& list, std::vector<std::uint8_t>& out) {
    const auto& items = list.items;
    const std::size_t n = limited(items.size());
    if (n == 0) {
        // An empty list has no element to take a type from, so it is written with the end tag 0
        // and a count of 0.
        out.push_back(0);
        put<std::int32_t>(out, 0);
        return;
    }
    // A list carries one tag for all its elements, so it can be written directly only when they
    // hold the same type. A single element always qualifies.
    bool same = true;
    for (std::size_t i = 1; i < n; ++i)
        same = same && items[i].value.index() == items[0].value.index();
    if (same) {
        out.push_back(items[0].tag());
        put(out, count_of(n));
        for (std::size_t i = 0; i < n; ++i) write_payload(items[i], out);
        return;
    }
    // Mixed types are written as a list of compounds. Each element that is not a compound is
    // wrapped in one with a single entry whose name is empty: a byte 5 becomes 01 00 00 05 00,
    // that is tag, name length, value and end tag. Compounds go in as they are, so the count still
    // equals the number of items.
    constexpr std::uint8_t compound_tag = 10;
    out.push_back(compound_tag);
    put(out, count_of(n));
    for (std::size_t i = 0; i < n; ++i) {
        const auto& item = items[i];
        if (item.tag() == compound_tag) {
            write_payload(item, out);
            continue;
        }
        out.push_back(item.tag());
        put<std::uint16_t>(out, 0);
        write_payload(item, out);
        out.push_back(0);
    }
}

void write_payload(const NbtValue& v, std::vector<std::uint8_t>& out) {
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_integral_v<X>) {
                put(out, x);
            } else if constexpr (std::is_same_v<X, float>) {
                // Floating-point values are sent as their bit pattern; a plain conversion to an
                // integer would lose the fraction.
                put(out, std::bit_cast<std::uint32_t>(x));
            } else if constexpr (std::is_same_v<X, double>) {
                put(out, std::bit_cast<std::uint64_t>(x));
            } else if constexpr (std::is_same_v<X, std::string>) {
                write_mutf8_string(x, out);
            } else if constexpr (std::is_same_v<X, NbtValue::List>) {
                write_list(x, out);
            } else if constexpr (std::is_same_v<X, NbtValue::Compound>) {
                // Entries are written in stored order, each as tag, name and payload. The 0 after
                // them is the end tag a reader needs, because a compound carries no count.
                for (const auto& [name, value] : x.entries) {
                    out.push_back(value.tag());
                    write_mutf8_string(name, out);
                    write_payload(value, out);
                }
                out.push_back(0);
            } else {  // the three arrays
                const std::size_t n = limited(x.size());
                put(out, count_of(n));
                for (std::size_t i = 0; i < n; ++i) put(out, x[i]);
            }
        },
        v.value);
}

// The longest prefix of modified UTF-8 bytes within `limit` that ends on a
// character: never inside a sequence, never between the two halves of a
// surrogate pair.
std::size_t whole_character_prefix(std::string_view b, std::size_t limit) {
    if (b.size() <= limit) return b.size();
    // The text is longer than the limit here, so b[limit] exists and can be tested. If it is a
    // continuation byte the cut moves back to the start of its character: with limit 4, `abc`
    // followed by C3 A9 is cut to 3 bytes.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(b[cut]) & 0xC0) == 0x80) --cut;
    // A high surrogate (ED A0..AF ..) just before the cut loses its low half.
    if (cut >= 3 && static_cast<unsigned char>(b[cut - 3]) == 0xED &&
        (static_cast<unsigned char>(b[cut - 2]) & 0xF0) == 0xA0)
        cut -= 3;
    return cut;
}

}  // namespace

// NbtList holds a vector of NbtValue, and a value can hold a list in turn. The special members of
// both containers are defined here, where NbtValue is complete.
NbtList::NbtList() = default;
NbtList::NbtList(std::vector<NbtValue> i) : items(std::move(i)) {}
NbtList::NbtList(const NbtList&) = default;
NbtList::NbtList(NbtList&&) noexcept = default;
NbtList& NbtList::operator=(const NbtList&) = default;
NbtList& NbtList::operator=(NbtList&&) noexcept = default;
NbtList::~NbtList() = default;
bool NbtList::operator==(const NbtList& other) const {
    return items == other.items;
}

NbtCompound::NbtCompound() = default;
NbtCompound::NbtCompound(std::vector<NbtEntry> e) : entries(std::move(e)) {}
NbtCompound::NbtCompound(const NbtCompound&) = default;
NbtCompound::NbtCompound(NbtCompound&&) noexcept = default;
NbtCompound& NbtCompound::operator=(const NbtCompound&) = default;
NbtCompound& NbtCompound::operator=(NbtCompound&&) noexcept = default;
NbtCompound::~NbtCompound() = default;
// Compares in order, so two compounds with the same entries in a different order are not equal.
bool NbtCompound::operator==(const NbtCompound& other) const {
    return entries == other.entries;
}

// Writes neither tag nor name, so the reader must already know the type.
void write_tree_nbt_payload(const NbtValue& value, std::vector<std::uint8_t>& out) {
    write_payload(value, out);
}

// An absent value is the single byte 0, the end tag; a present one is its tag and payload, with no
// name between them.
void write_optional_tree_nbt(const std::optional<NbtValue>& value, std::vector<std::uint8_t>& out) {
    if (!value) {
        out.push_back(0);
        return;
    }
    out.push_back(value->tag());
    write_payload(*value, out);
}

void write_mutf8_string(std::string_view text, std::vector<std::uint8_t>& out) {
    const nbt::Mutf8String encoded = nbt::to_mutf8(text);
    const std::string_view bytes = encoded.bytes();
    // The length field has 16 bits and counts encoded bytes, not characters. Longer text is cut at
    // a whole character without any error.
    const std::size_t n = whole_character_prefix(bytes, 65535);
    put(out, static_cast<std::uint16_t>(n));
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// Returns the first entry of that name, or null both when it is missing and when the value is not
// a compound. The pointer leads into `value` and lasts only as long as that tree is left
// unchanged.
const NbtValue* nbt_compound_get(const NbtValue& value, std::string_view name) {
    const auto* compound = std::get_if<NbtValue::Compound>(&value.value);
    if (!compound) return nullptr;
    for (const auto& [key, v] : compound->entries)
        if (key == name) return &v;
    return nullptr;
}

void nbt_compound_remove(std::vector<NbtEntry>& entries, std::string_view name) {
    std::erase_if(entries, [&](const NbtEntry& e) { return e.name == name; });
}

UiClickEvent expand_template(const DialogButtonAction& action,
                             const std::vector<DialogInputValue>& inputs) {
    if (const auto* s = std::get_if<button::Static>(&action)) return s->event;
    if (const auto* t = std::get_if<button::CommandTemplate>(&action)) {
        std::string out;
        std::string_view rest = t->text;
        while (true) {
            // Copies the text up to each `$(name)` and puts the input's text in its place: `say
            // $(a)!` with a = `hi` gives `say hi!`. The scan moves on through the template alone,
            // so a `$(` inside an input's text is not expanded.
            const auto open = rest.find("$(");
            if (open == std::string_view::npos) {
                out += rest;
                break;
            }
            out += rest.substr(0, open);
            const auto close = rest.find(')', open + 2);
            if (close == std::string_view::npos) {
                // A `$(` with no closing bracket is kept as written.
                out += rest.substr(open);
                break;
            }
            const auto name = rest.substr(open + 2, close - open - 2);
            // The first input with the key wins. A name that matches no input leaves nothing in
            // its place.
            for (const auto& input : inputs)
                if (input.key == name) {
                    out += input.text;
                    break;
                }
            rest.remove_prefix(close + 1);
        }
        return click::RunCommand{std::move(out)};
    }
    const auto& custom = std::get<button::CustomAction>(action);
    // Starts from a copy of the button's additions; additions that are not a compound are ignored.
    NbtValue::Compound payload;
    if (custom.additions)
        if (const auto* c = std::get_if<NbtValue::Compound>(&custom.additions->value)) payload = *c;
    for (const auto& input : inputs) {
        // Removing first keeps the key unique: an input replaces an addition of the same name, and
        // of two inputs with one key the later stays, unlike in the command template.
        nbt_compound_remove(payload.entries, input.key);
        payload.entries.push_back(NbtEntry{input.key, input.value});
    }
    return click::Custom{custom.id, NbtValue{std::move(payload)}};
}

}  // namespace client::shell
