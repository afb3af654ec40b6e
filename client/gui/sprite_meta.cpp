/*
 * Reads how a GUI sprite is to be scaled from the JSON metadata beside its image.
 * read_sprite_mcmeta fetches the file and passes its bytes down to parse_sprite_meta, which goes
 * through "gui" and then "scaling" with the same one-member reader. The scaling's tag then selects
 * the variant, whose values come from either an object or an array. A missing file, or an absent
 * or null member, gives a default SpriteScaling, while malformed content is an error. Parsing does
 * not check that sizes make sense; scaling_is_drawable is the separate test for that.
 */
#include "client/gui/sprite_meta.hpp"

#include "client/gui/tagged_json.hpp"
#include "client/gui/texts.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/base/try.hpp"
#include "platform/json/record.hpp"

#include <array>
#include <string>

namespace client::gui {

namespace {

namespace json = platform::json;
using json::Error;
using json::Reader;
using json_detail::HeldMember;

// Kept in the numeric order of ScalingKind, because variant_of casts the index found here straight
// to the enum.
constexpr std::array<std::string_view, 3> variant_names{"stretch", "tile", "nine_slice"};

struct Sides {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    static constexpr std::string_view json_name = "Sides";
    void fields(auto& v) {
        v("left", left);
        v("top", top);
        v("right", right);
        v("bottom", bottom);
    }
};

// One integer for all four sides, or a Sides object; the inner fault of
// either is not told.
tl::expected<void, Error> read_border(const json::Value& value, SpriteScaling& out) {
    // A plain 3 sets all four borders to 3. A number that cannot be read as a 32-bit integer, a
    // faulty object and a value of another type all end in the one error below.
    if (value.is_number()) {
        if (auto all = json_detail::value_as<std::int32_t>(value)) {
            out.border_left = out.border_top = out.border_right = out.border_bottom = *all;
            return {};
        }
    } else if (value.is_object()) {
        if (auto sides = json_detail::value_as<Sides>(value)) {
            out.border_left = sides->left;
            out.border_top = sides->top;
            out.border_right = sides->right;
            out.border_bottom = sides->bottom;
            return {};
        }
    }
    return tl::unexpected(
        Error::custom("data did not match any variant of untagged enum BorderMeta"));
}

tl::expected<ScalingKind, Error> variant_of(std::string_view tag) {
    // The comparison is exact: "tile" gives index 1, but "Tile" is an unknown variant.
    for (std::size_t i = 0; i < variant_names.size(); ++i)
        if (tag == variant_names[i]) return static_cast<ScalingKind>(i);
    return tl::unexpected(Error::unknown_variant(tag, variant_names));
}

// The variant's members from the held object members; required ones are
// tested in the order width, height, border.
tl::expected<SpriteScaling, Error> scaling_from_members(ScalingKind kind,
                                                        std::span<const HeldMember> held) {
    SpriteScaling out;
    out.kind = kind;
    // Stretch has no members, so whatever else the object holds is ignored.
    if (kind == ScalingKind::Stretch) return out;
    constexpr std::array<std::string_view, 4> names{"width", "height", "border", "stretch_inner"};
    std::array<const json::Value*, 4> found{};
    // Tile looks for just the first two names, NineSlice for all four. An entry of found that
    // stays null marks an absent member.
    const std::size_t wanted = kind == ScalingKind::Tile ? 2 : 4;
    TRY(json_detail::pick_members(held, std::span(names).first(wanted),
                                  std::span(found).first(wanted)));
    // Members that are present are converted before absent ones are reported, so a height of the
    // wrong type is the error told even when width is missing.
    if (found[0] != nullptr) out.width = TRY(json_detail::value_as<std::int32_t>(*found[0]));
    if (found[1] != nullptr) out.height = TRY(json_detail::value_as<std::int32_t>(*found[1]));
    if (kind == ScalingKind::NineSlice) {
        if (found[2] != nullptr) TRY(read_border(*found[2], out));
        if (found[3] != nullptr) out.stretch_inner = TRY(json_detail::value_as<bool>(*found[3]));
    }
    // The cap of 3 leaves out stretch_inner, which is optional and keeps its default when absent.
    for (std::size_t i = 0; i < std::min<std::size_t>(wanted, 3); ++i)
        if (found[i] == nullptr) return tl::unexpected(Error::missing_field(names[i]));
    return out;
}

// The array form after its tag: the variant's members in order.
tl::expected<SpriteScaling, Error> read_scaling_elements(Reader& reader, std::string_view tag) {
    SpriteScaling out;
    out.kind = TRY(variant_of(tag));
    static constexpr std::array<std::string_view, 3> variant_titles{"Stretch", "Tile", "NineSlice"};
    const std::size_t fields = out.kind == ScalingKind::Stretch ? 0
                               : out.kind == ScalingKind::Tile  ? 2
                                                                : 4;
    // Gives 0 for Stretch, 2 for Tile and 3 for NineSlice, whose fourth element may be left off.
    const std::size_t required = std::min<std::size_t>(fields, 3);
    const std::string expectation = json_detail::variant_expectation(
        "ScalingMeta", variant_titles[static_cast<std::size_t>(out.kind)], fields);
    std::size_t read = 0;
    // read counts the elements after the tag. For a nine_slice followed by 16, 16 and 3 it stops
    // at 3, which is enough; with only 16 and 16 it stops at 2 and the length error follows.
    for (; read < fields; ++read) {
        if (!TRY(reader.next_element())) break;
        switch (read) {
            case 0:
                TRY(json::read(reader, out.width));
                break;
            case 1:
                TRY(json::read(reader, out.height));
                break;
            case 2: {
                // Read as a whole value first, since read_border must see whether it is a number
                // or an object before converting it.
                const json::Value border = TRY(reader.read_value());
                TRY(read_border(border, out));
                break;
            }
            default:
                TRY(json::read(reader, out.stretch_inner));
                break;
        }
    }
    if (read < required) {
        // Closes the array before reporting the length, so a fault met while closing it is
        // returned instead.
        TRY(reader.end_array());
        return tl::unexpected(Error::invalid_length(read, expectation));
    }
    TRY(json_detail::end_record_array(reader, read, expectation));
    return out;
}

tl::expected<SpriteScaling, Error> read_scaling(Reader& reader) {
    // The first callback serves the object form, with the tag and the other members already
    // collected. The second serves the array form and goes on reading elements from the same
    // reader, which is why it captures it.
    return json_detail::read_tagged_union<SpriteScaling>(
        reader, "internally tagged enum ScalingMeta",
        [](std::string_view tag,
           std::span<const HeldMember> members) -> tl::expected<SpriteScaling, Error> {
            return scaling_from_members(TRY(variant_of(tag)), members);
        },
        [&](std::string_view tag) { return read_scaling_elements(reader, tag); });
}

// A record of one member, "gui" in the document and "scaling" in its gui
// section: an object or an array of its one value; null or absent is none.
using ScalingReader =
    platform::FunctionRef<tl::expected<std::optional<SpriteScaling>, Error>(Reader&)>;

tl::expected<std::optional<SpriteScaling>, Error> read_one_member_record(Reader& reader,
                                                                         std::string_view key,
                                                                         std::string_view record,
                                                                         ScalingReader inner) {
    // Shared by the array and object forms, so null means none in both and inner never sees it.
    auto read_value = [&]() -> tl::expected<std::optional<SpriteScaling>, Error> {
        if (reader.peek_byte() == 'n') {
            TRY(reader.read_null());
            return std::optional<SpriteScaling>{};
        }
        return inner(reader);
    };
    const std::string expectation = fmt::format("struct {} with 1 element", record);
    const Reader::Next next = TRY(reader.peek());
    if (next == Reader::Next::Array) {
        TRY(reader.begin_array());
        // An empty array is an error, unlike an empty object, which simply gives none.
        if (!TRY(reader.next_element())) {
            TRY(reader.end_array());
            return tl::unexpected(reader.fix(Error::invalid_length(0, expectation)));
        }
        std::optional<SpriteScaling> out = TRY(read_value());
        TRY(json_detail::end_record_array(reader, 1, expectation));
        return out;
    }
    if (next != Reader::Next::Object)
        return tl::unexpected(reader.invalid_type(fmt::format("struct {}", record)));
    TRY(reader.begin_object());
    std::optional<SpriteScaling> out;
    bool seen = false;
    while (const auto name = TRY(reader.next_key())) {
        // Other keys are skipped with their values, so further sections of the document do not get
        // in the way.
        if (*name != key) {
            TRY(reader.skip_value());
            continue;
        }
        // Tests a flag and not out, because a first null leaves out empty and a second occurrence
        // must still be refused.
        if (seen) return tl::unexpected(reader.fix(Error::duplicate_field(key)));
        seen = true;
        out = TRY(read_value());
    }
    TRY(reader.end_object());
    return out;
}

// The inner level of the nesting: parse_sprite_meta calls this for the value of "gui", and it
// passes the value of "scaling" to read_scaling.
tl::expected<std::optional<SpriteScaling>, Error> read_gui_meta(Reader& reader) {
    return read_one_member_record(
        reader, "scaling", "GuiMeta",
        [](Reader& r) -> tl::expected<std::optional<SpriteScaling>, Error> {
            return TRY(read_scaling(r));
        });
}

}  // namespace

// Sizes must be above zero, while borders may be zero but not negative. The parse functions do not
// call this, so a tile of width 0 parses without error and callers have to ask here before
// drawing. A kind outside the enum gives false.
bool scaling_is_drawable(const SpriteScaling& s) {
    switch (s.kind) {
        case ScalingKind::Stretch:
            return true;
        case ScalingKind::Tile:
            return s.width > 0 && s.height > 0;
        case ScalingKind::NineSlice:
            return s.width > 0 && s.height > 0 && s.border_left >= 0 && s.border_top >= 0 &&
                   s.border_right >= 0 && s.border_bottom >= 0;
    }
    return false;
}

tl::expected<SpriteScaling, platform::json::Error> parse_sprite_meta(std::string_view text) {
    Reader reader(text);
    std::optional<SpriteScaling> scaling = TRY(
        read_one_member_record(reader, "gui", "Meta", [](Reader& r) { return read_gui_meta(r); }));
    // Runs after the record is complete, so a fault it reports fails the parse even though a
    // scaling was already read.
    TRY(reader.finish());
    return scaling.value_or(SpriteScaling{});
}

tl::expected<SpriteScaling, GuiError> sprite_meta_from_bytes(std::string_view meta_path,
                                                             std::span<const std::uint8_t> bytes) {
    // Views the bytes as text without copying them. The path is used only to name the file in the
    // error.
    auto scaling = parse_sprite_meta(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!scaling) return tl::unexpected(texts::unreadable_game_file(meta_path, scaling.error()));
    return *scaling;
}

tl::expected<SpriteScaling, GuiError> read_sprite_mcmeta(const resources::ResourceReader& reader,
                                                         std::string_view image_path) {
    // The suffix is added to the full image name, so "a.png" gives "a.png.mcmeta".
    const std::string path = std::string(image_path) + ".mcmeta";
    std::optional<Bytes> file = TRY(reader.read(path));
    // Having no metadata file is normal and gives the default; only a failed read is passed on as
    // an error.
    if (!file) return SpriteScaling{};
    return sprite_meta_from_bytes(path, *file);
}

}  // namespace client::gui
