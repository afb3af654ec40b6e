#pragma once
// Block and item model files ("models/<path>.json") as the item-model side
// reads them: the records keep exactly what the file says, absent values
// apart from empty ones; parents, texture variables, units and display
// names are the resolver's business.
//
// Reading rules (shared with the item definitions): an object's keys are
// matched exactly and unknown ones skipped with their value; a key given
// twice fails; a record may also be an array of its values in key order,
// cut short after the last required one; at most 127 containers that are
// read may be open at once (skipped values do not count); only whitespace
// may follow the document.

#include "client/items/json_forms.hpp"
#include "platform/json/error.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::items {

namespace json = platform::json;

// A texture variable's value: a name or "#variable" as written, or the name
// of the object form {"sprite": name}; the record keeps only the name.
struct TextureName {
    std::string name;
    bool operator==(const TextureName&) const = default;
};

struct RawFace {
    std::optional<F32x4> uv;
    std::string texture;  // a variable, with or without its '#'
    std::int32_t rotation = 0;
    std::int32_t tintindex = -1;

    static constexpr std::string_view json_name = "RawFace";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("uv", uv);
        v("texture", texture);
        v("rotation", rotation, json::defaulted);
        v("tintindex", tintindex, json::defaulted);
    }
};

inline constexpr std::array<std::string_view, 6> face_names{"down",  "up",   "north",
                                                            "south", "west", "east"};

struct RawFacesRecord {
    std::array<std::optional<RawFace>, 6> face;  // in the order of face_names

    static constexpr std::string_view json_name = "RawFaces";
    void fields(auto& v) {
        for (std::size_t i = 0; i < face.size(); ++i) v(face_names[i], face[i]);
    }
};
// In the array form all six places must be given, each a face or null.
struct RawFaces : RawFacesRecord {};

struct RawRotation {
    std::optional<F32x3> origin;
    std::optional<std::string> axis;
    std::optional<float> angle;
    bool rescale = false;

    static constexpr std::string_view json_name = "RawRotation";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("origin", origin);
        v("axis", axis);
        v("angle", angle);
        v("rescale", rescale, json::defaulted);
    }
};

struct RawElement {
    RawElement();
    RawElement(const RawElement&);
    RawElement(RawElement&&) noexcept;
    RawElement& operator=(const RawElement&);
    RawElement& operator=(RawElement&&) noexcept;
    ~RawElement();

    F32x3 from{};
    F32x3 to{};
    std::optional<RawRotation> rotation;
    RawFaces faces;

    static constexpr std::string_view json_name = "RawElement";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("from", from);
        v("to", to);
        v("rotation", rotation);
        v("faces", faces, json::defaulted);
    }
};

struct RawTransform {
    F32x3 rotation{0.0f, 0.0f, 0.0f};
    F32x3 translation{0.0f, 0.0f, 0.0f};
    F32x3 scale{1.0f, 1.0f, 1.0f};

    static constexpr std::string_view json_name = "RawTransform";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("rotation", rotation, json::defaulted);
        v("translation", translation, json::defaulted);
        v("scale", scale, json::defaulted);
    }
};

struct RawModel {
    RawModel();
    RawModel(const RawModel&);
    RawModel(RawModel&&) noexcept;
    RawModel& operator=(const RawModel&);
    RawModel& operator=(RawModel&&) noexcept;
    ~RawModel();

    std::optional<std::string> parent;
    std::map<std::string, TextureName, std::less<>> textures;
    std::optional<std::vector<RawElement>> elements;  // present and empty hides the parent's
    std::map<std::string, RawTransform, std::less<>> display;

    static constexpr std::string_view json_name = "RawModel";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("parent", parent);
        v("textures", textures, json::defaulted);
        v("elements", elements);
        v("display", display, json::defaulted);
    }
};

// The complete bytes of one model file as a RawModel, or the first fault
// with its line and column; never a partial model. No state: any thread.
tl::expected<RawModel, json::Error> parse_model_json(std::string_view text);

// The nesting limit of both readers: opening this many containers at once fails.
inline constexpr json::ReadOptions item_file_read_options{.max_depth = 128};

}  // namespace client::items

template <>
struct platform::json::Codec<client::items::TextureName> {
    static tl::expected<void, Error> read(Reader& reader, client::items::TextureName& out);
    static void write(Writer& writer, const client::items::TextureName& value) {
        writer.string(value.name);
    }
};

template <>
struct platform::json::Codec<client::items::RawFaces> {
    static tl::expected<void, Error> read(Reader& reader, client::items::RawFaces& out);
    static tl::expected<void, Error> write(Writer& writer, const client::items::RawFaces& value) {
        return json::write(writer, static_cast<const client::items::RawFacesRecord&>(value));
    }
};
