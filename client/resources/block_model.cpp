#include "client/resources/block_model.hpp"

#include "client/resources/atlas.hpp"
#include "client/resources/game_file.hpp"

#include <fmt/format.h>

namespace client::resources {

tl::expected<RawModel, json::Error> read_raw_model(std::string_view text) {
    return read_game_file<RawModel>(text);
}

tl::expected<std::optional<RawModel>, ResourceError> read_block_model_json(
    const ResourceLayers& layers, std::string_view path) {
    std::optional<RawModel> model = TRY(read_json_resource<RawModel>(layers, path));
    if (model && model->elements && model->elements->size() > max_model_elements)
        return tl::unexpected(
            resource_error_parse(fmt::format("Oyun dosyası {}", path),
                                 ResourceError::Parse::Fault::Kind::TooManyElements, {}, {},
                                 model->elements->size(), max_model_elements));
    return model;
}

}  // namespace client::resources
