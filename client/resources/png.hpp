#pragma once
// PNG decoding to 8-bit RGBA, for block textures and player skins.

#include "client/resources/file_errors.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client::resources {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // rows top first, 4 bytes a pixel
};

// The GUI's 16 × 16 checkerboard drawn in place of a texture that cannot be
// had: magenta where x < 8 and y < 8 agree, black elsewhere.
RgbaImage missing_texture_image();

// What one decoded texture may take.
inline constexpr std::uint64_t png_memory_limit = 536870912;

// Decides from the header's size, before any pixel is decoded, whether the
// image is wanted at all.
using PngSizeFilter = bool (*)(std::uint32_t width, std::uint32_t height);

struct PngSize {
    std::uint32_t width = 0, height = 0;
    std::uint64_t rgba_bytes() const { return std::uint64_t{width} * height * 4; }
    bool operator==(const PngSize&) const = default;
};
// The size the header chunk gives, read without decoding; none when the
// bytes are no PNG or do not begin with the header chunk.
std::optional<PngSize> png_size(std::span<const std::uint8_t> bytes);

// Every colour type and depth becomes RGBA8: palettes and grey expand,
// transparency chunks become alpha, 16-bit channels round to 8 bits. Gamma
// and colour-profile chunks are not applied. Nothing when the data is not a
// PNG, is damaged, or its pixels would need more than memory_limit bytes.
std::optional<RgbaImage> decode_png_rgba8(std::span<const std::uint8_t> bytes,
                                          std::uint64_t memory_limit = png_memory_limit,
                                          PngSizeFilter accept = nullptr);
// The same, telling why an image was refused: the decoder's own text, or
// ours for a missing signature or a size beyond the limit. The size is read
// from the header chunk before the decoder allocates anything.
tl::expected<RgbaImage, PngError> decode_png_rgba8_described(
    std::span<const std::uint8_t> bytes, std::uint64_t memory_limit = png_memory_limit,
    PngSizeFilter accept = nullptr);

}  // namespace client::resources
