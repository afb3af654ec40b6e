/*
 * Turns asset ids into resource paths and image files into RGBA pixels; a read goes through the
 * caller's reader into the decoder, and failures come back as GuiError values.
 */
#include "client/gui/asset.hpp"

#include "client/gui/texts.hpp"

namespace client::gui {

std::string asset_path(std::string_view id, std::string_view dir, std::string_view ext) {
    return resources::resource_location_affixed(dir, id, ext);
}

tl::expected<DecodedImage, GuiError> read_asset_image(const resources::ResourceReader& reader,
                                                      std::string_view path) {
    // A failed read returns here; an empty optional means the file is absent, which gets its own
    // error.
    std::optional<Bytes> file = TRY(reader.read(path));
    if (!file) return tl::unexpected(texts::missing_game_file(path));
    // The default image_memory_limit applies here; the atlas calls load_asset_image() itself to
    // pass sprite_memory_limit.
    return load_asset_image(path, *file);
}

tl::expected<DecodedImage, GuiError> load_asset_image(std::string_view path,
                                                      std::span<const std::uint8_t> bytes,
                                                      std::uint64_t memory_limit) {
    auto image = resources::decode_png_rgba8_described(bytes, memory_limit);
    if (!image) return tl::unexpected(texts::unreadable_game_file(path, image.error()));
    return std::move(*image);
}

}  // namespace client::gui
