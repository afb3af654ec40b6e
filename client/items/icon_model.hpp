#pragma once
// The models of GUI icons, read from JSON values directly and leniently (a
// value of the wrong kind is dropped or takes its default): the parent
// chain merged into textures, elements, the GUI display transform and the
// GUI light, with flat layer cards for a chain that ends in the built-in
// generated model, its layers those the held items draw.
//
// Elements are the GUI's model elements (gui/model_geometry.hpp); here a
// face's rotation counts quarter turns (0 to 3), and a tint index beyond
// the 32-bit range is held at its largest value (no stack has that many
// tint colours either way).

#include "client/gui/model_geometry.hpp"
#include "client/items/element_quads.hpp"
#include "client/items/item_textures.hpp"
#include "client/items/model_budget.hpp"
#include "client/resources/layers.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/json/value.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::items {

using IconElement = gui::ModelElement;
using IconFace = gui::ElementFace;

struct IconDisplay {
    bool present = false;
    render::Float3 rotation;     // degrees about x, y, z
    render::Float3 translation;  // blocks
    render::Float3 scale{1, 1, 1};
};

enum class GuiLight : std::uint8_t { Side = 0, Front = 1, NotGiven = 2 };

struct IconModel {
    std::vector<IconElement> elements;
    IconDisplay display;
    std::unordered_map<std::string, std::string> textures;  // variable to id or "#variable"
    bool generated = false;
    GuiLight gui_light = GuiLight::NotGiven;
};

// Nothing when a file of the chain is missing, unreadable or not JSON; the
// missing model (missing_model.hpp) when no copy of one is within the
// element budget, as its warning says. Read errors count as missing: the
// icon path reports nothing of them; a file refused for its elements is
// reported to `refusals` (model_budget.hpp) when given, and to nothing else.
// As on the held road, the chain is cut after max_chain_lookups files.
std::optional<IconModel> load_gui_item_model(std::string_view id,
                                             const resources::ResourceReader& reader,
                                             ModelRefusals* refusals = nullptr);

std::optional<IconElement> read_element_json(const platform::json::Value& value);
std::optional<IconFace> read_face_json(std::string_view name, const platform::json::Value& value,
                                       render::Float3 from, render::Float3 to);
// Three numbers under the member name of an object value.
std::optional<render::Float3> read_vec3_member(const platform::json::Value& value,
                                               std::string_view name);
std::vector<IconElement> read_element_list(const platform::json::Array& elements);
std::vector<IconFace> read_face_map(const platform::json::Object& faces, render::Float3 from,
                                    render::Float3 to);
// One flat layer card per layer of the generated model that is drawn
// (generated_layers.hpp): up to the first whose texture does not resolve.
std::vector<IconElement> generated_layer_elements(const IconModel& model);

// The texture id a face names, read as on every item road (face_texture,
// model_resolution.hpp) through the model's textures; none when it leads
// nowhere or to an empty id (the face is not drawn).
std::optional<std::string_view> resolve_icon_texture(const IconModel& model,
                                                     std::string_view written);

// One face of an icon model that is drawn, with its texture id and the
// quad the held items' bake gives it (face_quad: corners in blocks, turned
// by its element's rotation, and texture coordinates).
struct DrawnIconFace {
    const IconElement& element;
    const IconFace& face;
    std::string_view texture;
    std::array<ModelVertex, 4> quad;
};
// Each face of the model that is drawn, in order: its texture resolves and
// it has an area, as the held items' bake keeps faces. The icon bake and
// the icon cost both walk the faces so.
void for_each_drawn_icon_face(const IconModel& model,
                              platform::FunctionRef<void(const DrawnIconFace&)> visit);

// What the model costs a stack before it is baked, the figure the held
// items' bake gives it: the outcome of a stack is the same on every road.
// For elements, quad_cost of each face that is drawn (after its element's
// rotation, before the display transform); a face the display transform
// turns away from the viewer counts too. For a generated model, the faces the
// held bake gives its layers from their textures' pixels, though the icon
// draws them as flat cards: none while a layer's texture is still being
// decoded, whose decode `textures` starts.
std::optional<StackCost> icon_model_cost(const IconModel& model, TextureLookup textures);

}  // namespace client::items
