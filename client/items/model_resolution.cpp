/*
 * Flattens a model's parent chain into one ResolvedModel and turns its display transforms into
 * matrices. resolve_model_chain() walks from the model towards its ancestors, letting the nearest
 * value win, and follows texture references only once the whole chain is merged.
 * display_set_from_transforms() then builds a matrix for each slot that was found.
 * reaches_refused_model() walks the same parents to learn whether a chain breaks off at a refused
 * file.
 */
#include "client/items/model_resolution.hpp"

#include "client/gui/asset.hpp"
#include "client/items/ids.hpp"
#include "client/items/item_model_set.hpp"

#include <algorithm>

namespace client::items {

namespace {

constexpr float degrees_to_radians = 0.017453292f;

Float3 to_float3(const std::array<float, 3>& v) {
    return {v[0], v[1], v[2]};
}

const RawTransform* display_entry(const RawModel& model, std::string_view name) {
    const auto found = model.display.find(name);
    return found == model.display.end() ? nullptr : &found->second;
}

}  // namespace

// Translations are written in sixteenths of a block: 8 becomes 0.5, while 100 would be 6.25 and is
// held at 5. A scale of 6 is held at 4, and rotation stays in degrees without a limit.
DisplayTransform clamp_transform(const RawTransform& raw) {
    DisplayTransform t;
    t.rotation = to_float3(raw.rotation);
    const auto move = [](float v) { return std::clamp(v / 16.0f, -5.0f, 5.0f); };
    const auto size = [](float v) { return std::clamp(v, -4.0f, 4.0f); };
    t.translation = {move(raw.translation[0]), move(raw.translation[1]), move(raw.translation[2])};
    t.scale = {size(raw.scale[0]), size(raw.scale[1]), size(raw.scale[2])};
    return t;
}

ResolvedModel resolve_model_chain(const ModelTable& table, std::string_view id) {
    ResolvedModel out;
    // Names to reference strings as written, the nearest model's first.
    std::unordered_map<std::string_view, std::string_view, platform::TextHash, platform::TextEqual>
        merged;
    std::string_view current = id;
    // The lookup limit ends a chain whose parents form a loop; what was gathered until then is
    // kept.
    for (std::size_t lookups = 0; lookups < max_chain_lookups;) {
        // Elements found nearer to the start win: once a model has supplied them, a generated
        // ancestor no longer makes the result generated.
        if (!out.elements_owner && is_generated_model(current)) {
            out.generated = true;
            break;
        }
        const auto found = table.find(current);
        ++lookups;
        if (found == table.end()) break;
        const RawModel& model = found->second;
        if (!out.elements_owner && model.elements) out.elements_owner = std::string(current);
        for (std::size_t slot = 0; slot < display_slots; ++slot) {
            if (out.display[slot]) continue;
            const RawTransform* raw = display_entry(model, display_slot_names[slot]);
            // A left hand falls back to the right hand of the same model only.
            if (raw == nullptr && !model.display.empty() && (slot == 0 || slot == 2))
                raw = display_entry(model, display_slot_names[slot + 1]);
            if (raw != nullptr) out.display[slot] = clamp_transform(*raw);
        }
        for (const auto& [name, reference] : model.textures)
            merged.try_emplace(name, reference.text);
        if (!model.parent) break;
        current = *model.parent;
    }
    out.firstperson_right = out.display[3];
    out.firstperson_left = out.display[2];

    out.textures.reserve(merged.size());
    for (const auto& entry : merged) {
        const std::string_view name = entry.first;
        // Following references after the merge lets a parent's "#all" pick up the "all" that a
        // child defines. A name that leads nowhere stays in the result with an empty string.
        const auto r = resources::follow_texture_references(
            name, [&](std::string_view n) -> std::optional<resources::TextureValue> {
                const auto next = merged.find(n);
                if (next == merged.end()) return std::nullopt;
                return resources::TextureValue{next->second};
            });
        std::string resolved;
        if (r && !r->text.empty()) resolved = normalize_model_id(r->text);
        out.textures.emplace(std::string(name), std::move(resolved));
    }
    return out;
}

std::optional<std::string_view> face_texture(
    std::string_view written,
    platform::FunctionRef<std::optional<std::string_view>(std::string_view name)> variable) {
    const bool reference = written.starts_with('#');
    // A name without '#' is tried as a variable too, and only then taken as a texture itself.
    // "#side" without a variable "side" gives nothing.
    if (auto found = variable(reference ? written.substr(1) : written)) return found;
    if (reference) return std::nullopt;
    return written;
}

bool reaches_refused_model(const ModelTable& table, std::string_view id,
                           const resources::ModelRefusals& refusals) {
    std::string_view current = id;
    for (std::size_t lookups = 0; lookups < max_chain_lookups; ++lookups) {
        if (is_generated_model(current)) return false;
        const auto found = table.find(current);
        // Only an id the table lacks can answer true, and the refusals are asked by file path, not
        // by id. A chain that ends at a model without a parent, or runs out of lookups, answers
        // false.
        if (found == table.end()) return refusals.without_copy(model_file_path(current));
        if (!found->second.parent) return false;
        current = *found->second.parent;
    }
    return false;
}

Mat4 display_transform_matrix(const DisplayTransform& transform, bool mirrored) {
    Float3 rotation = transform.rotation;
    Float3 translation = transform.translation;
    // Mirroring across the x axis keeps the turn about x and reverses the other two: a rotation of
    // (0, 90, 25) becomes (0, -90, -25).
    if (mirrored) {
        rotation.y = -rotation.y;
        rotation.z = -rotation.z;
        translation.x = -translation.x;
    }
    const render::Quaternion q = render::axis_turn_x(rotation.x * degrees_to_radians) *
                                 render::axis_turn_y(rotation.y * degrees_to_radians) *
                                 render::axis_turn_z(rotation.z * degrees_to_radians);
    const Mat4 r = Mat4::rotation(q.x, q.y, q.z, q.w);
    const std::array<float, 3> scale{transform.scale.x, transform.scale.y, transform.scale.z};
    Mat4 m;
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t row = 0; row < 3; ++row) m.m[c * 4 + row] = scale[c] * r.m[c * 4 + row];
    const std::array<float, 3> t{translation.x, translation.y, translation.z};
    for (std::size_t row = 0; row < 3; ++row)
        m.m[12 + row] = t[row] - 0.5f * (m.m[row] + m.m[4 + row] + m.m[8 + row]);
    m.m[15] = 1;
    return m;
}

Mat4 default_display_matrix() {
    return Mat4::translation(-0.5f, -0.5f, -0.5f);
}

DisplaySet display_set_from_transforms(const ResolvedModel& model, bool mirrored) {
    DisplaySet set;
    for (std::size_t slot = 0; slot < display_slots; ++slot)
        if (model.display[slot])
            set[slot] = {true, display_transform_matrix(*model.display[slot], mirrored)};
    return set;
}

std::string model_file_path(std::string_view id) {
    return gui::asset_path(id, "models", ".json");
}

std::string texture_file_path(std::string_view id) {
    return gui::asset_path(id, "textures", ".png");
}

ResolvedModel::ResolvedModel() = default;
ResolvedModel::ResolvedModel(const ResolvedModel&) = default;
ResolvedModel::ResolvedModel(ResolvedModel&&) noexcept = default;
ResolvedModel& ResolvedModel::operator=(const ResolvedModel&) = default;
ResolvedModel& ResolvedModel::operator=(ResolvedModel&&) noexcept = default;
ResolvedModel::~ResolvedModel() = default;

}  // namespace client::items
