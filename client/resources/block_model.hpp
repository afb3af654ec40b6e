#pragma once
// Block model files ("assets/<namespace>/models/<path>.json") as read: the
// records hold what the file says, unresolved (parents, texture variables,
// face and cull directions are worked out by the model resolver). Numbers
// are stored as read, with no range checks, except that a float beyond the
// f32 range is refused rather than read as an infinity.

#include "client/resources/layers.hpp"
#include "client/resources/resource_error.hpp"
#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::resources {

namespace json = platform::json;

inline constexpr std::string_view raw_texture_mismatch =
    "data did not match any variant of untagged enum RawTexture";

// The value of one texture variable: a string (a sprite name, or "#name" for
// another variable), or the object form {"sprite": name, "force_translucent":
// flag}, whose sprite is always a name, never a reference.
struct RawTexture {
    std::string text{};
    bool sprite_form = false;
    bool force_translucent = false;

    bool operator==(const RawTexture&) const = default;
    static tl::expected<void, json::Error> read_game_json(json::Reader& reader, RawTexture& out);
};

struct RawRotation {
    std::array<float, 3> origin{8, 8, 8};
    std::optional<std::string> axis{};  // with `angle`; else the three angles apply
    float angle = 0;
    float x = 0, y = 0, z = 0;
    bool rescale = false;

    bool operator==(const RawRotation&) const = default;
    static constexpr std::string_view json_name = "RawRotation";
    void fields(auto& v) {
        v("origin", origin, json::defaulted);
        v("axis", axis);
        v("angle", angle, json::defaulted);
        v("x", x, json::defaulted);
        v("y", y, json::defaulted);
        v("z", z, json::defaulted);
        v("rescale", rescale, json::defaulted);
    }
};

struct RawFace {
    std::optional<std::array<float, 4>> uv{};
    std::string texture{};  // a variable name, with or without its '#'
    std::optional<std::string> cullface{};
    float rotation = 0;  // degrees
    std::optional<std::int32_t> tintindex{};

    bool operator==(const RawFace&) const = default;
    static constexpr std::string_view json_name = "RawFace";
    void fields(auto& v) {
        v("uv", uv);
        v("texture", texture);
        v("cullface", cullface);
        v("rotation", rotation, json::defaulted);
        v("tintindex", tintindex);
    }
};

struct RawElement {
    std::array<float, 3> from{};
    std::array<float, 3> to{};
    std::optional<RawRotation> rotation{};
    bool shade = true;
    std::map<std::string, RawFace> faces{};  // keyed as written

    bool operator==(const RawElement&) const = default;
    static constexpr std::string_view json_name = "RawElement";
    void fields(auto& v) {
        v("from", from);
        v("to", to);
        v("rotation", rotation);
        v("shade", shade, json::defaulted);
        v("faces", faces, json::defaulted);
    }
};

struct RawModel {
    std::optional<std::string> parent{};
    std::map<std::string, RawTexture> textures{};
    std::optional<std::vector<RawElement>> elements{};  // present and empty hides the parent's

    bool operator==(const RawModel&) const = default;
    static constexpr std::string_view json_name = "RawModel";
    static constexpr bool game_file = true;
    void fields(auto& v) {
        v("parent", parent);
        v("textures", textures, json::defaulted);
        v("elements", elements);
    }
};

// One model file's bytes (UTF-8 JSON) as a RawModel, or the JSON fault with
// its line and column; never a partial model.
tl::expected<RawModel, json::Error> read_raw_model(std::string_view text);

// A block model may have this many elements: ten times the game's largest,
// while every block drawing one stays cheap to mesh.
inline constexpr std::size_t max_model_elements = 256;

// Reads "assets/<namespace>/models/<path>.json" through the layers: the
// model, nothing when no layer holds the path, or the layer's read error
// unchanged, a JSON error naming the path, or a model of more than
// max_model_elements elements.
tl::expected<std::optional<RawModel>, ResourceError> read_block_model_json(
    const ResourceLayers& layers, std::string_view path);

// Whether the topmost entry of a path comes from a texture pack (or one of
// its overlays) rather than the client jar or the asset store.
bool resource_from_pack(const ResourceLayers& layers, std::string_view path);

}  // namespace client::resources
