#include "client/items/icon_model.hpp"

#include "client/gui/asset.hpp"
#include "client/items/icon_tree.hpp"
#include "client/render/face_bake.hpp"
#include "client/resources/blockstate.hpp"
#include "platform/json/reader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace client::items {

namespace json = platform::json;

namespace {

// A number from a pack as a float, held to the float range.
float saturating_f32(double d) {
    constexpr double most = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(d, -most, most));
}

// A non-negative integer, held to the 32-bit range.
std::optional<std::int32_t> non_negative_tint(const json::Value* value) {
    const json::Number* n = value ? value->if_number() : nullptr;
    if (n == nullptr || n->kind() != json::Number::Kind::Unsigned) return std::nullopt;
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(n->unsigned_value(), std::numeric_limits<std::int32_t>::max()));
}

std::optional<float> number_of(const json::Value* value) {
    if (value == nullptr) return std::nullopt;
    const auto d = value->as_double();
    if (!d) return std::nullopt;
    return saturating_f32(*d);
}

std::optional<gui::FaceDirection> direction_of(std::string_view name) {
    constexpr std::array<std::string_view, 6> names{"down", "up", "north", "south", "west", "east"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<gui::FaceDirection>(i);
    return std::nullopt;
}

std::optional<render::ElementRotation> read_rotation(const json::Value& element) {
    const json::Value* rotation = element.find("rotation");
    if (rotation == nullptr) return std::nullopt;
    render::ElementRotationSpec spec;
    if (const auto origin = read_vec3_member(*rotation, "origin"))
        spec.origin = render::Float3{(*origin)[0], (*origin)[1], (*origin)[2]};
    const json::Value* axis = rotation->find("axis");
    if (axis != nullptr && axis->is_string()) spec.axis = *axis->if_string();
    spec.angle = number_of(rotation->find("angle"));
    const auto angle = [&](std::string_view key) {
        return number_of(rotation->find(key)).value_or(0.0f);
    };
    spec.angles = {angle("x"), angle("y"), angle("z")};
    const json::Value* rescale = rotation->find("rescale");
    spec.rescale = rescale != nullptr && rescale->if_bool() != nullptr && *rescale->if_bool();
    return render::element_rotation(spec, render::icon_rotation_rules);
}

IconDisplay read_gui_display(const json::Value& gui) {
    IconDisplay d;
    d.present = true;
    if (!gui.is_object()) return d;
    if (const auto r = read_vec3_member(gui, "rotation")) d.rotation = *r;
    if (const auto t = read_vec3_member(gui, "translation"))
        for (std::size_t i = 0; i < 3; ++i)
            d.translation[i] = std::clamp((*t)[i] / 16, -5.0f, 5.0f);
    if (const auto s = read_vec3_member(gui, "scale"))
        for (std::size_t i = 0; i < 3; ++i) d.scale[i] = std::clamp((*s)[i], -4.0f, 4.0f);
    return d;
}

}  // namespace

std::optional<gui::Vec3> read_vec3_member(const json::Value& value, std::string_view name) {
    const json::Value* member = value.find(name);
    const json::Array* a = member ? member->if_array() : nullptr;
    if (a == nullptr || a->size() != 3) return std::nullopt;
    gui::Vec3 out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto n = number_of(&(*a)[i]);
        if (!n) return std::nullopt;
        out[i] = *n;
    }
    return out;
}

std::optional<IconFace> read_face_json(std::string_view name, const json::Value& value,
                                       const gui::Vec3& from, const gui::Vec3& to) {
    const auto direction = direction_of(name);
    if (!direction || !value.is_object()) return std::nullopt;
    IconFace face;
    face.direction = *direction;
    const json::Array* uv = value.find("uv") ? value.find("uv")->if_array() : nullptr;
    if (uv != nullptr && uv->size() >= 4 &&
        std::all_of(uv->begin(), uv->begin() + 4,
                    [](const json::Value& v) { return v.is_number(); })) {
        for (std::size_t i = 0; i < 4; ++i) face.uv[i] = *number_of(&(*uv)[i]);
    } else {
        face.uv = render::face_uv_rect({from[0], from[1], from[2]}, {to[0], to[1], to[2]},
                                       static_cast<std::uint8_t>(*direction));
    }
    if (const json::Value* r = value.find("rotation"); r && r->if_number()) {
        const json::Number& n = *r->if_number();
        if (const auto i = n.as_i64(); i && n.is_integer())
            face.rotation = resources::quarter_turns_down(*i);
    }
    const json::Value* texture = value.find("texture");
    if (texture == nullptr || !texture->is_string()) return std::nullopt;
    face.texture = *texture->if_string();
    if (const auto tint = non_negative_tint(value.find("tintindex"))) face.tint = *tint;
    return face;
}

std::vector<IconFace> read_face_map(const json::Object& faces, const gui::Vec3& from,
                                    const gui::Vec3& to) {
    std::vector<IconFace> out;
    for (const json::Member& m : faces)
        if (auto face = read_face_json(m.key, m.value, from, to)) out.push_back(std::move(*face));
    return out;
}

std::optional<IconElement> read_element_json(const json::Value& value) {
    const auto from = read_vec3_member(value, "from");
    const auto to = read_vec3_member(value, "to");
    if (!from || !to) return std::nullopt;
    const json::Value* faces = value.find("faces");
    if (faces == nullptr || !faces->is_object()) return std::nullopt;
    IconElement element;
    element.from = *from;
    element.to = *to;
    element.faces = read_face_map(*faces->if_object(), *from, *to);
    std::stable_sort(
        element.faces.begin(), element.faces.end(),
        [](const IconFace& a, const IconFace& b) { return a.direction < b.direction; });
    element.rotation = read_rotation(value);
    return element;
}

std::vector<IconElement> read_element_list(const json::Array& elements) {
    std::vector<IconElement> out;
    for (const json::Value& v : elements)
        if (auto element = read_element_json(v)) out.push_back(std::move(*element));
    return out;
}

std::vector<IconElement> generated_layer_elements(
    const std::unordered_map<std::string, std::string>& textures) {
    std::vector<IconElement> out;
    std::uint32_t layer = 0;
    const auto has = [&](std::string_view name) { return textures.contains(std::string(name)); };
    while (auto element = gui::generated_layer_element(has, layer))
        out.push_back(std::move(*element));
    return out;
}

std::optional<IconModel> load_gui_item_model(std::string_view id,
                                             const resources::ResourceSource& reader) {
    std::vector<json::Value> chain;
    std::string current(id);
    bool generated = false;
    for (;;) {
        const std::string_view rest = strip_minecraft_prefix(current);
        if (rest == "builtin/generated") {
            generated = true;
            break;
        }
        if (rest.starts_with("builtin/")) break;
        if (chain.size() == max_icon_chain) return std::nullopt;
        auto bytes = reader.read(gui::asset_path(current, "models", ".json"));
        if (!bytes || !*bytes) return std::nullopt;
        auto value = json::parse(
            std::string_view(reinterpret_cast<const char*>((*bytes)->data()), (*bytes)->size()));
        if (!value) return std::nullopt;
        const json::Value* parent = value->find("parent");
        std::optional<std::string> next;
        if (parent != nullptr && parent->is_string()) next = *parent->if_string();
        chain.push_back(std::move(*value));
        if (!next) break;
        current = std::move(*next);
    }

    IconModel model;
    model.generated = generated;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const json::Object* object = it->if_object();
        if (object == nullptr) continue;
        if (const json::Value* textures = object->find("textures");
            textures && textures->is_object())
            for (const json::Member& m : *textures->if_object()) {
                if (const std::string* name = m.value.if_string()) {
                    model.textures.insert_or_assign(m.key, *name);
                } else if (const json::Value* sprite = m.value.find("sprite");
                           sprite != nullptr && sprite->is_string()) {
                    model.textures.insert_or_assign(m.key, *sprite->if_string());
                }
            }
        if (const json::Value* elements = object->find("elements");
            elements && elements->is_array()) {
            model.elements = read_element_list(*elements->if_array());
            model.generated = false;
        }
        if (const json::Value* display = object->find("display"); display && display->is_object())
            if (const json::Value* gui = display->find("gui"))
                model.display = read_gui_display(*gui);
        if (const json::Value* light = object->find("gui_light"); light && light->is_string())
            model.gui_light = *light->if_string() == "front" ? GuiLight::Front : GuiLight::Side;
    }
    if (model.generated) model.elements = generated_layer_elements(model.textures);
    return model;
}

}  // namespace client::items
