#pragma once
// The third-person lock screen's text picture: where the picture lies in
// the pack's lock texture and how large it shows, both read from the
// texture's own first pixels, and the shader's size record for one frame.

#include "client/resources/png.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace client::render {

inline constexpr std::string_view lock_texture_id = "drovstrike:item/f5_lock";

struct LockTextRegion {
    std::uint32_t x = 0, y = 16, width = 640, height = 160;
    float scale = 0.2f;  // half height of the picture on screen, in device units
};

// None when the region read (or the default one) does not fit the image,
// or the image holds fewer bytes than its size says.
std::optional<LockTextRegion> lock_text_region(const resources::RgbaImage& image);

// The region's pixels, row by row.
std::vector<std::uint8_t> lock_text_pixels(const resources::RgbaImage& image,
                                           const LockTextRegion& region);

// Half width and half height of the text rectangle, the sRGB flag and 0;
// a zero-sized rectangle without a picture.
std::array<float, 4> lock_screen_params(const std::optional<LockTextRegion>& text, float aspect,
                                        bool srgb);

}  // namespace client::render
