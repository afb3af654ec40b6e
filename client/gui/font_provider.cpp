/*
 * Turns one entry of a font definition into a provider record, and supplies the lenient readers
 * for the styled-text fonts' field types. A tagged object arrives as held members, while the array
 * form pairs its values with the record's field names to make the same kind of list. Both forms
 * then meet in provider_of, which picks the record by tag and rebuilds a JSON object for the
 * record's own codec. A tag outside the three known ones is a valid result rather than an error.
 * The lenient readers work on a value tree instead and report failure as false, without an error.
 */
#include "client/gui/font_provider.hpp"

#include "client/gui/tagged_json.hpp"
#include "platform/base/try.hpp"
#include "platform/json/record.hpp"

#include <array>

namespace client::gui {

namespace {

namespace json = platform::json;
using json::Error;
using json::Reader;

// The held members as one object, in document order and with a name given
// twice kept twice, read by the record's own rules.
template <class T>
tl::expected<T, Error> from_members(std::span<const ProviderMember> members) {
    json::Object object;
    for (const ProviderMember& m : members) object.push_back(m.name, m.value);
    return json::from_value<T>(json::Value(std::move(object)));
}

// The enumerators' order is also the index into the name and title tables of
// read_provider_elements, so a new kind must be added at the same position in all three.
enum class Kind : std::uint8_t { Bitmap, Space, Reference, Unsupported };

Kind kind_of(std::string_view tag) {
    if (tag == "bitmap") return Kind::Bitmap;
    if (tag == "space") return Kind::Space;
    if (tag == "reference") return Kind::Reference;
    return Kind::Unsupported;
}

// For an unsupported kind the members are ignored, so nothing in them can make the provider fail.
// For the other kinds a record's error leaves through TRY.
tl::expected<Provider, Error> provider_of(Kind kind, std::span<const ProviderMember> members) {
    switch (kind) {
        case Kind::Bitmap:
            return Provider(TRY(read_bitmap_provider(members)));
        case Kind::Space:
            return Provider(TRY(read_space_provider(members)));
        case Kind::Reference:
            return Provider(TRY(read_reference_provider(members)));
        case Kind::Unsupported:
            break;
    }
    return Provider(provider::Unsupported{});
}

// The array form after its tag: the members' values in declaration order.
tl::expected<Provider, Error> read_provider_elements(Reader& reader, std::string_view tag) {
    // An unsupported tag has no name table and so a field count of 0: the loop below reads
    // nothing, and the array's end is checked straight away.
    const Kind kind = kind_of(tag);
    static const std::array<const std::vector<std::string_view>*, 4> names{
        &json::field_names<provider::Bitmap>(), &json::field_names<provider::Space>(),
        &json::field_names<provider::Reference>(), nullptr};
    static constexpr std::array<std::string_view, 4> titles{"Bitmap", "Space", "Reference",
                                                            "Unsupported"};
    const auto k = static_cast<std::size_t>(kind);
    const std::size_t fields = names[k] == nullptr ? 0 : names[k]->size();
    const std::string expectation = json_detail::variant_expectation("Provider", titles[k], fields);
    std::vector<ProviderMember> members;
    std::size_t read = 0;
    // Values get their names by position alone. The count read outlives the loop because the
    // length checks below need it.
    for (; read < fields; ++read) {
        if (!TRY(reader.next_element())) break;
        auto value = TRY(reader.read_value());
        members.push_back({std::string((*names[k])[read]), std::move(value)});
    }
    // Every member but the last, the optional filter, must be given.
    if (fields != 0 && read + 1 < fields) {
        TRY(reader.end_array());
        return tl::unexpected(Error::invalid_length(read, expectation));
    }
    TRY(json_detail::end_record_array(reader, read, expectation));
    return provider_of(kind, members);
}

}  // namespace

tl::expected<provider::Bitmap, Error> read_bitmap_provider(
    std::span<const ProviderMember> members) {
    return from_members<provider::Bitmap>(members);
}

tl::expected<provider::Space, Error> read_space_provider(std::span<const ProviderMember> members) {
    return from_members<provider::Space>(members);
}

tl::expected<provider::Reference, Error> read_reference_provider(
    std::span<const ProviderMember> members) {
    return from_members<provider::Reference>(members);
}

tl::expected<Provider, Error> parse_font_provider(Reader& reader) {
    // The first callback gets the members already held from an object. The second goes on reading
    // from the same reader, which is why it captures it.
    return json_detail::read_tagged_union<Provider>(
        reader, "internally tagged enum Provider",
        [](std::string_view tag, std::span<const ProviderMember> members) {
            return provider_of(kind_of(tag), members);
        },
        [&](std::string_view tag) { return read_provider_elements(reader, tag); });
}

}  // namespace client::gui

namespace platform::json {

bool Codec<client::gui::LowBits32>::read_lenient(const Value& value, client::gui::LowBits32& out) {
    const Number* n = value.if_number();
    if (n == nullptr || !n->is_integer()) return false;
    const std::optional<std::int64_t> i = n->as_i64();
    if (!i) return false;
    // Going through unsigned types keeps just the low 32 bits: 4294967304 becomes 8, 3000000000
    // becomes -1294967296, and -1 stays -1.
    out.value =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*i)));
    return true;
}

bool Codec<client::gui::GlyphRows>::read_lenient(const Value& value, client::gui::GlyphRows& out) {
    const Array* rows = value.if_array();
    if (rows == nullptr) return false;
    for (const Value& row : *rows) {
        const std::string* text = row.if_string();
        // One element that is not a string fails the whole list, and the rows before it are
        // already in the output, so the output means nothing after false.
        if (text == nullptr) return false;
        out.rows.push_back(*text);
    }
    return true;
}

bool Codec<client::gui::GlyphShift>::read_lenient(const Value& value,
                                                  client::gui::GlyphShift& out) {
    const Array* xy = value.if_array();
    // A wrong element count fails, but a wrong element type does not: ["a", 3] gives x = 0 and y =
    // 3.
    if (xy == nullptr || xy->size() != 2) return false;
    const auto number_or_zero = [](const Value& v) {
        const Number* n = v.if_number();
        return n ? n->as_double() : 0.0;
    };
    out.x = number_or_zero((*xy)[0]);
    out.y = number_or_zero((*xy)[1]);
    return true;
}

bool Codec<client::gui::SkipTexts>::read_lenient(const Value& value, client::gui::SkipTexts& out) {
    if (const std::string* text = value.if_string()) {
        out.texts.push_back(*text);
        return true;
    }
    const Array* list = value.if_array();
    if (list == nullptr) return false;
    // Elements of other types are passed over, so ["a", 5, "b"] gives two texts, and an array
    // without strings still succeeds with none.
    for (const Value& v : *list)
        if (const std::string* text = v.if_string()) out.texts.push_back(*text);
    return true;
}

}  // namespace platform::json
