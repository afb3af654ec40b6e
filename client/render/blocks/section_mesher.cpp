#include "client/render/blocks/section_mesher.hpp"

#include <algorithm>
#include <cmath>

namespace client::render {

namespace {

constexpr std::size_t side = SectionMesher::grid_side;
constexpr std::size_t layer_stride = side * side;
// The grid offset of the neighbour in each direction.
constexpr std::array<std::ptrdiff_t, 6> neighbour_offset{-static_cast<std::ptrdiff_t>(layer_stride),
                                                         static_cast<std::ptrdiff_t>(layer_stride),
                                                         -static_cast<std::ptrdiff_t>(side),
                                                         static_cast<std::ptrdiff_t>(side),
                                                         -1,
                                                         1};

constexpr std::size_t cell(std::size_t x, std::size_t y, std::size_t z) {
    return y * layer_stride + z * side + x;
}

constexpr auto water = static_cast<std::uint8_t>(FluidKind::Water);
constexpr auto no_fluid = static_cast<std::uint8_t>(FluidKind::None);

// The faces of the fluid box (0, 0, 0) to (1, h, 1); a corner's y is 0 or
// 1 for h.
struct FluidCorner {
    std::uint8_t x, top, z;
};
constexpr std::array<std::array<FluidCorner, 4>, 6> fluid_faces{{
    {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
    {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
    {{{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}}},
    {{{0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}},
    {{{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}},
    {{{1, 1, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}}},
}};

std::uint32_t shaded(const std::array<std::uint8_t, 3>& tint, float shade) {
    std::uint32_t word = 0xFF000000u;
    for (std::size_t i = 0; i < 3; ++i) {
        const float v = std::round(shade * static_cast<float>(tint[i]));
        word |= static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)) << (8 * i);
    }
    return word;
}

std::size_t layer_of(std::uint8_t layer) {
    return std::min<std::size_t>(layer, layer_count - 1);
}

constexpr std::size_t translucent_run = bucketed_layers * face_buckets;

float along(const Float3& p, std::size_t axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// Every quad the state may draw, in every option, is culled by the
// neighbour on its side.
bool all_quads_cullable(const BakedBlockModels& tables, const BlockRenderInfo& info) {
    const auto culled = [&](std::uint32_t first, std::uint32_t count) {
        if (std::uint64_t{first} + count > tables.quads.size()) return true;
        for (std::uint32_t i = first; i < first + count; ++i)
            if (tables.quads[i].cull >= 6) return false;
        return true;
    };
    if (info.variant_count > 0 &&
        std::uint64_t{info.first_variant} + info.variant_count <= tables.variants.size()) {
        for (std::uint32_t v = info.first_variant; v < info.first_variant + info.variant_count; ++v)
            if (!culled(tables.variants[v].first_quad, tables.variants[v].quad_count)) return false;
    }
    return culled(info.first_quad, info.quad_count);
}

// Puts a bucket's quads nearest the eye first for an eye beyond the
// section on the side they face, so that the depth test spares the
// fragments they hide. Quads on one plane keep their order: coplanar faces
// of one block (an overlay on its base) still draw in model order.
void order_front_to_back(std::vector<SectionVertex>& run, std::size_t bucket,
                         std::vector<std::pair<float, std::uint32_t>>& keys,
                         std::vector<SectionVertex>& ordered) {
    constexpr std::array<std::size_t, 3> coordinate{1, 2, 0};  // y, z, x
    const std::size_t axis = coordinate[bucket / 2];
    const bool positive = bucket % 2 == 1;
    const auto quads = static_cast<std::uint32_t>(run.size() / 4);
    if (quads < 2) return;
    keys.clear();
    for (std::uint32_t q = 0; q < quads; ++q) {
        const float plane = run[std::size_t{q} * 4].position[axis];
        keys.emplace_back(positive ? -plane : plane, q);
    }
    std::sort(keys.begin(), keys.end());
    ordered.clear();
    for (const auto& key : keys)
        ordered.insert(ordered.end(), run.begin() + std::ptrdiff_t{key.second} * 4,
                       run.begin() + std::ptrdiff_t{key.second} * 4 + 4);
    run.swap(ordered);
}

}  // namespace

std::size_t facing_bucket(const std::array<Float3, 4>& c) {
    // The direction towards each axis's positive side: east, up, south.
    constexpr std::array<std::size_t, 3> positive{5, 1, 3};
    for (std::size_t a = 0; a < 3; ++a) {
        const float plane = along(c[0], a);
        if (along(c[1], a) != plane || along(c[2], a) != plane || along(c[3], a) != plane) continue;
        // A face beyond its cell could lie outside the section, where the
        // section's bounds say nothing about which side the eye is on.
        if (!(plane >= 0.0f && plane <= 1.0f)) return any_facing;
        const std::size_t u = (a + 1) % 3, v = (a + 2) % 3;
        // The axis's component of (p1 - o) x (p2 - o): positive when the
        // triangle shows its front to the axis's positive side.
        const auto normal = [&](const Float3& o, const Float3& p1, const Float3& p2) {
            return (along(p1, u) - along(o, u)) * (along(p2, v) - along(o, v)) -
                   (along(p1, v) - along(o, v)) * (along(p2, u) - along(o, u));
        };
        const float n1 = normal(c[0], c[1], c[2]), n2 = normal(c[2], c[3], c[0]);
        if (n1 >= 0 && n2 >= 0 && (n1 > 0 || n2 > 0)) return positive[a];
        if (n1 <= 0 && n2 <= 0 && (n1 < 0 || n2 < 0)) return positive[a] - 1;
        return any_facing;
    }
    return any_facing;
}

bool draws_nothing(const BlockRenderInfo& info) {
    return info.entity_model != 0 ||
           (info.quad_count == 0 && info.variant_count == 0 && info.fluid == no_fluid);
}

SectionMesher::SectionMesher()
    : grid_(grid_size, unset), full_faces_(grid_size, 0), seen_(SectionBlocks::volume, 0) {
    stack_.reserve(SectionBlocks::volume);
}

std::vector<SectionVertex>& SectionMesher::run_for(std::uint8_t layer,
                                                   const std::array<Float3, 4>& corners) {
    const std::size_t l = layer_of(layer);
    if (l >= bucketed_layers) return runs_[translucent_run];
    return runs_[l * face_buckets + facing_bucket(corners)];
}

FaceGraph SectionMesher::face_graph() {
    const auto opaque = [&](std::size_t x, std::size_t y, std::size_t z) {
        return full_faces_[cell(x + 1, y + 1, z + 1)] == 0x3F;
    };
    std::fill(seen_.begin(), seen_.end(), std::uint8_t{0});
    FaceGraph graph = closed_faces;
    // Only what reaches the border joins faces: each flood starts there.
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t z = 0; z < 16; ++z)
            for (std::size_t x = 0; x < 16; ++x) {
                const bool border = x == 0 || x == 15 || y == 0 || y == 15 || z == 0 || z == 15;
                if (!border) {
                    x = 14;
                    continue;
                }
                const std::size_t start = y * 256 + z * 16 + x;
                if (seen_[start] != 0 || opaque(x, y, z)) continue;
                std::uint8_t faces = 0;
                seen_[start] = 1;
                stack_.push_back(static_cast<std::uint16_t>(start));
                while (!stack_.empty()) {
                    const std::size_t i = stack_.back();
                    stack_.pop_back();
                    const std::size_t bx = i & 15, bz = i >> 4 & 15, by = i >> 8;
                    faces |= static_cast<std::uint8_t>(
                        (by == 0 ? 1u : 0u) | (by == 15 ? 2u : 0u) | (bz == 0 ? 4u : 0u) |
                        (bz == 15 ? 8u : 0u) | (bx == 0 ? 16u : 0u) | (bx == 15 ? 32u : 0u));
                    const auto visit = [&](bool inside, std::size_t n) {
                        if (!inside || seen_[n] != 0) return;
                        if (opaque(n & 15, n >> 8, n >> 4 & 15)) return;
                        seen_[n] = 1;
                        stack_.push_back(static_cast<std::uint16_t>(n));
                    };
                    visit(by > 0, i - 256);
                    visit(by < 15, i + 256);
                    visit(bz > 0, i - 16);
                    visit(bz < 15, i + 16);
                    visit(bx > 0, i - 1);
                    visit(bx < 15, i + 1);
                }
                for (std::size_t f = 0; f < 6; ++f)
                    if ((faces >> f & 1) != 0) graph.exits[f] |= faces;
            }
    return graph;
}

void SectionMesher::fill_grid(const BakedBlockModels& tables, const MeshJob& job) {
    std::fill(grid_.begin(), grid_.end(), unset);
    const SectionBlocks& centre = *job.blocks;
    if (centre.is_uniform()) {
        const std::uint32_t s = centre.uniform_state();
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned z = 0; z < 16; ++z)
                std::fill_n(grid_.begin() + static_cast<std::ptrdiff_t>(cell(1, y + 1, z + 1)), 16,
                            s);
    } else {
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned z = 0; z < 16; ++z)
                centre.read_row(y, z, grid_.data() + cell(1, y + 1, z + 1));
    }

    // Only the 16 x 16 inner part of each border face: edges and corners
    // are never read.
    const auto& n = job.neighbours;
    for (unsigned a = 0; a < 16; ++a) {
        if (n[0]) n[0]->read_row(15, a, grid_.data() + cell(1, 0, a + 1));
        if (n[1]) n[1]->read_row(0, a, grid_.data() + cell(1, 17, a + 1));
        if (n[2]) n[2]->read_row(a, 15, grid_.data() + cell(1, a + 1, 0));
        if (n[3]) n[3]->read_row(a, 0, grid_.data() + cell(1, a + 1, 17));
        for (unsigned b = 0; b < 16; ++b) {
            if (n[4]) grid_[cell(0, a + 1, b + 1)] = n[4]->at(15, a, b);
            if (n[5]) grid_[cell(17, a + 1, b + 1)] = n[5]->at(0, a, b);
        }
    }
    // Runs of one state are common: its record is looked up once a run.
    std::uint32_t last = unset;
    std::uint8_t mask = 0;
    for (std::size_t i = 0; i < grid_size; ++i) {
        if (grid_[i] != last) {
            last = grid_[i];
            mask = tables.info(last).full_faces;
        }
        full_faces_[i] = mask;
    }
}

void SectionMesher::emit_fluid(const BakedBlockModels& tables, const BlockRenderInfo& info,
                               std::size_t at, float x, float y, float z) {
    const std::uint8_t kind = info.fluid;
    const FluidSprite& sprite = kind == water ? tables.water : tables.lava;
    const std::size_t layer = layer_of(sprite.layer);
    float h = info.fluid_height;
    if (tables.info(grid_[at + layer_stride]).fluid == kind) h = 1.0f;
    const SpriteRect& r = sprite.rect;
    // Sides of a lower surface show the top of the texture, cropped.
    const float v_top = r.v0 + (1 - h) * (r.v1 - r.v0);

    for (std::uint8_t d = 0; d < 6; ++d) {
        const BlockRenderInfo& next = tables.info(
            grid_[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + neighbour_offset[d])]);
        float shade = face_shades[d];
        float v = d < 2 ? r.v0 : v_top;
        if ((next.full_faces >> (d ^ 1) & 1) != 0 || (info.full_faces >> d & 1) != 0) {
            // A surface below the top of its cell still shows under a
            // covering block.
            if (d != 1 || h >= 1.0f || next.fluid == kind) continue;
            shade = 1.0f;
            v = r.v0;
        } else if (next.fluid == kind) {
            continue;
        }
        const std::size_t quads = kind == water && d == 1 ? 2 : 1;
        if (room_ < quads) {
            cut_ = true;
            continue;
        }
        room_ -= quads;
        const std::uint32_t colour = shaded(sprite.tint, shade);
        const std::array<std::array<float, 2>, 4> uv{
            {{r.u0, v}, {r.u0, r.v1}, {r.u1, r.v1}, {r.u1, v}}};
        // Every fluid face lies on its cell's bounds or its surface: it
        // faces its own direction.
        std::vector<SectionVertex>& out =
            runs_[layer < bucketed_layers ? layer * face_buckets + d : translucent_run];
        const std::size_t first = out.size();
        for (std::size_t i = 0; i < 4; ++i) {
            const FluidCorner c = fluid_faces[d][i];
            out.push_back({{x + c.x, y + (c.top != 0 ? h : 0.0f), z + c.z}, uv[i], colour});
        }
        // Water's surface is seen from below as well.
        if (kind == water && d == 1)
            for (std::size_t i = 4; i-- > 0;) out.push_back(out[first + i]);
    }
}

void SectionMesher::emit_blocks(const BakedBlockModels& tables, const MeshJob& job, bool flat) {
    for (auto& list : runs_) list.clear();
    room_ = max_section_quads;
    cut_ = false;
    // Runs of one state are common: its record, its quads without weighted
    // options, and whether every quad of every option can be culled are
    // found once a run.
    const std::uint32_t* grid = grid_.data();
    const std::uint8_t* covered = full_faces_.data();
    std::uint32_t last = unset;
    const BlockRenderInfo* info = &tables.info(unset);
    std::span<const BakedQuad> fixed_quads;
    bool all_cullable = false;
    bool flattened = false;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned z = 0; z < 16; ++z)
            for (unsigned x = 0; x < 16; ++x) {
                const std::size_t at = cell(x + 1, y + 1, z + 1);
                if (grid[at] != last) {
                    last = grid[at];
                    info = &tables.info(last);
                    flattened = flat && info->flat_quad != no_flat_quad &&
                                std::uint64_t{info->flat_quad} + 6 <= tables.quads.size();
                    fixed_quads = flattened ? std::span(tables.quads).subspan(info->flat_quad, 6)
                                  : info->variant_count == 0 ? state_quads(tables, *info, 0, 0, 0)
                                                             : std::span<const BakedQuad>{};
                    all_cullable = flattened || all_quads_cullable(tables, *info);
                }
                if (draws_nothing(*info)) continue;
                // Bit d: the neighbour in direction d covers the face towards this block.
                const std::uint8_t* c = covered + at;
                const unsigned hidden = (c[-324] >> 1 & 1u) | (c[324] & 1u) << 1 |
                                        (c[-18] >> 3 & 1u) << 2 | (c[18] >> 2 & 1u) << 3 |
                                        (c[-1] >> 5 & 1u) << 4 | (c[1] >> 4 & 1u) << 5;
                const auto fx = static_cast<float>(x), fy = static_cast<float>(y),
                           fz = static_cast<float>(z);
                // A buried block draws nothing, whichever option it shows.
                if (hidden != 0x3F || !all_cullable) {
                    // World coordinates of the variant seed wrap as the game's do.
                    const auto world = [&](std::size_t axis, unsigned local) {
                        return static_cast<std::int32_t>(
                            static_cast<std::uint32_t>(job.origin[axis]) + local);
                    };
                    const std::span<const BakedQuad> quads =
                        flattened || info->variant_count == 0
                            ? fixed_quads
                            : state_quads(tables, *info, world(0, x), world(1, y), world(2, z));
                    for (const BakedQuad& q : quads) {
                        if (q.cull < 6) {
                            if ((hidden >> q.cull & 1) != 0) continue;
                            if (info->cull_same_group != 0 &&
                                tables.info(grid[static_cast<std::size_t>(
                                                static_cast<std::ptrdiff_t>(at) +
                                                neighbour_offset[q.cull])])
                                        .block_index == info->block_index)
                                continue;
                        }
                        if (room_ == 0) {
                            cut_ = true;
                            break;
                        }
                        --room_;
                        std::vector<SectionVertex>& out = run_for(q.layer, q.corners);
                        for (std::size_t i = 0; i < 4; ++i)
                            out.push_back(
                                {{q.corners[i].x + fx, q.corners[i].y + fy, q.corners[i].z + fz},
                                 q.uv[i],
                                 q.colour});
                    }
                }
                if (info->fluid != no_fluid) emit_fluid(tables, *info, at, fx, fy, fz);
            }
}

MeshResult SectionMesher::mesh(const BakedBlockModels& tables, const MeshJob& job) {
    fill_grid(tables, job);
    emit_blocks(tables, job, false);
    // Over the budget the section is meshed again with its heavy states'
    // flat cubes; what still does not fit is left out.
    const bool flattened = cut_;
    if (flattened) {
        // Flat cubes are whole: they hide each other's faces. A neighbour's
        // heavy blocks are left as they are, as its section's own budget
        // decides how they are drawn.
        for (std::size_t y = 1; y <= 16; ++y)
            for (std::size_t z = 1; z <= 16; ++z)
                for (std::size_t at = cell(1, y, z); at <= cell(16, y, z); ++at)
                    if (tables.info(grid_[at]).flat_quad != no_flat_quad) full_faces_[at] = 0x3F;
        emit_blocks(tables, job, true);
    }

    for (std::size_t run = 0; run < translucent_run; ++run)
        if (run % face_buckets != any_facing)
            order_front_to_back(runs_[run], run % face_buckets, keys_, ordered_);

    MeshResult result;
    std::size_t total = 0;
    for (std::size_t run = 0; run < runs_.size(); ++run) {
        const auto quads = static_cast<std::uint32_t>(runs_[run].size() / 4);
        const std::size_t layer = run / face_buckets;
        result.quad_counts[layer] += quads;
        if (layer < bucketed_layers) result.buckets[layer][run % face_buckets] = quads;
        total += runs_[run].size();
    }
    if (total > 0) {
        result.vertices.reserve(total);
        for (const auto& list : runs_)
            result.vertices.insert(result.vertices.end(), list.begin(), list.end());
    }
    result.graph = face_graph();
    result.version = job.version;
    result.position = job.position;
    result.flattened = flattened;
    result.cut = cut_;
    return result;
}

}  // namespace client::render
