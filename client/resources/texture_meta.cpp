#include "client/resources/texture_meta.hpp"

#include "client/resources/game_file.hpp"

namespace client::resources {

tl::expected<TextureMeta, platform::json::Error> read_texture_meta(std::string_view text) {
    return read_game_file<TextureMeta>(text);
}

}  // namespace client::resources
