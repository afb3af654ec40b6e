#include "client/render/baked_model.hpp"

#include <cmath>

namespace client::render {

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

namespace {
// A turn by `a` that carries axis p towards axis q.
Mat4 plane_rotation(std::size_t p, std::size_t q, float a) {
    Mat4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[p * 4 + p] = c;
    r.m[p * 4 + q] = s;
    r.m[q * 4 + p] = -s;
    r.m[q * 4 + q] = c;
    return r;
}
}  // namespace

Mat4 Mat4::rotation_x(float a) {
    return plane_rotation(1, 2, a);
}
Mat4 Mat4::rotation_y(float a) {
    return plane_rotation(2, 0, a);
}
Mat4 Mat4::rotation_z(float a) {
    return plane_rotation(0, 1, a);
}

Float3 Mat4::transform_point(Float3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, c);
            r.m[static_cast<std::size_t>(c * 4 + row)] = sum;
        }
    return r;
}

namespace {

struct Corner {
    std::uint8_t x, y, z;  // 0 the minimum, 1 the maximum of the grown box
    std::uint8_t u, v;     // 0 the low, 1 the high edge of the face's texture region
};

// Per face, in the mask's bit order (-Y, +Y, -X, -Z, +X, +Z): the corners
// counter-clockwise seen from outside, and where the face lies in the
// unfolded box. The unfolding puts the -Y and +Y faces side by side on top
// and the -X, -Z, +X, +Z faces in one row below them; texture v runs with
// +Y of the model.
constexpr Corner face_corners[6][4] = {
    {{1, 0, 1, 1, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}},
    {{1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}, {0, 1, 1, 0, 0}, {1, 1, 1, 1, 0}},
    {{0, 0, 0, 1, 0}, {0, 0, 1, 0, 0}, {0, 1, 1, 0, 1}, {0, 1, 0, 1, 1}},
    {{1, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}},
    {{1, 0, 1, 1, 0}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, {1, 1, 1, 1, 1}},
    {{0, 0, 1, 1, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 1}, {0, 1, 1, 1, 1}},
};

struct Region {
    float u, v, width, height;
};

Region face_region(int face, const PartCube& c) {
    const float u = c.texture_u, v = c.texture_v;
    const float dx = c.size.x, dy = c.size.y, dz = c.size.z;
    switch (face) {
        case 0:
            return {u + dz, v, dx, dz};
        case 1:
            return {u + dz + dx, v, dx, dz};
        case 2:
            return {u, v + dz, dz, dy};
        case 3:
            return {u + dz, v + dz, dx, dy};
        case 4:
            return {u + dz + dx, v + dz, dz, dy};
        default:
            return {u + dz + dx + dz, v + dz, dx, dy};
    }
}

// A texture extent that cannot divide stays in texels rather than giving
// infinities.
float usable_extent(float texels) {
    return texels > 0 && std::isfinite(texels) ? texels : 1.0f;
}

void bake_cube(BakedBlockEntityModel& baked, const PartCube& c, std::uint32_t part,
               float texture_width, float texture_height) {
    constexpr float pixel = 1.0f / 16.0f;
    const Float3 lo{c.origin.x - c.grow.x, c.origin.y - c.grow.y, c.origin.z - c.grow.z};
    const Float3 hi{c.origin.x + c.size.x + c.grow.x, c.origin.y + c.size.y + c.grow.y,
                    c.origin.z + c.size.z + c.grow.z};
    const float width = usable_extent(texture_width * c.texture_scale_u);
    const float height = usable_extent(texture_height * c.texture_scale_v);
    for (int face = 0; face < 6; ++face) {
        if ((c.visible_faces >> face & 1) == 0) continue;
        // A mirrored box swaps the texture regions of its -X and +X faces and
        // runs every face's texture the other way along u.
        const int source = c.mirror && (face == 2 || face == 4) ? 6 - face : face;
        const Region r = face_region(source, c);
        const auto first = static_cast<std::uint32_t>(baked.vertices.size());
        for (const Corner& k : face_corners[face]) {
            const std::uint8_t su = c.mirror ? static_cast<std::uint8_t>(1 - k.u) : k.u;
            BakedVertex vertex;
            vertex.position = {(k.x ? hi.x : lo.x) * pixel, (k.y ? hi.y : lo.y) * pixel,
                               (k.z ? hi.z : lo.z) * pixel};
            vertex.u = (r.u + (su ? r.width : 0.0f)) / width;
            vertex.v = (r.v + (k.v ? r.height : 0.0f)) / height;
            vertex.part = part;
            baked.vertices.push_back(vertex);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) baked.indices.push_back(first + i);
    }
}

}  // namespace

void bake_model_part(BakedBlockEntityModel& baked, const ModelPart& part,
                     std::optional<std::uint32_t> parent, float texture_width,
                     float texture_height) {
    const auto index = static_cast<std::uint32_t>(baked.parts.size());
    baked.parts.push_back(BakedPart{part.name, parent, part.pose});
    for (const auto& cube : part.cubes)
        bake_cube(baked, cube, index, texture_width, texture_height);
    for (const auto& child : part.children)
        bake_model_part(baked, child, index, texture_width, texture_height);
}

void pose_part_matrices(const BakedBlockEntityModel& model, const Mat4& root,
                        std::span<const PartPose> poses, std::vector<Mat4>& out) {
    const std::size_t base = out.size();
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        const auto& part = model.parts[i];
        const PartPose& p = i < poses.size() ? poses[i] : part.pose;
        const Mat4 local = Mat4::translation(p.offset.x / 16, p.offset.y / 16, p.offset.z / 16) *
                           Mat4::rotation_z(p.rotation.z) * Mat4::rotation_y(p.rotation.y) *
                           Mat4::rotation_x(p.rotation.x) *
                           Mat4::scaling(p.scale.x, p.scale.y, p.scale.z);
        const bool has_parent = part.parent && *part.parent < i;
        const Mat4& parent = has_parent ? out[base + *part.parent] : root;
        out.push_back(parent * local);
    }
}

}  // namespace client::render
