#include "client/items/icon_model.hpp"

#include "client/gui/asset.hpp"
#include "client/items/element_quads.hpp"
#include "client/items/generated_layers.hpp"
#include "client/items/icon_tree.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_resolution.hpp"
#include "client/render/blocks/face_bake.hpp"
#include "client/resources/blockstate.hpp"
#include "client/resources/model_file.hpp"
#include "platform/json/reader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace client::items {

namespace json = platform::json;

namespace {

using IconFile = resources::ModelFile<resources::ModelUse::Icon>;
using IconFileElement = resources::ModelElement<resources::ModelUse::Icon>;
using IconFileFace = resources::ModelFace<resources::ModelUse::Icon>;

render::Float3 float3_of(const std::array<float, 3>& a) {
    return {a[0], a[1], a[2]};
}

std::optional<gui::FaceDirection> direction_of(std::string_view name) {
    for (std::size_t i = 0; i < resources::face_names.size(); ++i)
        if (resources::face_names[i] == name) return static_cast<gui::FaceDirection>(i);
    return std::nullopt;
}

std::optional<IconFace> icon_face(std::string_view name, const IconFileFace& read,
                                  render::Float3 from, render::Float3 to) {
    const auto direction = direction_of(name);
    if (!direction) return std::nullopt;
    IconFace face;
    face.direction = *direction;
    face.uv = read.uv ? read.uv->uv
                      : render::face_uv_rect(from, to, static_cast<std::uint8_t>(*direction));
    face.rotation = resources::quarter_turns_down(read.rotation);
    face.texture = read.texture;
    // No stack has that many tint colours either way.
    if (read.tintindex)
        face.tint = static_cast<std::int32_t>(
            std::min<std::uint64_t>(*read.tintindex, std::numeric_limits<std::int32_t>::max()));
    return face;
}

std::optional<render::ElementRotation> icon_rotation(const IconFileElement& element) {
    if (!element.rotation) return std::nullopt;
    const auto& read = *element.rotation;
    render::ElementRotationSpec spec;
    if (read.origin) spec.origin = float3_of(*read.origin);
    if (read.axis) spec.axis = *read.axis;
    spec.angle = read.angle;
    spec.angles = {read.x, read.y, read.z};
    spec.rescale = read.rescale;
    return render::element_rotation(spec, render::item_rotation_rules);
}

IconElement icon_element(const IconFileElement& read) {
    IconElement element;
    element.from = float3_of(read.from);
    element.to = float3_of(read.to);
    for (const auto& [name, face] : read.faces)
        if (auto made = icon_face(name, face, element.from, element.to))
            element.faces.push_back(std::move(*made));
    std::stable_sort(
        element.faces.begin(), element.faces.end(),
        [](const IconFace& a, const IconFace& b) { return a.direction < b.direction; });
    element.rotation = icon_rotation(read);
    return element;
}

GeneratedLayers icon_layers(const IconModel& model) {
    return generated_layers([&](std::string_view variable) {
        return resolve_icon_texture(model, "#" + std::string(variable));
    });
}

IconDisplay read_gui_display(const json::Value& gui) {
    const resources::ModelTransform read =
        resources::read_icon_transform(gui).value_or(resources::ModelTransform{});
    IconDisplay d;
    d.present = true;
    d.rotation = float3_of(read.rotation);
    const auto translation = [](float t) { return std::clamp(t / 16, -5.0f, 5.0f); };
    const auto scale = [](float s) { return std::clamp(s, -4.0f, 4.0f); };
    d.translation = {translation(read.translation[0]), translation(read.translation[1]),
                     translation(read.translation[2])};
    d.scale = {scale(read.scale[0]), scale(read.scale[1]), scale(read.scale[2])};
    return d;
}

}  // namespace

std::optional<render::Float3> read_vec3_member(const json::Value& value, std::string_view name) {
    const json::Value* member = value.find(name);
    if (member == nullptr) return std::nullopt;
    const auto read = resources::read_icon_vec3(*member);
    if (!read) return std::nullopt;
    return float3_of(*read);
}

std::optional<IconFace> read_face_json(std::string_view name, const json::Value& value,
                                       render::Float3 from, render::Float3 to) {
    const auto read = resources::read_icon_face(value);
    if (!read) return std::nullopt;
    return icon_face(name, *read, from, to);
}

std::optional<IconElement> read_element_json(const json::Value& value) {
    const auto read = resources::read_icon_element(value);
    if (!read) return std::nullopt;
    return icon_element(*read);
}

std::vector<IconElement> read_element_list(const json::Array& elements) {
    std::vector<IconElement> out;
    for (const json::Value& v : elements)
        if (auto element = read_element_json(v)) out.push_back(std::move(*element));
    return out;
}

std::vector<IconFace> read_face_map(const json::Object& faces, render::Float3 from,
                                    render::Float3 to) {
    std::vector<IconFace> out;
    for (const json::Member& m : faces)
        if (auto face = read_face_json(m.key, m.value, from, to)) out.push_back(std::move(*face));
    return out;
}

std::vector<IconElement> generated_layer_elements(const IconModel& model) {
    std::vector<IconElement> out;
    for (std::size_t layer = 0; layer < icon_layers(model).count; ++layer) {
        const std::string texture = "#" + std::string(gui::generated_layer_names[layer]);
        const auto tint = static_cast<std::int32_t>(layer);
        const LayerCard card = generated_layer_card(layer);
        IconElement& e = out.emplace_back();
        e.from = card.from;
        e.to = card.to;
        e.faces.push_back({gui::FaceDirection::South, texture, {0, 0, 16, 16}, 0, tint});
        e.faces.push_back({gui::FaceDirection::North, texture, {16, 0, 0, 16}, 0, tint});
    }
    return out;
}

std::optional<std::string_view> resolve_icon_texture(const IconModel& model,
                                                     std::string_view written) {
    const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
        const auto found = model.textures.find(std::string(name));
        if (found == model.textures.end()) return std::nullopt;
        return found->second;
    };
    const auto texture =
        face_texture(written, [&](std::string_view name) { return texture_variable(name, value); });
    if (!texture || texture->empty()) return std::nullopt;
    return texture;
}

void for_each_drawn_icon_face(const IconModel& model,
                              platform::FunctionRef<void(const DrawnIconFace&)> visit) {
    for (const IconElement& element : model.elements)
        for (const IconFace& face : element.faces) {
            const auto direction = static_cast<std::uint8_t>(face.direction);
            const auto texture = resolve_icon_texture(model, face.texture);
            if (!texture || !face_has_area(direction, element.from, element.to)) continue;
            visit({element, face, *texture,
                   face_quad(element.from, element.to, direction, face.uv, face.rotation * 90,
                             face.tint.value_or(-1), element.rotation)});
        }
}

std::optional<StackCost> icon_model_cost(const IconModel& model, TextureLookup textures) {
    StackCost cost;
    if (!model.generated) {
        for_each_drawn_icon_face(model,
                                 [&](const DrawnIconFace& face) { cost += quad_cost(face.quad); });
        return cost;
    }
    const GeneratedLayers layers = icon_layers(model);
    std::array<std::shared_ptr<const TextureImage>, gui::generated_layer_names.size()> images;
    std::array<const TextureImage*, gui::generated_layer_names.size()> drawn{};
    bool decoding = false;
    for (std::size_t layer = 0; layer < layers.count; ++layer) {
        images[layer] = textures(layers.textures[layer], &decoding);
        drawn[layer] = images[layer].get();
    }
    if (decoding) return std::nullopt;
    for_each_generated_face(
        std::span(drawn.data(), layers.count),
        [&](std::size_t, const std::array<ModelVertex, 4>& quad) { cost += quad_cost(quad); });
    return cost;
}

std::optional<IconModel> load_gui_item_model(std::string_view id,
                                             const resources::ResourceReader& reader,
                                             ModelRefusals* refusals) {
    ModelRefusals quiet([](std::string_view) {});
    ModelRefusals& used_refusals = refusals != nullptr ? *refusals : quiet;
    // The chain's files as read, the requested model first; a file that
    // is JSON but no object adds nothing and ends the chain.
    std::vector<IconFile> chain;
    std::string current(id);
    bool generated = false;
    for (std::size_t files = 0; files < max_chain_lookups; ++files) {
        const std::string_view rest = strip_minecraft_prefix(current);
        if (is_generated_model(rest)) {
            generated = true;
            break;
        }
        if (rest.starts_with("builtin/")) break;
        const std::string path = gui::asset_path(current, "models", ".json");
        auto bytes = read_model_file(reader, path, used_refusals);
        if (!bytes || !*bytes) {
            // As its warning says, the item is drawn as the missing model.
            if (bytes && used_refusals.without_copy(path)) return missing_icon_model();
            return std::nullopt;
        }
        auto value = json::parse(
            std::string_view(reinterpret_cast<const char*>((*bytes)->data()), (*bytes)->size()));
        if (!value) return std::nullopt;
        auto file = resources::read_icon_model(*value);
        if (!file) break;
        std::optional<std::string> next = std::move(file->parent);
        chain.push_back(std::move(*file));
        if (!next) break;
        current = std::move(*next);
    }

    IconModel model;
    model.generated = generated;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const auto& [name, texture] : it->textures)
            model.textures.insert_or_assign(name, texture.text);
        if (it->elements) {
            model.elements.clear();
            for (const IconFileElement& element : *it->elements)
                model.elements.push_back(icon_element(element));
            model.generated = false;
        }
        if (const auto gui = it->display.find("gui"); gui != it->display.end())
            model.display = read_gui_display(gui->second);
        if (it->gui_light)
            model.gui_light = *it->gui_light == "front" ? GuiLight::Front : GuiLight::Side;
    }
    if (model.generated) model.elements = generated_layer_elements(model);
    return model;
}

}  // namespace client::items
