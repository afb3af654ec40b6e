#include "client/resources/block_model.hpp"

#include "client/resources/atlas.hpp"
#include "client/resources/game_file.hpp"

namespace platform::json {

tl::expected<void, Error> Codec<client::resources::RawTexture>::read(
    Reader& reader, client::resources::RawTexture& out) {
    const auto mismatch = [&] {
        return tl::unexpected(
            reader.fix(Error::custom(std::string(client::resources::raw_texture_mismatch))));
    };
    const Reader::Next next = TRY(reader.peek());
    if (next == Reader::Next::String) {
        out.text = TRY(reader.read_string());
        return {};
    }
    if (next != Reader::Next::Object) return mismatch();
    TRY(reader.begin_object());
    bool has_sprite = false;
    bool has_flag = false;
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "sprite") {
            if (has_sprite || TRY(reader.peek()) != Reader::Next::String) return mismatch();
            out.text = TRY(reader.read_string());
            has_sprite = true;
        } else if (*key == "force_translucent") {
            if (has_flag || TRY(reader.peek()) != Reader::Next::Bool) return mismatch();
            out.force_translucent = TRY(reader.read_bool());
            has_flag = true;
        } else {
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    if (!has_sprite) return mismatch();
    out.sprite_form = true;
    return {};
}

}  // namespace platform::json

namespace client::resources {

tl::expected<RawModel, json::Error> read_raw_model(std::string_view text) {
    return read_game_file<RawModel>(text);
}

tl::expected<std::optional<RawModel>, ClientError> read_block_model_json(
    const ResourceLayers& layers, std::string_view path) {
    return read_json_resource<RawModel>(layers, path);
}

bool resource_from_pack(const ResourceLayers& layers, std::string_view path) {
    const IndexEntry* entry = layers.find_resource(path);
    if (entry == nullptr) return false;
    const auto& groups = layers.index().layer_groups;
    return entry->layer < groups.size() && groups[entry->layer] != 0;
}

}  // namespace client::resources
