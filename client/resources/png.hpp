#pragma once
// PNG decoding to 8-bit RGBA, for block textures and player skins.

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

// What one decoded texture may take.
inline constexpr std::uint64_t png_memory_limit = 536870912;

// Decides from the header's size, before any pixel is decoded, whether the
// image is wanted at all.
using PngSizeFilter = bool (*)(std::uint32_t width, std::uint32_t height);

// Why an image was refused; the texts are in client_error.cpp.
struct PngError {
    enum class Kind : std::uint8_t {
        NoSignature,
        TooLarge,     // width, height: the image's size
        SizeRefused,  // width, height: a size the caller does not take
        NoDecoder,
        RowLength,
        Damaged,
        Decoder  // detail: the decoder's own text
    };
    Kind kind = Kind::Damaged;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string detail;

    static PngError of(Kind kind, std::uint32_t width = 0, std::uint32_t height = 0) {
        return {kind, width, height, {}};
    }

    std::string display() const;
    bool operator==(const PngError&) const = default;
};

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
