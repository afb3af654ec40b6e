#pragma once
// Model files ("assets/<namespace>/models/<path>.json"), for every use that
// reads them: one set of records, whose fields each use names once. The
// records keep what the file says, unresolved: parents, texture variables,
// units, face and cull directions are the business of each use's resolver.
//
// The uses differ in what they read and by which rules:
//  - Block, the block bake: strict, by the game files' rules (game_file.hpp):
//    faces keyed as written, cull faces and shading, a rotation's three
//    angles, a float face rotation and an optional tint index; the errors
//    are platform/json's own.
//  - Item, the item models: strict, by platform/json's rules (the array
//    form may stop after the last required field, skipped values do not
//    count towards the nesting limit): the six faces by name, the display
//    transforms, integer face rotations and tint indexes (-1 for none);
//    null is named "unit value" in errors. The GUI icons read their models
//    so too, through the item models' resolver.

#include "client/resources/resource_error.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace client::resources {

namespace json = platform::json;

enum class ModelUse : std::uint8_t { Block, Item };

// Every road that reads model files (the block bake and the item roads)
// cuts a chain of parent models after this many files, and follows a chain
// of '#' texture references this many steps at most: a longer one leads
// nowhere.
inline constexpr std::size_t max_model_parents = 32;
inline constexpr std::size_t max_texture_references = 32;

// A texture variable's value as a walk of '#' references reads it.
struct TextureValue {
    std::string_view text;
    // The object form's sprite: a name, even one that begins with '#'.
    bool sprite_form = false;
    bool force_translucent = false;
};

// What the texture variable `name` (written without its '#') stands for on
// every road: the value `variable` gives it, each "#other" followed to the
// value of `other`. None when a variable has no value, when the references
// loop, or when a value still names a variable after max_texture_references
// lookups (the first one's included). A loop met is written to `loop`, its
// variable names in the order followed from the first one repeated.
std::optional<TextureValue> follow_texture_references(
    std::string_view name,
    platform::FunctionRef<std::optional<TextureValue>(std::string_view name)> variable,
    std::vector<std::string>* loop = nullptr);

// A texture variable's value the block models refuse.
inline constexpr std::string_view raw_texture_mismatch =
    "data did not match any variant of untagged enum RawTexture";
// What the item models expect of a texture variable's value.
inline constexpr std::string_view texture_reference_expectation = "doku adı ya da doku nesnesi";

inline constexpr std::array<std::string_view, 6> face_names{"down",  "up",   "north",
                                                            "south", "west", "east"};

// The value of one texture variable: a string (a sprite name, or "#name" for
// another variable), or the object form {"sprite": name, "force_translucent":
// flag}, whose sprite is always a name, never a reference. The block models
// refuse an object without a string sprite; the item models take it as the
// empty name and any value of "sprite" as the name.
template <ModelUse U>
struct ModelTexture {
    std::string text{};
    bool sprite_form = false;
    bool force_translucent = false;  // the block models' only

    bool operator==(const ModelTexture&) const = default;
};

template <ModelUse U>
struct ModelFace {
    using Uv = std::array<float, 4>;
    // Degrees for the blocks; the items take the signed 32-bit range.
    using Rotation = std::conditional_t<U == ModelUse::Block, float, std::int32_t>;
    // None for the blocks, -1 for the items, when not given.
    using Tint = std::conditional_t<U == ModelUse::Item, std::int32_t, std::optional<std::int32_t>>;

    std::optional<Uv> uv{};
    std::string texture{};                  // a variable name, with or without its '#'
    std::optional<std::string> cullface{};  // the block models' only
    Rotation rotation = 0;
    Tint tintindex = default_tint();

    static constexpr Tint default_tint() {
        if constexpr (U == ModelUse::Item)
            return -1;
        else
            return std::nullopt;
    }

    bool operator==(const ModelFace&) const = default;
    static constexpr std::string_view json_name = "RawFace";
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = U == ModelUse::Block;
    void fields(auto& v) {
        v("uv", uv);
        v("texture", texture);
        if constexpr (U == ModelUse::Block) v("cullface", cullface);
        v("rotation", rotation, json::defaulted);
        if constexpr (U == ModelUse::Item)
            v("tintindex", tintindex, json::defaulted);
        else
            v("tintindex", tintindex);
    }
};

template <ModelUse U>
struct ModelRotation {
    // Absent, the block models turn about the block's centre; the items
    // then do not turn the element.
    using Origin = std::conditional_t<U == ModelUse::Block, std::array<float, 3>,
                                      std::optional<std::array<float, 3>>>;
    using Angle = std::conditional_t<U == ModelUse::Block, float, std::optional<float>>;

    Origin origin = default_origin();
    std::optional<std::string> axis{};  // with `angle`; else the three angles apply
    Angle angle = default_angle();
    float x = 0, y = 0, z = 0;
    bool rescale = false;

    static constexpr Origin default_origin() {
        if constexpr (U == ModelUse::Block)
            return {8, 8, 8};
        else
            return std::nullopt;
    }
    static constexpr Angle default_angle() {
        if constexpr (U == ModelUse::Block)
            return 0;
        else
            return std::nullopt;
    }

    bool operator==(const ModelRotation&) const = default;
    static constexpr std::string_view json_name = "RawRotation";
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = U == ModelUse::Block;
    void fields(auto& v) {
        if constexpr (U == ModelUse::Block)
            v("origin", origin, json::defaulted);
        else
            v("origin", origin);
        v("axis", axis);
        if constexpr (U == ModelUse::Block)
            v("angle", angle, json::defaulted);
        else
            v("angle", angle);
        // The item models' array form had no three angles: they come last.
        const auto angles = [&] {
            v("x", x, json::defaulted);
            v("y", y, json::defaulted);
            v("z", z, json::defaulted);
        };
        if constexpr (U != ModelUse::Item) angles();
        v("rescale", rescale, json::defaulted);
        if constexpr (U == ModelUse::Item) angles();
    }
};

// The item models' faces: the six by name (other keys are skipped), or in
// the array form all six places, each a face or null.
struct NamedFacesRecord {
    std::array<std::optional<ModelFace<ModelUse::Item>>, 6> face{};  // in the order of face_names

    bool operator==(const NamedFacesRecord&) const = default;
    static constexpr std::string_view json_name = "RawFaces";
    void fields(auto& v) {
        for (std::size_t i = 0; i < face.size(); ++i) v(face_names[i], face[i]);
    }
};
struct NamedFaces : NamedFacesRecord {};

template <ModelUse U>
struct ModelElement {
    using Faces =
        std::conditional_t<U == ModelUse::Item, NamedFaces, std::map<std::string, ModelFace<U>>>;

    std::array<float, 3> from{};
    std::array<float, 3> to{};
    std::optional<ModelRotation<U>> rotation{};
    bool shade = true;  // the block models' only
    Faces faces{};      // keyed as written for the blocks

    bool operator==(const ModelElement&) const = default;
    static constexpr std::string_view json_name = "RawElement";
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = U == ModelUse::Block;
    void fields(auto& v) {
        v("from", from);
        v("to", to);
        v("rotation", rotation);
        if constexpr (U == ModelUse::Block) v("shade", shade, json::defaulted);
        v("faces", faces, json::defaulted);
    }
};

// A display transform: in degrees, sixteenths and factors as written.
struct ModelTransform {
    std::array<float, 3> rotation{0.0f, 0.0f, 0.0f};
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};

    bool operator==(const ModelTransform&) const = default;
    static constexpr std::string_view json_name = "RawTransform";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("rotation", rotation, json::defaulted);
        v("translation", translation, json::defaulted);
        v("scale", scale, json::defaulted);
    }
};

template <ModelUse U>
struct ModelFile {
    std::optional<std::string> parent{};
    std::map<std::string, ModelTexture<U>, std::less<>> textures{};
    std::optional<std::vector<ModelElement<U>>> elements{};  // present and empty hides the parent's
    std::map<std::string, ModelTransform, std::less<>> display{};  // keyed as written

    bool operator==(const ModelFile&) const = default;
    static constexpr std::string_view json_name = "RawModel";
    static constexpr bool game_file = U == ModelUse::Block;
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = U == ModelUse::Block;
    void fields(auto& v) {
        v("parent", parent);
        v("textures", textures, json::defaulted);
        v("elements", elements);
        if constexpr (U != ModelUse::Block) v("display", display, json::defaulted);
    }
};

// A model file may have this many elements, for every use: ten times the
// game's largest, while every block or item drawing one stays cheap to bake.
inline constexpr std::size_t max_model_elements = 256;

// Whether a model file's text lists more than max_model_elements elements
// (in its "elements" member, or the third value of the array form): every
// use refuses such a file before it reads any of it. A list past the budget
// is skipped only to one past it; one within the budget is walked to its
// end, and so is the rest of the object, to catch "elements" given again.
// A fault in the text before that point is left to the file's reader.
bool lists_too_many_elements(std::string_view text);

// A model file refused for its elements: "Oyun dosyası {path} okunamadı:
// modelin öğe sayısı 256 sınırını aşıyor".
ResourceError too_many_model_elements(std::string_view path);

}  // namespace client::resources

template <>
struct platform::json::Codec<client::resources::ModelTexture<client::resources::ModelUse::Block>> {
    static tl::expected<void, Error> read(
        Reader& reader, client::resources::ModelTexture<client::resources::ModelUse::Block>& out);
};

template <>
struct platform::json::Codec<client::resources::ModelTexture<client::resources::ModelUse::Item>> {
    static tl::expected<void, Error> read(
        Reader& reader, client::resources::ModelTexture<client::resources::ModelUse::Item>& out);
};

template <>
struct platform::json::Codec<client::resources::NamedFaces> {
    static tl::expected<void, Error> read(Reader& reader, client::resources::NamedFaces& out);
};
