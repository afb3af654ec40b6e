#include "client/gui/asset.hpp"

#include "client/gui/texts.hpp"

namespace client::gui {

tl::expected<std::optional<GuiFile>, resources::ResourceError> LayerGuiResources::read(
    std::string_view path) const {
    const resources::IndexEntry* entry = layers_.find_resource(path);
    if (entry == nullptr) return std::optional<GuiFile>{};
    const auto& groups = layers_.index().layer_groups;
    const bool from_pack = entry->layer < groups.size() && groups[entry->layer] != 0;
    Bytes bytes = TRY(layers_.read_layer_entry(path, *entry));
    return std::optional<GuiFile>(GuiFile{std::move(bytes), from_pack});
}

tl::expected<std::optional<GuiFile>, resources::ResourceError> JarGuiResources::read(
    std::string_view path) const {
    const std::vector<const resources::IndexEntry*> entries =
        layers_.find_resource_all_layers(path);
    const auto& groups = layers_.index().layer_groups;
    if (entries.empty() || entries.front()->layer >= groups.size() ||
        groups[entries.front()->layer] != 0)
        return std::optional<GuiFile>{};
    Bytes bytes = TRY(layers_.read_layer_entry(path, *entries.front()));
    return std::optional<GuiFile>(GuiFile{std::move(bytes), false});
}

std::string asset_path(std::string_view id, std::string_view dir, std::string_view ext) {
    return resources::resource_location_affixed(dir, id, ext);
}

tl::expected<DecodedImage, GuiError> read_asset_image(const GuiResources& reader,
                                                      std::string_view path) {
    std::optional<GuiFile> file = TRY(reader.read(path));
    if (!file) return tl::unexpected(texts::missing_game_file(path));
    return load_asset_image(path, file->bytes);
}

tl::expected<DecodedImage, GuiError> load_asset_image(std::string_view path,
                                                      std::span<const std::uint8_t> bytes) {
    auto image = resources::decode_png_rgba8_described(bytes, image_memory_limit);
    if (!image) return tl::unexpected(texts::unreadable_game_file(path, image.error()));
    return std::move(*image);
}

}  // namespace client::gui
