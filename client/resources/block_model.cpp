#include "client/resources/block_model.hpp"

#include "client/resources/atlas.hpp"
#include "client/resources/game_file.hpp"

namespace client::resources {

tl::expected<RawModel, json::Error> read_raw_model(std::string_view text) {
    return read_game_file<RawModel>(text);
}

tl::expected<std::optional<RawModel>, ResourceError> read_block_model_json(
    const ResourceLayers& layers, std::string_view path) {
    const std::optional<Bytes> bytes = TRY(layers.read_resource(path));
    if (!bytes) return std::optional<RawModel>{};
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (lists_too_many_elements(text)) return tl::unexpected(too_many_model_elements(path));
    auto model = read_raw_model(text);
    if (!model) return tl::unexpected(game_file_error(path, model.error()));
    return std::optional<RawModel>(std::move(*model));
}

}  // namespace client::resources
