/*
 * Reads one block model through the resource layers and parses its JSON, telling an absent or
 * refused model apart from a failed read.
 */
#include "client/resources/block_model.hpp"

#include "client/resources/atlas.hpp"
#include "client/resources/game_file.hpp"

namespace client::resources {

tl::expected<RawModel, json::Error> read_raw_model(std::string_view text) {
    return read_game_file<RawModel>(text);
}

tl::expected<std::optional<RawModel>, ResourceError> read_block_model_json(
    const ResourceLayers& layers, std::string_view path, ModelRefusals& refusals) {
    const std::optional<Bytes> bytes = TRY(read_model_file(layers, path, refusals));
    if (!bytes) return std::optional<RawModel>{};
    // The view borrows the buffer of bytes, which stays alive until the parse below has returned.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto model = read_raw_model(text);
    if (!model) return tl::unexpected(game_file_error(path, model.error()));
    return std::optional<RawModel>(std::move(*model));
}

}  // namespace client::resources
