#pragma once
// The provider records of a font definition file, for every use that reads
// them: a bitmap glyph page, fixed advances for space-like characters, a
// reference to another font definition, or an outline font.

#include "client/gui/tagged_json.hpp"
#include "platform/json/error.hpp"
#include "platform/json/lenient.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/value.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace client::gui {

// Who reads a font definition, and so by which rules:
//  - Menu, the menu font: strict, its errors stop the GUI set-up; bitmap,
//    space and reference providers, any other "type" unsupported; a
//    provider is an object tagged by "type" or an array of the tag and the
//    values in field order.
//  - Text, the styled-text fonts: lenient, from a value tree
//    (platform/json's lenient.hpp); outline ("ttf") providers as well; a
//    field that cannot be read drops its provider or takes its default,
//    and the integers of a bitmap are cut to their low 32 bits.
enum class FontUse : std::uint8_t { Menu, Text };

// The styled-text fonts' integers: any integer of the signed 64-bit range,
// cut to its low 32 bits.
struct LowBits32 {
    std::int32_t value = 0;
    bool operator==(const LowBits32&) const = default;
};

// The styled-text fonts' rows of a glyph page: every element a string.
struct GlyphRows {
    std::vector<std::string> rows;
    bool operator==(const GlyphRows&) const = default;
};

// An outline's shift: an array of exactly two elements, each a number or
// taken as 0.
struct GlyphShift {
    double x = 0, y = 0;
    bool operator==(const GlyphShift&) const = default;
};

// The code points an outline never supplies: a string, or the strings of
// an array (its other elements ignored).
struct SkipTexts {
    std::vector<std::string> texts;
    bool operator==(const SkipTexts&) const = default;
};

template <FontUse U>
using FontFilterOf = std::conditional_t<U == FontUse::Menu, std::map<std::string, bool>,
                                        std::map<std::string, platform::json::Value>>;
using FontFilter = FontFilterOf<FontUse::Menu>;

namespace provider {

template <FontUse U>
struct BitmapOf {
    using Integer = std::conditional_t<U == FontUse::Menu, std::int32_t, LowBits32>;
    using Rows = std::conditional_t<U == FontUse::Menu, std::vector<std::string>, GlyphRows>;

    std::string file;  // namespaced id of the glyph page image
    Integer height{8};
    Integer ascent{0};
    Rows chars;  // the rows of the glyph page
    FontFilterOf<U> filter;
    bool operator==(const BitmapOf&) const = default;

    static constexpr std::string_view json_name = "Bitmap";
    void fields(auto& v) {
        v("file", file);
        v("height", height, platform::json::defaulted);
        v("ascent", ascent);
        v("chars", chars);
        v("filter", filter, platform::json::defaulted);
    }
};

template <FontUse U>
struct SpaceOf {
    // The styled-text fonts take any number, as the nearest float.
    using Advance = std::conditional_t<U == FontUse::Menu, float, double>;

    std::map<std::string, Advance> advances;
    FontFilterOf<U> filter;
    bool operator==(const SpaceOf&) const = default;

    static constexpr std::string_view json_name = "Space";
    void fields(auto& v) {
        // The styled-text fonts add a space provider without advances.
        if constexpr (U == FontUse::Menu)
            v("advances", advances);
        else
            v("advances", advances, platform::json::defaulted);
        v("filter", filter, platform::json::defaulted);
    }
};

template <FontUse U>
struct ReferenceOf {
    std::string id;  // namespaced id of another font definition
    FontFilterOf<U> filter;
    bool operator==(const ReferenceOf&) const = default;

    static constexpr std::string_view json_name = "Reference";
    void fields(auto& v) {
        v("id", id);
        v("filter", filter, platform::json::defaulted);
    }
};

// The styled-text fonts' only.
struct Outline {
    std::string file;  // namespaced id of the font file
    GlyphShift shift;
    SkipTexts skip;
    double size = 11, oversample = 1;

    static constexpr std::string_view json_name = "Outline";
    void fields(auto& v) {
        v("file", file);
        v("shift", shift, platform::json::defaulted);
        v("skip", skip, platform::json::defaulted);
        v("size", size, platform::json::defaulted);
        v("oversample", oversample, platform::json::defaulted);
    }
};

// What every provider of a styled-text font gives beside its own fields.
struct Head {
    std::string type;
    FontFilterOf<FontUse::Text> filter;

    static constexpr std::string_view json_name = "Head";
    void fields(auto& v) {
        v("type", type);
        v("filter", filter, platform::json::defaulted);
    }
};

using Bitmap = BitmapOf<FontUse::Menu>;
using Space = SpaceOf<FontUse::Menu>;
using Reference = ReferenceOf<FontUse::Menu>;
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

template <>
struct platform::json::Codec<client::gui::LowBits32> {
    static bool read_lenient(const Value& value, client::gui::LowBits32& out);
};
template <>
struct platform::json::Codec<client::gui::GlyphRows> {
    static bool read_lenient(const Value& value, client::gui::GlyphRows& out);
};
template <>
struct platform::json::Codec<client::gui::GlyphShift> {
    static bool read_lenient(const Value& value, client::gui::GlyphShift& out);
};
template <>
struct platform::json::Codec<client::gui::SkipTexts> {
    static bool read_lenient(const Value& value, client::gui::SkipTexts& out);
};
