#pragma once
// The section mesher: one chunk section with the faces of its six
// neighbours becomes the vertices of its culled quads, one run per render
// layer, from the baked block models and the two fluid surfaces. There is
// no lighting: a vertex's colour is its quad's baked colour, or for fluids
// the fluid's tint times the face's shade.

#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/section_blocks.hpp"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace client::render {

struct SectionPos {
    std::int32_t x = 0, y = 0, z = 0;
    bool operator==(const SectionPos&) const = default;
};

// The GPU vertex of section meshes: 24 bytes.
struct SectionVertex {
    std::array<float, 3> position;  // blocks, from the section's minimum corner
    std::array<float, 2> uv;        // block atlas
    std::uint32_t colour = 0;       // RGBA, red in the lowest byte
    bool operator==(const SectionVertex&) const = default;
};
static_assert(sizeof(SectionVertex) == 24);

inline constexpr std::size_t layer_count = 3;  // opaque, cutout, translucent

// The opaque and cutout quads of a section lie in buckets by the way they
// face, in direction order, so that a frame skips the buckets that face
// away from the eye; the last bucket holds the quads that face no axis or
// lie outside their block's cell, and is always drawn.
inline constexpr std::size_t face_buckets = 7;
inline constexpr std::size_t any_facing = 6;
inline constexpr std::size_t bucketed_layers = 2;
using BucketCounts = std::array<std::uint32_t, face_buckets>;

// Which faces of a section see each other through its blocks that are not
// full opaque cubes: bit g of exits[f] is set when a path of such blocks
// joins face f to face g. A section not meshed yet is open everywhere.
struct FaceGraph {
    std::array<std::uint8_t, 6> exits{0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};
    bool operator==(const FaceGraph&) const = default;
};
inline constexpr FaceGraph closed_faces{{0, 0, 0, 0, 0, 0}};

// Neighbours and face lists are in direction order: down, up, north,
// south, west, east; the opposite of d is d ^ 1.
struct MeshJob {
    SharedSection blocks;
    std::array<SharedSection, 6> neighbours;  // empty where not loaded
    std::array<std::int32_t, 3> origin{};     // minimum corner in blocks, for the variant seed
    std::uint64_t version = 0;
    SectionPos position;
};

// A section's mesh holds at most this many quads (6 MiB of vertices):
// several times what the game's densest sections draw. A section past it
// draws its heavy states as flat cubes, and quads still past it are left
// out, so that heavy models a pack puts on every block cost a bounded
// amount of memory.
inline constexpr std::size_t max_section_quads = 65536;

struct MeshResult {
    // Opaque quads first, then cutout, then translucent; four vertices a
    // quad. Within the opaque and the cutout quads, bucket by bucket.
    std::vector<SectionVertex> vertices;
    std::array<std::uint32_t, layer_count> quad_counts{};
    std::array<BucketCounts, bucketed_layers> buckets{};
    FaceGraph graph;
    std::uint64_t version = 0;
    SectionPos position;
    bool flattened = false;  // heavy states drawn flat to keep within max_section_quads
    bool cut = false;        // even so, quads were left out
};

// What a state draws in a section: nothing for states drawn elsewhere (by
// a block-entity model) or with neither quads nor fluid.
bool draws_nothing(const BlockRenderInfo& info);

// The bucket of a quad whose corners are relative to its block's minimum
// corner, from the way its two triangles (c0 c1 c2 and c2 c3 c0) face.
std::size_t facing_bucket(const std::array<Float3, 4>& corners);

// One worker's scratch: the padded block grid and the three layer lists,
// made once and reused by every job, so that a job allocates only its
// result.
class SectionMesher {
public:
    // 18 x 18 x 18, index y * 324 + z * 18 + x; the section's block (x, y, z)
    // sits at (x + 1, y + 1, z + 1), its neighbours' faces around it.
    static constexpr std::size_t grid_side = 18, grid_size = grid_side * grid_side * grid_side;
    static constexpr std::uint32_t unset = 0xFFFFFFFF;

    SectionMesher();
    MeshResult mesh(const BakedBlockModels& tables, const MeshJob& job);

    // The grid of the last job (for tests).
    const std::vector<std::uint32_t>& grid() const { return grid_; }

private:
    void fill_grid(const BakedBlockModels& tables, const MeshJob& job);
    // Fills the layer lists, with the heavy states' flat cubes when `flat`.
    void emit_blocks(const BakedBlockModels& tables, const MeshJob& job, bool flat);
    void emit_fluid(const BakedBlockModels& tables, const BlockRenderInfo& info, std::size_t cell,
                    float x, float y, float z);
    std::vector<SectionVertex>& run_for(std::uint8_t layer, const std::array<Float3, 4>& corners);
    FaceGraph face_graph();

    std::vector<std::uint32_t> grid_;
    // The full-face mask of every grid cell's state: the test that culls
    // most quads reads one byte.
    std::vector<std::uint8_t> full_faces_;
    // Opaque buckets, cutout buckets, then the translucent quads.
    std::array<std::vector<SectionVertex>, bucketed_layers * face_buckets + 1> runs_;
    // The flood fill of the face graph.
    std::vector<std::uint8_t> seen_;
    std::vector<std::uint16_t> stack_;
    // Putting a bucket in depth order.
    std::vector<std::pair<float, std::uint32_t>> keys_;
    std::vector<SectionVertex> ordered_;
    std::size_t room_ = 0;  // quads the job may still add
    bool cut_ = false;
};

}  // namespace client::render
