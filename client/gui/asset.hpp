#pragma once
// Asset ids to resource paths, image files to pixels, and the reader the
// GUI reads its files through, which also tells whether a file came from a
// texture pack or from the client jar.

#include "client/gui/gui_error.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

using Bytes = std::vector<std::uint8_t>;
using DecodedImage = resources::RgbaImage;

// A GUI sprite is cut to its atlas's side as soon as it is decoded: it may
// take as much as a 32-times pack's 8192 x 8192 inventory background.
inline constexpr std::uint64_t sprite_memory_limit = 256ull << 20;

// "assets/{namespace}/{dir}/{path}{ext}": the namespace is the id before its
// first colon ("minecraft" without one); later colons stay in the path.
std::string asset_path(std::string_view id, std::string_view dir, std::string_view ext);

[[nodiscard]] tl::expected<DecodedImage, GuiError> read_asset_image(
    const resources::ResourceReader& reader, std::string_view path);
// Decodes file bytes as PNG (whatever the path's extension) to 8-bit RGBA;
// the path only names the file in the error.
[[nodiscard]] tl::expected<DecodedImage, GuiError> load_asset_image(
    std::string_view path, std::span<const std::uint8_t> bytes,
    std::uint64_t memory_limit = resources::image_memory_limit);

}  // namespace client::gui
