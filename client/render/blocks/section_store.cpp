/*
 * Turns changes to the loaded chunk columns into mesh jobs, and the workers' answers into events
 * for the uploader. insert_column and set_block store the new blocks and call mark_section, which
 * gives a section a new version and either queues it or, once it is uniformly empty, lists its
 * mesh for removal. dispatch_mesh_jobs sends queued sections to the workers, and next_mesh_event
 * returns removals first, then results whose version still matches. A section's queued flag and
 * the store's count must change together, so both go through queue and unqueue; insert_column
 * alone copies the flag.
 */
#include "client/render/blocks/section_store.hpp"

#include "client/render/blocks/mesh_texts.hpp"
#include "client/render/blocks/world_queries.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>

namespace client::render {

namespace {

std::uint64_t magnitude(std::int32_t a, std::int32_t b) {
    // Widened first, since the difference of two 32-bit values can need 33 bits.
    const std::int64_t d = std::int64_t{a} - b;
    return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

// Each term fits in 64 bits; only the sum can overflow, and saturates.
std::uint64_t squared_distance(SectionPos a, SectionPos b) {
    std::uint64_t sum = 0;
    for (const std::uint64_t d : {magnitude(a.x, b.x), magnitude(a.y, b.y), magnitude(a.z, b.z)}) {
        const std::uint64_t sq = d * d;
        // Compared before adding, because an unsigned sum would wrap to a small value and make the
        // farthest section look near.
        sum = sum > std::numeric_limits<std::uint64_t>::max() - sq
                  ? std::numeric_limits<std::uint64_t>::max()
                  : sum + sq;
    }
    return sum;
}

// The standard heap functions keep the greatest element in front, so the comparison is reversed:
// the smallest distance comes out first, and among equals the lowest order number.
constexpr auto later = [](const auto& a, const auto& b) {
    return a.distance != b.distance ? a.distance > b.distance : a.order > b.order;
};

// Removed columns leave their pending entries behind; once they outnumber
// the live ones the list is rebuilt.
void compact_pending(SectionStore& store) {
    // With 1000 sections queued, up to 3024 entries are tolerated. The fixed 1024 keeps a short
    // list from being rebuilt over and over.
    if (store.pending.entries() <= 2 * store.queued + 1024) return;
    store.pending.compact([&](SectionPos p) {
        const RenderSection* s = find_section(store, p);
        return s != nullptr && s->queued;
    });
}

// The section must not be queued already, or it would be counted twice; callers check the flag or
// call unqueue first.
void queue(SectionStore& store, RenderSection& section, SectionPos pos) {
    section.queued = true;
    ++store.queued;
    store.pending.push(pos);
}

// Leaves any entry in the pending list, where it is dropped when it comes out, unless the section
// has been queued again by then. Two entries for one section do no harm: taking the first clears
// the flag, and the second then fails the check.
void unqueue(SectionStore& store, RenderSection& section) {
    if (!section.queued) return;
    section.queued = false;
    --store.queued;
}

}  // namespace

void PendingSections::push(SectionPos pos) {
    // Before the first take_nearest there is no centre, so the distance is a placeholder 0 that
    // rekey replaces.
    heap_.push_back({centre_ ? squared_distance(pos, *centre_) : 0, next_order_++, pos});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void PendingSections::clear() {
    heap_.clear();
    parked_.clear();
}

void PendingSections::rekey(std::optional<SectionPos> centre, std::uint32_t radius) {
    centre_ = centre;
    radius_ = radius;
    // Entries set aside for the old centre or radius may be in range now, so they compete again.
    heap_.insert(heap_.end(), parked_.begin(), parked_.end());
    parked_.clear();
    // The centre is missing only when compact runs before the first take_nearest; the old
    // distances then stay. The heap must still be rebuilt, because compact has erased entries from
    // its middle.
    if (centre)
        for (Entry& e : heap_) e.distance = squared_distance(e.pos, *centre);
    std::make_heap(heap_.begin(), heap_.end(), later);
}

// The heap must not be empty. pop_heap only moves the nearest entry to the back, so it still has
// to be taken off there.
PendingSections::Entry PendingSections::pop() {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const Entry e = heap_.back();
    heap_.pop_back();
    return e;
}

// Needs a centre, which take_nearest sets beforehand. One section is taken off each horizontal
// distance, so with radius 8 a section 8 away along x counts as 7 and is in, while one 9 away is
// out. At 6 by 6 the sum is 25 + 25 = 50, under 64; at 7 by 7 it is 72, too far. Height is tested
// apart, with the radius itself included.
bool PendingSections::in_range(SectionPos pos) const {
    const auto flat = [](std::uint64_t d) { return d == 0 ? 0 : d - 1; };
    const std::uint64_t dx = flat(magnitude(pos.x, centre_->x));
    const std::uint64_t dz = flat(magnitude(pos.z, centre_->z));
    const std::uint64_t r = radius_;
    return dx < r && dz < r && dx * dx + dz * dz < r * r && magnitude(pos.y, centre_->y) <= r;
}

SectionStore::SectionStore(std::shared_ptr<const BakedBlockModels> t, MeshPool p)
    : tables(std::move(t)), pool(std::move(p)) {}

tl::expected<SectionStore, RenderError> start_mesh_workers(
    std::shared_ptr<const BakedBlockModels> tables, MeshPoolOptions options) {
    // The tables are not moved here, because the store below still needs them.
    MeshPool pool = TRY(MeshPool::start(tables, std::move(options)));
    return SectionStore(std::move(tables), std::move(pool));
}

bool is_empty_state(const SectionStore& store, std::uint32_t state) {
    return draws_nothing(store.tables->info(state));
}

// A section mixing several empty states does not count as uniformly empty. It goes to a worker
// like others, and next_mesh_event deals with a result that has no vertices.
bool is_uniformly_empty(const SectionStore& store, const SectionBlocks& blocks) {
    return blocks.is_uniform() && is_empty_state(store, blocks.uniform_state());
}

const RenderSection* find_section(const SectionStore& store, SectionPos pos) {
    const auto found = store.columns.find({pos.x, pos.z});
    if (found == store.columns.end()) return nullptr;
    const RenderColumn& column = found->second;
    // Computed in 64 bits so that a far-off y cannot overflow before the range check. The pointer
    // returned holds only until the column is replaced or removed.
    const std::int64_t i = std::int64_t{pos.y} - column.base_y;
    if (i < 0 || i >= static_cast<std::int64_t>(column.sections.size())) return nullptr;
    return &column.sections[static_cast<std::size_t>(i)];
}

RenderSection* find_section(SectionStore& store, SectionPos pos) {
    return const_cast<RenderSection*>(find_section(std::as_const(store), pos));
}

const SectionBlocks* chunk_column_at(const SectionStore& store, SectionPos pos) {
    const RenderSection* s = find_section(store, pos);
    return s != nullptr ? s->blocks.get() : nullptr;
}

void mark_section(SectionStore& store, SectionPos pos) {
    RenderSection* s = find_section(store, pos);
    if (s == nullptr) return;
    // Raised even when the section is now empty, so that the result of a job still in flight no
    // longer matches and is dropped.
    s->version = ++store.version_counter;
    if (is_uniformly_empty(store, *s->blocks)) {
        // Clearing the flag makes sure the removal is listed once. A queued flag may stay set
        // here; dispatch_mesh_jobs skips the section when its turn comes.
        if (s->meshed) {
            s->meshed = false;
            store.removals.push_back(pos);
        }
    } else if (!s->queued) {
        queue(store, *s, pos);
    }
}

void insert_column(SectionStore& store, ColumnSections message) {
    const std::int32_t x = message.x, z = message.z;
    // A column outside the range is ignored. The bounds are -2^27 and 2^27 - 1; times 16, the
    // lowest gives block -2^31 and the highest ends at block 2^31 - 1, just within 32 bits.
    if (x < -max_column_coordinate - 1 || x > max_column_coordinate ||
        z < -max_column_coordinate - 1 || z > max_column_coordinate)
        return;
    // Sections arrive lowest first, so the topmost ones are cut.
    if (message.sections.size() > max_column_sections) message.sections.resize(max_column_sections);
    RenderColumn column;
    column.base_y = message.min_y >> 4;
    column.sections.reserve(message.sections.size());
    for (SectionBlocks& blocks : message.sections)
        column.sections.push_back({0, std::make_shared<SectionBlocks>(std::move(blocks))});

    std::vector<std::int32_t> formerly_drawn;
    // Creates an empty column when none was loaded here, and the loop below then has nothing to
    // carry over.
    RenderColumn& slot = store.columns[{x, z}];
    for (std::size_t i = 0; i < slot.sections.size(); ++i) {
        RenderSection& old = slot.sections[i];
        const std::int32_t y = slot.base_y + static_cast<std::int32_t>(i);
        if (!is_uniformly_empty(store, *old.blocks)) formerly_drawn.push_back(y);
        // The old and new columns may start at different heights. If the old base is -4 and the
        // new one 0, the old section at y -2 gives -2 and has no successor, so its mesh and its
        // place in the queue are given up.
        const std::int64_t at = std::int64_t{y} - column.base_y;
        if (at >= 0 && at < static_cast<std::int64_t>(column.sections.size())) {
            // The pending entry and the uploaded mesh carry over; the fresh
            // version below makes every job for the old data stale.
            RenderSection& taker = column.sections[static_cast<std::size_t>(at)];
            // Copied without touching the store's count: the section at this position was counted
            // already and stays so.
            taker.queued = old.queued;
            taker.meshed = old.meshed;
        } else {
            if (old.meshed) store.removals.push_back({x, y, z});
            unqueue(store, old);
        }
    }
    // Must come before the marks below, since mark_section looks the sections up in the store.
    slot = std::move(column);
    ++store.graph_changes;

    const std::int32_t base = slot.base_y;
    const std::size_t count = slot.sections.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t y = base + static_cast<std::int32_t>(i);
        mark_section(store, {x, y, z});
        // The horizontal neighbours are meshed again if this section holds something now or did
        // before; empty replaced by empty changes nothing for them. Those above and below in the
        // column get their own mark from this loop.
        if (!is_uniformly_empty(store, *slot.sections[i].blocks) ||
            std::find(formerly_drawn.begin(), formerly_drawn.end(), y) != formerly_drawn.end()) {
            mark_section(store, {x, y, z - 1});
            mark_section(store, {x, y, z + 1});
            mark_section(store, {x - 1, y, z});
            mark_section(store, {x + 1, y, z});
        }
    }
    compact_pending(store);
}

void remove_column(SectionStore& store, std::int32_t x, std::int32_t z) {
    const auto found = store.columns.find({x, z});
    if (found == store.columns.end()) return;
    RenderColumn& column = found->second;
    for (std::size_t i = 0; i < column.sections.size(); ++i) {
        RenderSection& s = column.sections[i];
        // Listed before the column is erased, as the meshed flags go with it.
        if (s.meshed)
            store.removals.push_back({x, column.base_y + static_cast<std::int32_t>(i), z});
        unqueue(store, s);
    }
    store.columns.erase(found);
    ++store.graph_changes;
    compact_pending(store);
}

void set_block(SectionStore& store, std::int32_t x, std::int32_t y, std::int32_t z,
               std::uint32_t state) {
    const SectionPos pos{x >> 4, y >> 4, z >> 4};
    RenderSection* s = find_section(store, pos);
    if (s == nullptr) return;
    const unsigned lx = static_cast<unsigned>(x) & 15, ly = static_cast<unsigned>(y) & 15,
                   lz = static_cast<unsigned>(z) & 15;
    // For block (-1, 5, 18) the section is (-1, 0, 1) and the place within it is (15, 5, 2), so
    // the index is 5 * 256 + 2 * 16 + 15 = 1327. Shift and mask both round towards negative
    // infinity, which keeps negative coordinates consistent.
    const std::size_t index = ly * 256 + lz * 16 + lx;
    const std::uint32_t old = s->blocks->at(index);
    if (old == state) return;
    if (s->blocks.use_count() > 1) {
        // A mesh job still reads this storage.
        s->blocks = std::make_shared<SectionBlocks>(*s->blocks);
    } else {
        // The last job's reads happened before it let go of its reference.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    s->blocks->set(index, state);
    // The new state is stored, but swapping one empty state for another alters no mesh, so nothing
    // is marked.
    if (is_empty_state(store, old) && is_empty_state(store, state)) return;

    mark_section(store, pos);
    // A block on the section's border also touches the next section, whose mesh depends on it. In
    // a corner up to three neighbours are marked.
    if (lx == 0) mark_section(store, {pos.x - 1, pos.y, pos.z});
    if (lx == 15) mark_section(store, {pos.x + 1, pos.y, pos.z});
    if (ly == 0) mark_section(store, {pos.x, pos.y - 1, pos.z});
    if (ly == 15) mark_section(store, {pos.x, pos.y + 1, pos.z});
    if (lz == 0) mark_section(store, {pos.x, pos.y, pos.z - 1});
    if (lz == 15) mark_section(store, {pos.x, pos.y, pos.z + 1});
}

// in_flight is kept because answers to jobs already sent still arrive and are counted off.
// version_counter is kept so that none of those answers can match a section of the next world.
// Uploaded meshes get no removal events here, so their holder has to drop them itself, as with
// SectionMeshes::reset.
void reset_world(SectionStore& store) {
    store.columns.clear();
    ++store.graph_changes;
    store.pending.clear();
    store.queued = 0;
    store.removals.clear();
}

SectionPos camera_section(double x, double y, double z) {
    const auto block = [](double v) -> std::int32_t {
        // NaN and values beyond the range are caught first, because converting them to an integer
        // is undefined. Flooring matters below zero: -0.5 becomes block -1 and section -1, where
        // truncation would give 0.
        if (std::isnan(v)) return 0;
        const double f = std::floor(v);
        if (f <= std::numeric_limits<std::int32_t>::min())
            return std::numeric_limits<std::int32_t>::min();
        if (f >= std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(f);
    };
    return {block(x) >> 4, block(y) >> 4, block(z) >> 4};
}

void dispatch_mesh_jobs(SectionStore& store, SectionPos centre) {
    const auto pending = [&](SectionPos p) {
        const RenderSection* s = find_section(store, p);
        return s != nullptr && s->queued;
    };
    // With no workers the limit is 0, so nothing is taken from the queue.
    while (store.in_flight < store.in_flight_limit()) {
        const std::optional<SectionPos> pos =
            store.pending.take_nearest(centre, store.view_radius, pending);
        if (!pos) return;
        RenderSection& s = *find_section(store, *pos);
        // Cleared before the job is sent, so that a later change queues the section again.
        unqueue(store, s);
        // Emptied while it waited: its mesh, if any, was dropped then.
        if (is_uniformly_empty(store, *s.blocks)) continue;
        // The job shares the block storage, which is what makes set_block copy it before a change.
        // The origin is multiplied as unsigned so that negative positions wrap instead of
        // overflowing: section -1 becomes 4294967280, which converts to -16.
        MeshJob job{s.blocks,
                    neighbour_sections(store, *pos),
                    {static_cast<std::int32_t>(static_cast<std::uint32_t>(pos->x) * 16u),
                     static_cast<std::int32_t>(static_cast<std::uint32_t>(pos->y) * 16u),
                     static_cast<std::int32_t>(static_cast<std::uint32_t>(pos->z) * 16u)},
                    s.version,
                    *pos};
        if (!store.pool.send(job)) {
            // No worker is left to take it; it waits for one.
            queue(store, s, *pos);
            return;
        }
        ++store.in_flight;
    }
}

tl::expected<MeshEvent, RenderError> next_mesh_event(SectionStore& store) {
    // Drained before any result is read. A section can lose its mesh and be meshed again, and a
    // removal delivered after the new mesh would take that one away.
    if (!store.removals.empty()) {
        const SectionPos pos = store.removals.back();
        store.removals.pop_back();
        return MeshRemoval{pos};
    }
    for (;;) {
        if (store.pool.workers() == 0)
            return tl::unexpected(render_error(RenderError::Invalid::Kind::MeshWorkersStopped,
                                               store.last_worker_fault));
        std::optional<MeshMessage> message = store.pool.try_receive();
        if (!message) return MeshNothing{};
        if (auto* stopped = std::get_if<WorkerStopped>(&*message)) {
            store.pool.worker_stopped();
            store.last_worker_fault = stopped->reason;
            if (stopped->job) {
                // The check keeps the unsigned count from wrapping below 0.
                if (store.in_flight > 0) --store.in_flight;
                RenderSection* s = find_section(store, stopped->job->position);
                // A section marked since then is queued (or emptied) already.
                if (s != nullptr && s->version == stopped->job->version && !s->queued)
                    queue(store, *s, stopped->job->position);
            }
            if (store.pool.workers() == 0) {
                // The jobs waiting for a worker went with the last one;
                // which sections they were is not known, so every drawn
                // section waits in the queue again.
                store.in_flight = 0;
                for (auto& [at, column] : store.columns)
                    for (std::size_t i = 0; i < column.sections.size(); ++i)
                        mark_section(store,
                                     {at.x, column.base_y + static_cast<std::int32_t>(i), at.z});
                // Returns to the top of the loop, where the missing workers are reported as the
                // error.
                continue;
            }
            return MeshWorkerLost{
                fmt::format(mesh_worker_lost_text, stopped->reason, store.pool.workers())};
        }
        MeshResult& result = std::get<MeshResult>(*message);
        // Counted off before the version check, since a stale result also frees a place for
        // another job.
        if (store.in_flight > 0) --store.in_flight;
        // Once per process each: every section of such a pack's blocks
        // goes alike.
        static std::atomic<bool> flat_reported{false}, cut_reported{false};
        const auto report = [&](std::atomic<bool>& reported, std::string_view text) {
            if (reported.exchange(true)) return;
            const SectionPos& p = result.position;
            std::fputs(fmt::format(fmt::runtime(text), p.x, p.y, p.z, max_section_quads).c_str(),
                       stderr);
            std::fflush(stderr);
        };
        if (result.flattened) report(flat_reported, section_mesh_flat_text);
        if (result.cut) report(cut_reported, section_mesh_cut_text);
        RenderSection* s = find_section(store, result.position);
        // A different version means the section was marked after the job was built, so it has been
        // queued again or emptied since.
        if (s == nullptr || s->version != result.version) continue;
        // Taken even when the mesh has no vertices, because the visibility walk needs the graph of
        // such sections too.
        if (!(s->graph == result.graph)) {
            s->graph = result.graph;
            ++store.graph_changes;
        }
        if (!result.vertices.empty()) {
            // The mesh counts as uploaded from this moment, so the caller must act on the event: a
            // later change will ask for its removal.
            s->meshed = true;
            return MeshReady{std::move(result.vertices), result.quad_counts, result.position,
                             result.buckets};
        }
        // The section no longer yields any quads, so its earlier mesh must go. If it had none, the
        // loop simply moves on to the next message.
        if (s->meshed) {
            s->meshed = false;
            return MeshRemoval{result.position};
        }
    }
}

void sort_sections_by_distance(std::span<std::uint32_t> indices,
                               std::span<const SectionPos> positions, SectionPos point) {
    const auto key = [&](std::uint32_t i) {
        // The bounds check keeps a stray index from reading past the positions.
        return i < positions.size() ? squared_distance(positions[i], point)
                                    : std::numeric_limits<std::uint64_t>::max();
    };
    std::sort(indices.begin(), indices.end(),
              [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
}

}  // namespace client::render
