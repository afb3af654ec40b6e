#include "client/resources/block_model.hpp"

#include "client/resources/atlas.hpp"
#include "client/resources/game_file.hpp"

namespace client::resources {

tl::expected<RawModel, json::Error> read_raw_model(std::string_view text) {
    return read_game_file<RawModel>(text);
}

tl::expected<std::optional<RawModel>, ResourceError> read_block_model_json(
    const ResourceLayers& layers, std::string_view path) {
    std::optional<RawModel> model = TRY(read_json_resource<RawModel>(layers, path));
    if (model && model->elements && model->elements->size() > max_model_elements)
        return tl::unexpected(too_many_model_elements(path, model->elements->size()));
    return model;
}

}  // namespace client::resources
