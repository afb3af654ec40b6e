#include "client/resources/texture_meta.hpp"

#include "client/resources/game_json.hpp"

namespace client::resources {

tl::expected<TextureMeta, platform::json::Error> read_texture_meta(std::string_view text) {
    return game_json::read_document<TextureMeta>(text);
}

}  // namespace client::resources
