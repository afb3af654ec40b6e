#pragma once
// Where the uploaded section meshes lie: a few large vertex slabs, each
// with a first-fit list of its free ranges, and one entry per section that
// has a mesh. Finished meshes move in once a frame within a byte budget, so
// a join's burst of meshes spreads over several frames.
//
// The bookkeeping is kept apart from the GPU: the uploader tells a sink
// to make a slab's buffer or to write vertices, and a slab whose buffer
// could not be made is never recorded, so nothing draws from it.

#include "calyra-core/position.hpp"
#include "client/render/blocks/section_mesher.hpp"
#include "client/render/blocks/section_store.hpp"
#include "client/render/render_error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace client::render {

inline constexpr std::uint32_t slab_vertices = 1'048'576;

// What one frame may upload: finished meshes are taken while neither the
// time nor the bytes are spent (at least one mesh a frame). The time keeps
// the frame within its budget; the bytes bound the staging memory a frame
// holds and the driver's copy, whose first touch of a slab's pages lands
// in the frame: a join's burst spreads over frames in even parts instead
// of the first frames taking most of it.
struct UploadBudget {
    std::chrono::steady_clock::duration time = std::chrono::milliseconds(8);
    std::uint64_t bytes = 8 << 20;
};

struct FreeRange {
    std::uint32_t start = 0, count = 0;
    bool operator==(const FreeRange&) const = default;
};
// Gives a range back: kept sorted by start, merged with the ranges it
// touches; a count of 0 changes nothing.
void free_vertex_range(std::vector<FreeRange>& ranges, std::uint32_t start, std::uint32_t count);

struct SlabSpace {
    std::uint32_t capacity = 0;  // vertices
    std::vector<FreeRange> free;
    // The vertices below this were written or touched ahead: their memory
    // is in. First fit fills a slab from its start, so the rest lies above.
    std::uint32_t touched = 0;
};

struct SectionMeshEntry {
    std::uint64_t slab = 0;
    std::uint32_t start = 0;  // first vertex in the slab
    std::uint32_t vertices = 0;
    std::array<std::uint32_t, layer_count> quads{};
    SectionPos position;
    std::array<BucketCounts, bucketed_layers> buckets{};
    // The translucent quads as meshed, kept to be put in order again as
    // the eye moves, and the eye's block they are in order for.
    std::vector<SectionVertex> translucent;
    std::optional<calyra_core::Vec3> sorted_for;
};

struct SectionPosHash {
    std::size_t operator()(const SectionPos& p) const noexcept;
};

// What the uploader asks of the GPU side.
class MeshSink {
public:
    virtual ~MeshSink() = default;
    // A new slab's buffer of `vertices`; false when it could not be made
    // (the fault is the sink's to report).
    virtual bool create_slab(std::uint32_t vertices) = 0;
    virtual void write_vertices(std::uint64_t slab, std::uint32_t start,
                                std::span<const SectionVertex> vertices) = 0;
    // Meshes will be written there soon: their memory may be made ready.
    virtual void touch_ahead(std::uint64_t slab, std::uint32_t start, std::uint32_t count) = 0;
    // One layer of one section draws this many quads.
    virtual void ensure_quad_indices(std::uint32_t quads) = 0;
};

class SectionMeshes {
public:
    const std::vector<SectionMeshEntry>& entries() const { return entries_; }
    std::vector<SectionMeshEntry>& entries() { return entries_; }
    const std::vector<SlabSpace>& slabs() const { return slabs_; }
    // Cleared whenever an entry comes or goes, so the draw order is sorted again.
    bool order_valid = false;

    // A mesh for the section, replacing the one it had; false when no room
    // could be made for it (the section then has no mesh).
    bool put(const MeshReady& mesh, MeshSink& sink);
    void remove(SectionPos position);
    // The world was dropped: no entries, every slab wholly free again.
    void reset();
    // Keeps `vertices` of free room whose memory is in, or on its way, for
    // the meshes still to come: the slabs' next untouched vertices are
    // touched ahead, in a new slab when the others are short of room. The
    // meshes then land in memory made ready frames before them, not in
    // pages first faulted in by their own copies. False when a slab could
    // not be made.
    bool keep_room(std::uint32_t vertices, MeshSink& sink);

    std::uint64_t vertex_bytes() const;

private:
    struct Place {
        std::uint64_t slab;
        std::uint32_t start;
    };
    std::optional<Place> first_fit(std::uint32_t vertices);
    bool add_slab(std::uint32_t capacity, MeshSink& sink);
    void release(const SectionMeshEntry& entry);
    // The last entry moves into the slot.
    void erase(std::uint32_t index, bool release_range);

    std::vector<SlabSpace> slabs_;
    std::vector<SectionMeshEntry> entries_;
    std::unordered_map<SectionPos, std::uint32_t, SectionPosHash> index_;
};

struct UploadReport {
    std::uint64_t bytes = 0;
    std::uint32_t meshes = 0;
    std::vector<std::string> warnings;  // a mesh worker stopped
};

// Sends jobs to the workers nearest the centre first, takes finished
// meshes until the frame's budget is spent, and sends jobs again. Fails
// once no mesh worker is left.
tl::expected<UploadReport, RenderError> upload_section_meshes(SectionMeshes& meshes,
                                                              SectionStore& store,
                                                              SectionPos centre, MeshSink& sink,
                                                              UploadBudget budget = {});

}  // namespace client::render
