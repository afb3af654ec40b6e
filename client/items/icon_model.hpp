#pragma once
// The models of GUI icons, read and resolved as the held items read theirs
// (model_file.hpp, model_resolution.hpp, model_tables.hpp): the same copy of
// each file, the same refusals and warnings, and the same faces, baked by
// the held items' bake. What the icon adds is its own: the GUI display
// transform applied by its mesh, the GUI light, and flat layer cards for a
// chain that ends in the built-in generated model.

#include "client/items/element_quads.hpp"
#include "client/items/item_textures.hpp"
#include "client/items/model_budget.hpp"
#include "client/items/model_resolution.hpp"
#include "client/resources/layers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::items {

struct IconDisplay {
    bool present = false;
    render::Float3 rotation;     // degrees about x, y, z
    render::Float3 translation;  // blocks
    render::Float3 scale{1, 1, 1};
};

enum class GuiLight : std::uint8_t { Side = 0, Front = 1, NotGiven = 2 };

struct IconModel {
    // The faces the icon draws, before the display transform: the held
    // items' bake of the same model, or for a generated model one flat card
    // (a south and a north face) per layer, tinted by the layer's index.
    std::vector<ModelQuad> quads;
    IconDisplay display;
    // A generated model's layer textures, bottom first: its cost is the one
    // the held bake gives their pixels, though the icon draws flat cards.
    std::vector<std::string> layers;
    bool generated = false;
    GuiLight gui_light = GuiLight::NotGiven;
};

// The icon of model `id` (normalised) from the files already in `table`,
// `light` what the chain says of the GUI light: none when it draws nothing
// on the held road either (no model of the chain has elements and it does
// not end in the generated model).
std::optional<IconModel> icon_model_of(const ModelTable& table, std::string_view id,
                                       GuiLight light);

// The model `id` with its parent chain, read as the held items read it
// (read_model_chain): nothing when it draws nothing there (no model of the
// chain has elements and it does not end in the generated model, a file
// did not read); the missing model when the chain reaches a file refused
// for its elements with no copy within the budget. A file found that does
// not read is said once through `refusals` (a quiet record when none is
// given), in the words the held road uses, whichever road met it first.
std::optional<IconModel> load_gui_item_model(std::string_view id,
                                             const resources::ResourceReader& reader,
                                             ModelRefusals* refusals = nullptr);

// What the model costs a stack before it is baked: the figure the held
// items' bake gives it (BakedModel::cost), from the same faces. For
// elements, the quads the icon draws (before the display transform; a face
// the display turns away counts too). For a generated model, the faces the
// held bake gives its layers from their textures' pixels: none while a
// layer's texture is still being decoded, whose decode `textures` starts.
std::optional<StackCost> icon_model_cost(const IconModel& model, TextureLookup textures);

}  // namespace client::items
