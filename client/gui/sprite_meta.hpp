#pragma once
// How a GUI sprite is scaled into a rectangle of another size, read from the
// ".mcmeta" file beside its image: stretched, tiled, or as a nine-slice with
// fixed borders.

#include "client/gui/asset.hpp"
#include "platform/json/error.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <string_view>

namespace client::gui {

enum class ScalingKind : std::uint8_t { Stretch = 0, Tile = 1, NineSlice = 2 };

// Tile uses width and height; nine-slice uses every field; the rest are 0.
struct SpriteScaling {
    ScalingKind kind = ScalingKind::Stretch;
    bool stretch_inner = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t border_left = 0;
    std::int32_t border_top = 0;
    std::int32_t border_right = 0;
    std::int32_t border_bottom = 0;

    bool operator==(const SpriteScaling&) const = default;
};

// Sizes that cannot lay a sprite out: a tile or nine-slice of no width or
// height, or a negative border.
bool scaling_is_drawable(const SpriteScaling& scaling);

// The whole metadata document; absent or null "gui" and "scaling" give
// stretch. The reader's message and position on failure.
tl::expected<SpriteScaling, platform::json::Error> parse_sprite_meta(std::string_view text);

// The metadata file's bytes; a document that does not read fails with
// "Oyunun dosyası ({path}) okunamadı: {message}", the reader's message with
// its line and column.
tl::expected<SpriteScaling, GuiError> sprite_meta_from_bytes(std::string_view meta_path,
                                                             std::span<const std::uint8_t> bytes);

// Reads "<image path>.mcmeta" through the reader: stretch when there is no
// such file.
tl::expected<SpriteScaling, GuiError> read_sprite_mcmeta(const resources::ResourceReader& reader,
                                                         std::string_view image_path);

}  // namespace client::gui
