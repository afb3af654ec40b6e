/*
 * Finds the first frame of an animated texture and cuts the image down to it. The ".mcmeta" text
 * comes from the caller or through a ResourceReader, is parsed, and gives a frame size held to the
 * image's own; cut_to() then packs that frame's rows in place. Missing or unreadable meta is no
 * error here: the image stays whole.
 */
#include "client/resources/texture_meta.hpp"

#include "client/resources/game_file.hpp"

#include <algorithm>
#include <cstring>

namespace client::resources {

tl::expected<TextureMeta, platform::json::Error> read_texture_meta(std::string_view text) {
    return read_game_file<TextureMeta>(text);
}

FrameSize first_frame_size(std::uint32_t width, std::uint32_t height,
                           std::optional<std::string_view> meta) {
    const FrameSize whole{width, height};
    // Tested before parsing, so an image whose size needs no meta stays whole whatever its text
    // says.
    if (!frame_needs_meta(width, height) || !meta) return whole;
    const auto read = read_texture_meta(*meta);
    if (!read || !read->animation) return whole;
    // The default for both extents, which makes a frame square unless the file says otherwise: 16
    // x 64 gives 16 x 16.
    const std::uint32_t side = std::min(width, height);
    const auto extent = [](std::optional<std::uint32_t> asked, std::uint32_t d,
                           std::uint32_t full) {
        // The upper bound is raised to at least 1 because std::clamp is undefined when it lies
        // below the lower one.
        return std::clamp<std::uint32_t>(asked.value_or(d), 1, std::max(full, 1u));
    };
    return {extent(read->animation->width, side, width),
            extent(read->animation->height, side, height)};
}

namespace {

// `image` cut to `frame`, from its top left.
void cut_to(RgbaImage& image, FrameSize frame) {
    if (frame == FrameSize{image.width, image.height}) return;
    // With fewer bytes than its size calls for, the image is left as it is, since the row copies
    // would read past the end. The product is widened first so that it does not wrap at 32 bits.
    if (image.pixels.size() < std::size_t{image.width} * image.height * 4) return;
    // Row y of the frame moves to where the frame's rows lie packed; no row
    // moves past one still to be read.
    const std::size_t row = std::size_t{frame.width} * 4;
    // Top to bottom, and memmove because a row can overlap its own target: cutting 3 x 4 to 2 x 2
    // moves row 1 from bytes 12..19 to bytes 8..15.
    for (std::uint32_t y = 0; y < frame.height; ++y)
        std::memmove(image.pixels.data() + y * row,
                     image.pixels.data() + std::size_t{y} * image.width * 4, row);
    image.pixels.resize(row * frame.height);
    image.pixels.shrink_to_fit();
    // Set only after the loop, which still needs the old width as the source's stride.
    image.width = frame.width;
    image.height = frame.height;
}

}  // namespace

// The frame is worked out from the image's present size, so the image must still be the uncut
// strip.
void cut_first_frame(RgbaImage& image, std::optional<std::string_view> meta) {
    cut_to(image, first_frame_size(image.width, image.height, meta));
}

namespace {

// first_frame_size() of the ".mcmeta" beside `png_path` that `read` gives.
template <typename Read>
FrameSize frame_by_meta(Read&& read, std::string_view png_path, std::uint32_t width,
                        std::uint32_t height) {
    // Spares the read of the ".mcmeta" when the size alone settles the frame.
    if (!frame_needs_meta(width, height)) return {width, height};
    std::optional<std::string> meta;
    // Both the read's result and the value inside it must hold; otherwise meta stays empty and the
    // frame is the whole image.
    if (auto text = read(std::string(png_path) + ".mcmeta"); text && *text)
        meta.emplace((*text)->begin(), (*text)->end());
    // The call only views the text in `meta`, which lives until it returns; the FrameSize keeps no
    // reference to it.
    return first_frame_size(width, height, meta);
}

}  // namespace

FrameSize first_frame_size(const ResourceReader& reader, std::string_view png_path,
                           std::uint32_t width, std::uint32_t height) {
    return frame_by_meta([&](const std::string& path) { return reader.read(path); }, png_path,
                         width, height);
}

FrameSize jar_first_frame_size(const ResourceReader& reader, std::string_view png_path,
                               std::uint32_t width, std::uint32_t height) {
    // Differs from the overload above only in asking read_jar() for the ".mcmeta", so the two can
    // disagree on the same path.
    return frame_by_meta([&](const std::string& path) { return reader.read_jar(path); }, png_path,
                         width, height);
}

void cut_first_frame(RgbaImage& image, const ResourceReader& reader, std::string_view png_path) {
    cut_to(image, first_frame_size(reader, png_path, image.width, image.height));
}

}  // namespace client::resources
