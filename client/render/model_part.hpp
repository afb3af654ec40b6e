#pragma once
// Box models: trees of named parts, each with a pose and boxes textured by
// the box unwrap of an entity texture; their bake into one indexed triangle
// list with one pose entry per part; and the part matrices for drawing.
// Positions are model pixels (16 a block), rotations radians.

#include "client/render/math.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace client::render {

struct PartPose {
    float x = 0, y = 0, z = 0;
    float x_rotation = 0, y_rotation = 0, z_rotation = 0;
    float x_scale = 1, y_scale = 1, z_scale = 1;
    bool operator==(const PartPose&) const = default;
};

// Face bits of `ModelCube::faces`, in the order the cube's faces are baked.
enum CubeFace : std::uint8_t {
    face_down = 1 << 0,
    face_up = 1 << 1,
    face_west = 1 << 2,
    face_north = 1 << 3,
    face_east = 1 << 4,
    face_south = 1 << 5,
};
inline constexpr std::uint8_t all_faces = 0x3F;

struct ModelCube {
    float texture_u = 0, texture_v = 0;  // top-left of the unwrap, in texels
    float texture_scale_u = 1, texture_scale_v = 1;
    Float3 origin;  // minimum corner before inflation
    Float3 size;
    Float3 inflation;  // added on both sides; the unwrap keeps the plain size
    std::uint8_t faces = all_faces;
    bool mirror = false;
    bool operator==(const ModelCube&) const = default;
};

struct ModelPart {
    std::vector<ModelCube> cubes;
    std::vector<ModelPart> children;  // in insertion order
    std::string_view name;            // a literal of the model's builder
    PartPose pose;
};

struct ModelDefinition {
    ModelPart root;
    float texture_width = 64, texture_height = 64;  // texels
};

// The entity pipeline's vertex, 40 bytes.
struct PartVertex {
    Float3 position;  // blocks
    Float3 normal;
    float u = 0, v = 0;  // normalised by the model's texture size
    std::uint32_t pose_index = 0;
    std::uint32_t colour = 0xFFFFFFFF;
    bool operator==(const PartVertex&) const = default;
};
static_assert(sizeof(PartVertex) == 40 && offsetof(PartVertex, u) == 24 &&
              offsetof(PartVertex, pose_index) == 32);

struct BakedPose {
    bool has_parent = false;
    std::uint64_t parent = 0;  // into the same list
    std::string_view name;
    PartPose pose;
};

struct BakedPartModel {
    BakedPartModel();
    BakedPartModel(const BakedPartModel&);
    BakedPartModel(BakedPartModel&&) noexcept;
    BakedPartModel& operator=(const BakedPartModel&);
    BakedPartModel& operator=(BakedPartModel&&) noexcept;
    ~BakedPartModel();

    std::vector<PartVertex> vertices;
    std::vector<std::uint32_t> indices;  // six per face
    std::vector<BakedPose> poses;        // parents before children; 0 is the root
};

// Adds `part` under `parent`; a child of the same name takes the new cubes
// and pose, keeps its own children and appends the new part's. Returns the
// stored child.
ModelPart& put_model_part(ModelPart& parent, ModelPart part);

// Appends the part's pose entry and faces, then its children's.
void bake_model_part(BakedPartModel& baked, const ModelPart& part,
                     std::optional<std::uint64_t> parent, float texture_width,
                     float texture_height);

// T(offset / 16) * R(z, y, x: x applied first) * S.
Mat4 pose_matrix(const PartPose& pose);

// Appends one matrix per pose entry to `out`: its parent's (or `root`) times
// its own, the first entries posed by `overrides` instead of their defaults.
void pose_matrices(const BakedPartModel& baked, const Mat4& root,
                   std::span<const PartPose> overrides, std::vector<Mat4>& out);

}  // namespace client::render
