#pragma once
// The render side's chunk store: the main thread's mirror of the chunk
// columns the network thread sends, which decides what must be meshed
// again and which meshes must go, and hands sections to the mesh workers
// nearest the camera first, dropping results that later changes overtook.
//
// Every mark gives a section a fresh version from one store-wide counter;
// a job carries the version its section had, and its result counts only
// while the section still has it. A section shared with a job in flight is
// copied before it changes, so a worker never sees its data change.

#include "calyra-world/chunk.hpp"
#include "client/render/blocks/mesh_workers.hpp"
#include "client/render/blocks/section_blocks.hpp"
#include "client/render/blocks/section_mesher.hpp"
#include "client/render/render_error.hpp"

#include <tl/expected.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace client::render {

struct RenderSection {
    std::uint64_t version = 0;
    std::shared_ptr<SectionBlocks> blocks;
    bool queued = false;  // waiting in the pending list
    bool meshed = false;  // a non-empty mesh of it is uploaded
    FaceGraph graph;      // from its last current mesh
};

struct RenderColumn {
    std::int32_t base_y = 0;  // section y of the first section
    std::vector<RenderSection> sections;
};

// A chunk column as it arrives: its sections lowest first.
struct ColumnSections {
    std::vector<SectionBlocks> sections;
    std::int32_t x = 0, z = 0;
    std::int32_t min_y = 0;  // the lowest block y
};

// Columns lie within this many chunks of the origin on x and z, so that
// every block and section coordinate of the store fits in 32 bits.
inline constexpr std::int32_t max_column_coordinate = (1 << 27) - 1;
inline constexpr std::size_t max_column_sections = 256;

// The pending sections, nearest the centre first. Entries are checked by
// the store when they come out, so removing a column leaves its entries to
// be dropped then; entries out of range wait aside until the centre or the
// radius changes.
class PendingSections {
public:
    void push(SectionPos pos);
    void clear();
    // Entries held, including those no longer pending.
    std::size_t entries() const { return heap_.size() + parked_.size(); }

    template <class Valid>
    std::optional<SectionPos> take_nearest(SectionPos centre, std::uint32_t radius, Valid&& valid) {
        if (!centre_ || !(*centre_ == centre) || radius_ != radius) rekey(centre, radius);
        while (!heap_.empty()) {
            const Entry e = pop();
            if (!valid(e.pos)) continue;
            if (!in_range(e.pos)) {
                parked_.push_back(e);
                continue;
            }
            return e.pos;
        }
        return std::nullopt;
    }
    // Drops the entries that are no longer pending.
    template <class Valid>
    void compact(Valid&& valid) {
        heap_.insert(heap_.end(), parked_.begin(), parked_.end());
        parked_.clear();
        std::erase_if(heap_, [&](const Entry& e) { return !valid(e.pos); });
        rekey(centre_, radius_);
    }

private:
    struct Entry {
        std::uint64_t distance;
        std::uint64_t order;  // equal distances: the earlier entry first
        SectionPos pos;
    };
    // Takes the entries waiting aside back in and orders all by their
    // distance to the centre.
    void rekey(std::optional<SectionPos> centre, std::uint32_t radius);
    Entry pop();
    bool in_range(SectionPos pos) const;

    std::vector<Entry> heap_;
    std::vector<Entry> parked_;
    std::optional<SectionPos> centre_;
    std::uint32_t radius_ = 0;
    std::uint64_t next_order_ = 0;
};

struct SectionStore {
    SectionStore(std::shared_ptr<const BakedBlockModels> tables, MeshPool pool);

    std::shared_ptr<const BakedBlockModels> tables;
    MeshPool pool;
    std::unordered_map<calyra_world::ChunkPos, RenderColumn, calyra_world::ChunkPosHash> columns;
    PendingSections pending;
    std::size_t queued = 0;            // sections with their queued flag set
    std::vector<SectionPos> removals;  // meshes to drop, last in first out
    std::uint64_t in_flight = 0;       // jobs sent and not yet answered
    std::uint64_t version_counter = 0;
    std::uint8_t view_radius = 255;  // in sections
    std::string last_worker_fault;
    // Counts every change of a section's face graph and of the columns held,
    // so that the visibility walk knows when to walk again.
    std::uint64_t graph_changes = 0;

    // Enough jobs wait for each worker that it never runs dry between two
    // frames (a section takes from tens of microseconds to a few hundred),
    // while the results that may pile up before they are uploaded stay a
    // few tens of megabytes.
    std::uint64_t jobs_per_worker = 64;
    std::uint64_t in_flight_limit() const {
        return jobs_per_worker * std::uint64_t{pool.workers()};
    }
};

// The store with its mesh workers.
tl::expected<SectionStore, RenderError> start_mesh_workers(
    std::shared_ptr<const BakedBlockModels> tables, MeshPoolOptions options = {});

// A state that meshing skips: drawn elsewhere, or neither quads nor fluid.
bool is_empty_state(const SectionStore& store, std::uint32_t state);
// One state for the whole section, and that state empty. A section that
// has changed since it arrived is never uniformly empty.
bool is_uniformly_empty(const SectionStore& store, const SectionBlocks& blocks);

void mark_section(SectionStore& store, SectionPos pos);
void insert_column(SectionStore& store, ColumnSections column);
void remove_column(SectionStore& store, std::int32_t x, std::int32_t z);
void set_block(SectionStore& store, std::int32_t x, std::int32_t y, std::int32_t z,
               std::uint32_t state);
// The world was dropped: columns and both lists go; counters keep counting.
void reset_world(SectionStore& store);

// The blocks of a loaded section, or nothing.
const SectionBlocks* chunk_column_at(const SectionStore& store, SectionPos pos);
RenderSection* find_section(SectionStore& store, SectionPos pos);
const RenderSection* find_section(const SectionStore& store, SectionPos pos);

// The camera's section: the position floored to blocks (clamped to 32
// bits, NaN as 0) and shifted right by 4.
SectionPos camera_section(double x, double y, double z);

// Sends the nearest pending sections within the view radius while fewer
// than the limit are in flight.
void dispatch_mesh_jobs(SectionStore& store, SectionPos centre);

struct MeshNothing {};
struct MeshReady {
    std::vector<SectionVertex> vertices;
    std::array<std::uint32_t, layer_count> quad_counts{};
    SectionPos position;
    std::array<BucketCounts, bucketed_layers> buckets{};
};
struct MeshRemoval {
    SectionPos position;
};
// A worker stopped on a fault; its job was queued again and the others go
// on. `text` is the warning for the player.
struct MeshWorkerLost {
    std::string text;
};
using MeshEvent = std::variant<MeshNothing, MeshReady, MeshRemoval, MeshWorkerLost>;

// Removals first, then the next current result. Never waits. Fails once no
// worker is left.
tl::expected<MeshEvent, RenderError> next_mesh_event(SectionStore& store);

// Orders indices into `positions` by squared distance to `point`, nearest
// first; an index past the end counts as farthest. Not stable.
void sort_sections_by_distance(std::span<std::uint32_t> indices,
                               std::span<const SectionPos> positions, SectionPos point);

}  // namespace client::render
