#include "client/resources/block_model.hpp"

#include "client/resources/atlas.hpp"
#include "client/resources/game_file.hpp"

namespace client::resources {

tl::expected<RawModel, json::Error> read_raw_model(std::string_view text) {
    return read_game_file<RawModel>(text);
}

tl::expected<std::optional<RawModel>, ClientError> read_block_model_json(
    const ResourceLayers& layers, std::string_view path) {
    return read_json_resource<RawModel>(layers, path);
}

}  // namespace client::resources
