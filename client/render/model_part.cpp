/*
 * Turns trees of boxes into one vertex and index list and computes the matrices that pose them.
 * The bake walks the tree depth first and writes a part's pose entry before its children's;
 * pose_matrices relies on that order to work in one forward pass. Vertices carry the index of
 * their part's pose, so a part moves by a new matrix and needs no new bake.
 */
#include "client/render/model_part.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace client::render {

// The returned reference points into the parent's vector, so adding another child to the same
// parent may leave it dangling.
ModelPart& put_model_part(ModelPart& parent, ModelPart part) {
    const auto same = std::find_if(parent.children.begin(), parent.children.end(),
                                   [&](const ModelPart& c) { return c.name == part.name; });
    if (same == parent.children.end()) return parent.children.emplace_back(std::move(part));
    same->cubes = std::move(part.cubes);
    same->pose = part.pose;
    for (auto& child : part.children) same->children.push_back(std::move(child));
    return *same;
}

namespace {

void bake_cube(BakedPartModel& baked, const ModelCube& c, std::uint32_t pose_index,
               float texture_width, float texture_height) {
    float x0 = c.origin.x - c.inflation.x, x1 = c.origin.x + c.size.x + c.inflation.x;
    const float y0 = c.origin.y - c.inflation.y, y1 = c.origin.y + c.size.y + c.inflation.y;
    const float z0 = c.origin.z - c.inflation.z, z1 = c.origin.z + c.size.z + c.inflation.z;
    // With the ends swapped the same corner table below yields the box mirrored in x.
    if (c.mirror) std::swap(x0, x1);

    const float u = c.texture_u, v = c.texture_v;
    const float dx = c.size.x, dy = c.size.y, dz = c.size.z;
    // The sides lie in one row, west, north, east, south, under the down and up faces. For a box
    // of 8 x 12 x 4 at (0, 0) the columns are 0, 4, 12, 20, 16, 24 and the rows 0, 4, 16.
    const float ua = u, ub = u + dz, uc = u + dz + dx, ud = u + dz + dx + dx, ue = u + dz + dx + dz,
                uf = u + dz + dx + dz + dx;
    const float va = v, vb = v + dz, vc = v + dz + dy;

    struct Face {
        Float3 normal;
        std::array<Float3, 4> corners;
        float u0, v0, u1, v1;
    };
    // The order must match the bits of CubeFace, since the loop tests bit f for entry f.
    const Face faces[6] = {
        {{0, -1, 0}, {{{x1, y0, z1}, {x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}}}, ub, va, uc, vb},
        {{0, 1, 0}, {{{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}}, uc, vb, ud, va},
        {{-1, 0, 0}, {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}}, ua, vb, ub, vc},
        {{0, 0, -1}, {{{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}}, ub, vb, uc, vc},
        {{1, 0, 0}, {{{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}}, uc, vb, ue, vc},
        {{0, 0, 1}, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}}, ue, vb, uf, vc},
    };
    const float width = texture_width * c.texture_scale_u;
    const float height = texture_height * c.texture_scale_v;
    for (int f = 0; f < 6; ++f) {
        if ((c.faces >> f & 1) == 0) continue;
        const Face& face = faces[f];
        std::array<std::array<float, 2>, 4> uvs{
            {{face.u1, face.v0}, {face.u0, face.v0}, {face.u0, face.v1}, {face.u1, face.v1}}};
        std::array<Float3, 4> corners = face.corners;
        Float3 normal = face.normal;
        if (c.mirror) {
            // The swapped x reversed the winding; reversing the corners restores it, and the
            // second coordinate table follows so that each corner keeps its texel.
            std::reverse(corners.begin(), corners.end());
            uvs = {
                {{face.u1, face.v1}, {face.u0, face.v1}, {face.u0, face.v0}, {face.u1, face.v0}}};
            normal.x = -normal.x;
        }
        const auto first = static_cast<std::uint32_t>(baked.vertices.size());
        for (std::size_t i = 0; i < 4; ++i) {
            PartVertex vertex;
            vertex.position = {corners[i].x / 16, corners[i].y / 16, corners[i].z / 16};
            vertex.normal = normal;
            vertex.u = uvs[i][0] / width;
            vertex.v = uvs[i][1] / height;
            vertex.pose_index = pose_index;
            baked.vertices.push_back(vertex);
        }
        for (const std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) baked.indices.push_back(first + i);
    }
}

}  // namespace

void bake_model_part(BakedPartModel& baked, const ModelPart& part,
                     std::optional<std::uint64_t> parent, float texture_width,
                     float texture_height) {
    // Taken before the push, this is the part's own place in the list and the parent index its
    // children get.
    const auto index = static_cast<std::uint32_t>(baked.poses.size());
    baked.poses.push_back(BakedPose{parent.has_value(), parent.value_or(0), part.name, part.pose});
    for (const auto& cube : part.cubes)
        bake_cube(baked, cube, index, texture_width, texture_height);
    for (const auto& child : part.children)
        bake_model_part(baked, child, index, texture_width, texture_height);
}

Mat4 pose_matrix(const PartPose& p) {
    Mat4 m = Mat4::translation(p.x / 16, p.y / 16, p.z / 16);
    // Written as equalities so that a NaN counts as a turn or a scale.
    if (!(p.x_rotation == 0 && p.y_rotation == 0 && p.z_rotation == 0)) {
        const Quaternion q =
            axis_turn_z(p.z_rotation) * axis_turn_y(p.y_rotation) * axis_turn_x(p.x_rotation);
        m = m * Mat4::rotation(q.x, q.y, q.z, q.w);
    }
    if (!(p.x_scale == 1 && p.y_scale == 1 && p.z_scale == 1))
        m = m * Mat4::scaling(p.x_scale, p.y_scale, p.z_scale);
    return m;
}

void pose_matrices(const BakedPartModel& baked, const Mat4& root,
                   std::span<const PartPose> overrides, std::vector<Mat4>& out) {
    // `out` may already hold other models' matrices, while parent indices count from this model's
    // first.
    const std::size_t base = out.size();
    out.reserve(base + baked.poses.size());
    for (std::size_t i = 0; i < baked.poses.size(); ++i) {
        const BakedPose& entry = baked.poses[i];
        // An override replaces the whole pose and is not added to the default.
        const Mat4 local = pose_matrix(i < overrides.size() ? overrides[i] : entry.pose);
        // An index not below i would read a matrix not yet written, so such an entry hangs from
        // the root.
        const Mat4 parent = entry.has_parent && entry.parent < i ? out[base + entry.parent] : root;
        out.push_back(parent * local);
    }
}

BakedPartModel::BakedPartModel() = default;
BakedPartModel::BakedPartModel(const BakedPartModel&) = default;
BakedPartModel::BakedPartModel(BakedPartModel&&) noexcept = default;
BakedPartModel& BakedPartModel::operator=(const BakedPartModel&) = default;
BakedPartModel& BakedPartModel::operator=(BakedPartModel&&) noexcept = default;
BakedPartModel::~BakedPartModel() = default;

}  // namespace client::render
