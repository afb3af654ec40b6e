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

template <std::size_t N>
tl::expected<std::array<const json::Value*, N>, Error> pick(
    std::span<const ProviderMember> members, const std::array<std::string_view, N>& names) {
    std::array<const json::Value*, N> found{};
    TRY(json_detail::pick_members(members, names, found));
    return found;
}

template <class T>
tl::expected<void, Error> take(const json::Value* value, T& out) {
    if (value != nullptr) out = TRY(json::from_value<T>(*value));
    return {};
}

enum class Kind : std::uint8_t { Bitmap, Space, Reference, Unsupported };

Kind kind_of(std::string_view tag) {
    if (tag == "bitmap") return Kind::Bitmap;
    if (tag == "space") return Kind::Space;
    if (tag == "reference") return Kind::Reference;
    return Kind::Unsupported;
}

tl::expected<Provider, Error> from_members(Kind kind, std::span<const ProviderMember> members) {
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
    const Kind kind = kind_of(tag);
    static constexpr std::array<std::array<std::string_view, 5>, 4> names{{
        {"file", "height", "ascent", "chars", "filter"},
        {"advances", "filter"},
        {"id", "filter"},
        {},
    }};
    static constexpr std::array<std::size_t, 4> counts{5, 2, 2, 0};
    static constexpr std::array<std::string_view, 4> titles{"Bitmap", "Space", "Reference",
                                                            "Unsupported"};
    const auto k = static_cast<std::size_t>(kind);
    const std::size_t fields = counts[k];
    const std::string expectation = json_detail::variant_expectation("Provider", titles[k], fields);
    std::vector<ProviderMember> members;
    std::size_t read = 0;
    for (; read < fields; ++read) {
        if (!TRY(reader.next_element())) break;
        auto value = TRY(reader.read_value());
        members.push_back({std::string(names[k][read]), std::move(value)});
    }
    // Every member but the last, the optional filter, must be given.
    if (fields != 0 && read + 1 < fields) {
        TRY(reader.end_array());
        return tl::unexpected(Error::invalid_length(read, expectation));
    }
    TRY(json_detail::end_record_array(reader, read, expectation));
    return from_members(kind, members);
}

}  // namespace

tl::expected<provider::Bitmap, Error> read_bitmap_provider(
    std::span<const ProviderMember> members) {
    const auto found = TRY(pick(
        members, std::array<std::string_view, 5>{"file", "height", "ascent", "chars", "filter"}));
    provider::Bitmap out;
    TRY(take(found[0], out.file));
    TRY(take(found[1], out.height));
    TRY(take(found[2], out.ascent));
    TRY(take(found[3], out.chars));
    TRY(take(found[4], out.filter));
    if (found[0] == nullptr) return tl::unexpected(Error::missing_field("file"));
    if (found[2] == nullptr) return tl::unexpected(Error::missing_field("ascent"));
    if (found[3] == nullptr) return tl::unexpected(Error::missing_field("chars"));
    return out;
}

tl::expected<provider::Space, Error> read_space_provider(std::span<const ProviderMember> members) {
    const auto found = TRY(pick(members, std::array<std::string_view, 2>{"advances", "filter"}));
    provider::Space out;
    TRY(take(found[0], out.advances));
    TRY(take(found[1], out.filter));
    if (found[0] == nullptr) return tl::unexpected(Error::missing_field("advances"));
    return out;
}

tl::expected<provider::Reference, Error> read_reference_provider(
    std::span<const ProviderMember> members) {
    const auto found = TRY(pick(members, std::array<std::string_view, 2>{"id", "filter"}));
    provider::Reference out;
    TRY(take(found[0], out.id));
    TRY(take(found[1], out.filter));
    if (found[0] == nullptr) return tl::unexpected(Error::missing_field("id"));
    return out;
}

tl::expected<Provider, Error> parse_font_provider(Reader& reader) {
    return json_detail::read_tagged_union<Provider>(
        reader, "internally tagged enum Provider",
        [](std::string_view tag, std::span<const ProviderMember> members) {
            return from_members(kind_of(tag), members);
        },
        [&](std::string_view tag) { return read_provider_elements(reader, tag); });
}

}  // namespace client::gui
