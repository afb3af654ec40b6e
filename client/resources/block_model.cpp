#include "client/resources/block_model.hpp"

#include "client/resources/atlas.hpp"
#include "client/resources/game_json.hpp"

#include <fmt/format.h>

namespace client::resources {

tl::expected<void, json::Error> RawTexture::read_game_json(json::Reader& reader, RawTexture& out) {
    const auto mismatch = [&] {
        return tl::unexpected(reader.fix(json::Error::custom(std::string(raw_texture_mismatch))));
    };
    const json::Reader::Next next = TRY(reader.peek());
    if (next == json::Reader::Next::String) {
        out.text = TRY(reader.read_string());
        return {};
    }
    if (next != json::Reader::Next::Object) return mismatch();
    TRY(reader.begin_object());
    bool has_sprite = false;
    bool has_flag = false;
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "sprite") {
            if (has_sprite || TRY(reader.peek()) != json::Reader::Next::String) return mismatch();
            out.text = TRY(reader.read_string());
            has_sprite = true;
        } else if (*key == "force_translucent") {
            if (has_flag || TRY(reader.peek()) != json::Reader::Next::Bool) return mismatch();
            out.force_translucent = TRY(reader.read_bool());
            has_flag = true;
        } else {
            TRY(game_json::detail::skip_counted(reader));
        }
    }
    TRY(reader.end_object());
    if (!has_sprite) return mismatch();
    out.sprite_form = true;
    return {};
}

tl::expected<RawModel, json::Error> read_raw_model(std::string_view text) {
    return game_json::read_document<RawModel>(text);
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

bool resource_from_pack(const ResourceLayers& layers, std::string_view path) {
    const IndexEntry* entry = layers.find_resource(path);
    if (entry == nullptr) return false;
    const auto& groups = layers.index().layer_groups;
    return entry->layer < groups.size() && groups[entry->layer] != 0;
}

}  // namespace client::resources
