#pragma once
// The provider records of a font definition file: a bitmap glyph page,
// fixed advances for space-like characters, or a reference to another font
// definition. Providers of any other "type" are kept as unsupported.

#include "client/gui/tagged_json.hpp"
#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace client::gui {

using FontFilter = std::map<std::string, bool>;

namespace provider {
struct Bitmap {
    std::string file;  // namespaced id of the glyph page image
    std::int32_t height = 8;
    std::int32_t ascent = 0;
    std::vector<std::string> chars;  // the rows of the glyph page
    FontFilter filter;
    bool operator==(const Bitmap&) const = default;
};
struct Space {
    std::map<std::string, float> advances;
    FontFilter filter;
    bool operator==(const Space&) const = default;
};
struct Reference {
    std::string id;  // namespaced id of another font definition
    FontFilter filter;
    bool operator==(const Reference&) const = default;
};
struct Unsupported {
    bool operator==(const Unsupported&) const = default;
};
}  // namespace provider
using Provider =
    std::variant<provider::Bitmap, provider::Space, provider::Reference, provider::Unsupported>;

// A provider's members other than "type", in document order.
using ProviderMember = json_detail::HeldMember;

tl::expected<provider::Bitmap, platform::json::Error> read_bitmap_provider(
    std::span<const ProviderMember> members);
tl::expected<provider::Space, platform::json::Error> read_space_provider(
    std::span<const ProviderMember> members);
tl::expected<provider::Reference, platform::json::Error> read_reference_provider(
    std::span<const ProviderMember> members);

// One provider object (or the array of its tag and values) from the font
// definition's "providers" array; errors carry the reader's position.
tl::expected<Provider, platform::json::Error> parse_font_provider(platform::json::Reader& reader);

}  // namespace client::gui
