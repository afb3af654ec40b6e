/*
 * Builds an icon's model from its file chain and prices it for the stack budget.
 * load_gui_item_model reads the chain into a table, picking up the GUI light on the way, and
 * icon_model_of resolves that table into quads, display transform and layer names. icon_model_cost
 * then prices element models by their own quads, and generated ones by the faces their decoded
 * pixels give. An empty result means nothing to draw from the first two, but not yet known from
 * the cost.
 */
#include "client/items/icon_model.hpp"

#include "client/items/generated_layers.hpp"
#include "client/items/ids.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_tables.hpp"
#include "platform/json/reader.hpp"

#include <array>
#include <memory>

namespace client::items {

namespace json = platform::json;

namespace {

// The GUI light a model file names: the held road's reader skips the key
// with whatever value it has, so it is looked for here in the text that
// reader took. None for a file in the array form, or one whose value is no
// text.
std::optional<GuiLight> named_gui_light(std::string_view text) {
    json::Reader reader(text, item_file_read_options);
    const auto next = reader.peek();
    if (!next || *next != json::Reader::Next::Object || !reader.begin_object()) return std::nullopt;
    std::optional<GuiLight> light;
    while (true) {
        const auto key = reader.next_key();
        // Ends at the close of the object or at a read error; either way a light found before it
        // is kept.
        if (!key || !*key) break;
        if (**key == "gui_light") {
            const auto kind = reader.peek();
            if (!kind) break;
            // Only a text value sets the light. Another kind falls through to skip_value, since a
            // value must be consumed before the next key can be read. If the key is repeated, the
            // last text wins.
            if (*kind == json::Reader::Next::String) {
                const auto name = reader.read_string();
                if (!name) break;
                // The game matches the name exactly: "FRONT" is the side light.
                light = *name == "front" ? GuiLight::Front : GuiLight::Side;
                continue;
            }
        }
        if (!reader.skip_value()) break;
    }
    return light;
}

// The result views the given strings, so they must outlive it. The array is filled without a
// bounds check: the list may hold no more entries than generated_layer_names, which icon_model_of
// keeps to by filling it from a GeneratedLayers.
GeneratedLayers layers_of(const std::vector<std::string>& textures) {
    GeneratedLayers out;
    for (const std::string& texture : textures) out.textures[out.count++] = texture;
    return out;
}

}  // namespace

std::optional<IconModel> icon_model_of(const ModelTable& table, std::string_view id,
                                       GuiLight light) {
    const ResolvedModel resolved = resolve_model_chain(table, id);
    if (!resolved.elements_owner && !resolved.generated) return std::nullopt;
    IconModel model;
    model.gui_light = light;
    model.generated = resolved.generated;
    // Without this transform, present stays false and the mesh bake leaves the faces unscaled and
    // unmoved.
    if (const auto& gui = resolved.display[5]) {
        model.display.present = true;
        model.display.rotation = gui->rotation;
        model.display.translation = gui->translation;
        model.display.scale = gui->scale;
    }
    if (!resolved.generated) {
        model.quads = model_element_quads(table, resolved);
        return model;
    }
    const GeneratedLayers layers =
        generated_layers([&](std::string_view variable) -> std::optional<std::string_view> {
            // A variable missing from the resolved textures ends the layer list, so layers after
            // it are not drawn even if they have a texture.
            const auto found = resolved.textures.find(variable);
            if (found == resolved.textures.end()) return std::nullopt;
            return found->second;
        });
    // Copied into strings the model owns, because the resolved chain ends with this function while
    // the cost is asked for later.
    for (std::size_t layer = 0; layer < layers.count; ++layer)
        model.layers.emplace_back(layers.textures[layer]);
    // Null images give no edge faces, so each layer yields just its two flat ones: three layers
    // make six quads.
    const std::array<const TextureImage*, gui::generated_layer_names.size()> none{};
    model.quads = generated_quads(layers, std::span(none.data(), layers.count));
    return model;
}

std::optional<IconModel> load_gui_item_model(std::string_view id,
                                             const resources::ResourceReader& reader,
                                             ModelRefusals* refusals) {
    ModelRefusals quiet([](std::string_view) {});
    ChainFiles files;
    // The chain's files come nearest first: the nearest that names a light holds.
    GuiLight light = GuiLight::NotGiven;
    const std::string first = normalize_model_id(id);
    const bool refused =
        read_model_chain(files, reader, refusals != nullptr ? *refusals : quiet, first, nullptr,
                         [&](std::string_view, std::string_view text) {
                             if (light == GuiLight::NotGiven)
                                 light = named_gui_light(text).value_or(light);
                         });
    // Refusal is checked before resolving, so the missing model stands in for whatever part of the
    // chain was read.
    if (refused) return missing_icon_model();
    return icon_model_of(files.models, first, light);
}

std::optional<StackCost> icon_model_cost(const IconModel& model, TextureLookup textures) {
    if (!model.generated) return quads_cost(model.quads);
    // The flat cards in model.quads would price a generated model at two faces a layer, without
    // its pixel edges, so the faces are made anew from the images. While an image is pending there
    // is no figure, and the caller has to ask again.
    const auto quads = decoded_generated_quads(layers_of(model.layers), textures);
    if (!quads) return std::nullopt;
    return quads_cost(*quads);
}

}  // namespace client::items
