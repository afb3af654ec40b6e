/*
 * Parses model JSON under the shared nesting limit, passing any error through
 * texts::with_unit_value.
 */
#include "client/items/model_file.hpp"

#include "client/items/texts.hpp"

namespace client::items {

tl::expected<RawModel, json::Error> parse_model_json(std::string_view text) {
    return json::from_json<RawModel>(text, item_file_read_options)
        .map_error(texts::with_unit_value);
}

}  // namespace client::items
