#pragma once
// Baked block-entity models: the part tree flattened into one vertex list,
// one index list and one pose record per part, ready for the entity
// renderer, which draws every part with its own matrix.

#include "client/render/block_entity_model.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace client::render {

// 4x4 matrix acting on column vectors, stored column by column; a * b
// applies b first.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    // Right-handed: a positive angle about Y turns +X towards -Z.
    static Mat4 rotation_x(float radians);
    static Mat4 rotation_y(float radians);
    static Mat4 rotation_z(float radians);

    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    Float3 transform_point(Float3 p) const;
    bool operator==(const Mat4&) const = default;
};
Mat4 operator*(const Mat4& a, const Mat4& b);

// One vertex of a baked model, 24 bytes: the position in blocks relative to
// its part's pivot (the part's matrix places it), the texture coordinate in
// 0..1 of the model's texture, and the part's index in `parts`.
struct BakedVertex {
    Float3 position;
    float u = 0, v = 0;
    std::uint32_t part = 0;
    bool operator==(const BakedVertex&) const = default;
};
// The entity renderer's vertex attributes: Float32x3, Float32x2, Uint32.
static_assert(sizeof(BakedVertex) == 24 && offsetof(BakedVertex, u) == 12 &&
              offsetof(BakedVertex, part) == 20);

struct BakedPart {
    std::string name;
    std::optional<std::uint32_t> parent;  // always an earlier part
    PartPose pose;                        // the default pose, offset in pixels
};

struct BakedBlockEntityModel {
    std::vector<BakedVertex> vertices;
    std::vector<std::uint32_t> indices;  // two counter-clockwise triangles per face
    std::vector<BakedPart> parts;        // parents before their children
};

using BlockEntityModelTable =
    std::unordered_map<BlockEntityModelKey, BakedBlockEntityModel, BlockEntityModelKeyHash>;

// Appends `part` and its subtree; the texture size is the model's, in texels.
void bake_model_part(BakedBlockEntityModel& baked, const ModelPart& part,
                     std::optional<std::uint32_t> parent, float texture_width,
                     float texture_height);

// Appends one matrix per part of `model`: its parent's matrix (or `root`)
// times T(offset / 16) * Rz * Ry * Rx * S of the part's pose. `poses` holds
// one pose per part in part order; parts beyond it keep their default pose.
void pose_part_matrices(const BakedBlockEntityModel& model, const Mat4& root,
                        std::span<const PartPose> poses, std::vector<Mat4>& out);

}  // namespace client::render
