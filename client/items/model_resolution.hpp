#pragma once
// A model merged with its parent chain: which model supplies the elements,
// the display transform of each context (clamped), every texture variable
// with its '#' references followed, and whether the chain ends in the
// built-in generated item model. Pure functions of the model table.
//
// This differs from the block models' resolver (render/blocks/model_resolver.hpp):
// an unresolved texture is the empty id rather than the missing sprite, and
// display transforms and the generated model take part; both cut their
// chains at the same lengths (resources/model_file.hpp).

#include "client/items/model_file.hpp"
#include "client/render/math.hpp"
#include "client/resources/model_refusals.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/base/text_hash.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace client::items {

using render::Float3;
using render::Mat4;

// Model id (normalised) to the model as read, its parent normalised.
using ModelTable = platform::TextMap<RawModel>;
using TextureIds = platform::TextMap<std::string>;

inline constexpr std::size_t display_slots = 9;
inline constexpr std::array<std::string_view, display_slots> display_slot_names{
    "thirdperson_lefthand",
    "thirdperson_righthand",
    "firstperson_lefthand",
    "firstperson_righthand",
    "head",
    "gui",
    "ground",
    "fixed",
    "on_shelf"};

// A parent chain is cut after this many files on every road.
inline constexpr std::size_t max_chain_lookups = resources::max_model_parents;

// The texture a face names, on every item road: after one leading '#', the
// name of a texture variable stands for what `variable` resolves it to
// (resources::follow_texture_references); a name written without '#' that is
// no variable is the texture id itself.
// None, or an empty id, when the face draws nothing.
std::optional<std::string_view> face_texture(
    std::string_view written,
    platform::FunctionRef<std::optional<std::string_view>(std::string_view name)> variable);

struct DisplayTransform {
    Float3 rotation;     // degrees about x, y, z
    Float3 translation;  // blocks
    Float3 scale{1, 1, 1};
    bool operator==(const DisplayTransform&) const = default;
};

struct ResolvedModel {
    ResolvedModel();
    ResolvedModel(const ResolvedModel&);
    ResolvedModel(ResolvedModel&&) noexcept;
    ResolvedModel& operator=(const ResolvedModel&);
    ResolvedModel& operator=(ResolvedModel&&) noexcept;
    ~ResolvedModel();

    std::optional<std::string> elements_owner;
    std::optional<DisplayTransform> firstperson_right;
    std::optional<DisplayTransform> firstperson_left;
    std::array<std::optional<DisplayTransform>, display_slots> display;
    TextureIds textures;  // variable name to texture id; empty when unresolved
    bool generated = false;
};

struct DisplayEntry {
    bool present = false;
    Mat4 matrix;
    bool operator==(const DisplayEntry&) const = default;
};
using DisplaySet = std::array<DisplayEntry, display_slots>;

ResolvedModel resolve_model_chain(const ModelTable& table, std::string_view id);
// Whether the chain of `id` (normalised) breaks off at a model file that
// `refusals` refused for its elements with no copy within the budget: an
// item that reaches one draws the missing model.
bool reaches_refused_model(const ModelTable& table, std::string_view id,
                           const resources::ModelRefusals& refusals);
// Translation in sixteenths to blocks, held to -5..5; scale held to -4..4.
DisplayTransform clamp_transform(const RawTransform& raw);
// T(t) R S T(-0.5): the unit box centred, scaled, turned (about z, then y,
// then x) and moved. Mirrored for the left hand: y and z turns and the x
// translation negated.
Mat4 display_transform_matrix(const DisplayTransform& transform, bool mirrored);
DisplaySet display_set_from_transforms(const ResolvedModel& model, bool mirrored);
// The matrix used where a model has no transform: the move by -0.5 on each axis.
Mat4 default_display_matrix();

// "assets/{namespace}/models/{path}.json", "assets/{namespace}/textures/{path}.png".
std::string model_file_path(std::string_view id);
std::string texture_file_path(std::string_view id);

}  // namespace client::items
