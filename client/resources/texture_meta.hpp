#pragma once
// The ".mcmeta" companion of a texture: only the size of one animation frame
// is read, so that every reader of textures cuts the first frame out of a
// strip by the same rule.

#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "platform/json/error.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace client::resources {

struct AnimationMeta {
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;

    bool operator==(const AnimationMeta&) const = default;
    static constexpr std::string_view json_name = "AnimationMeta";
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = true;
    void fields(auto& v) {
        v("width", width);
        v("height", height);
    }
};

struct TextureMeta {
    std::optional<AnimationMeta> animation;

    bool operator==(const TextureMeta&) const = default;
    static constexpr std::string_view json_name = "TextureMeta";
    static constexpr bool game_file = true;
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = true;
    void fields(auto& v) { v("animation", animation); }
};

tl::expected<TextureMeta, platform::json::Error> read_texture_meta(std::string_view text);

struct FrameSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const FrameSize&) const = default;
};

// The first animation frame of a `width` x `height` image whose ".mcmeta"
// holds `meta` (none: there is no such file), cut from the top left. A
// square image, a file that does not read and one without "animation" keep
// the whole image; otherwise each side is the one "animation" names, the
// image's smaller side where it names none, limited to 1 .. the image's own.
FrameSize first_frame_size(std::uint32_t width, std::uint32_t height,
                           std::optional<std::string_view> meta);
// The same, with the ".mcmeta" beside `png_path` read through `reader` when
// the image is not square; one that does not read is no file.
FrameSize first_frame_size(const ResourceReader& reader, std::string_view png_path,
                           std::uint32_t width, std::uint32_t height);
// The same for the jar's own copy of `png_path`, its ".mcmeta" read from
// the jar whatever a pack holds (ResourceReader::read_jar()).
FrameSize jar_first_frame_size(const ResourceReader& reader, std::string_view png_path,
                               std::uint32_t width, std::uint32_t height);
// Whether first_frame_size() needs the ".mcmeta" at all.
inline bool frame_needs_meta(std::uint32_t width, std::uint32_t height) {
    return width != height;
}

// `image` cut to that frame.
void cut_first_frame(RgbaImage& image, std::optional<std::string_view> meta);
// The same, reading the ".mcmeta" as first_frame_size() does.
void cut_first_frame(RgbaImage& image, const ResourceReader& reader, std::string_view png_path);

}  // namespace client::resources
