/*
 * Places section meshes in large vertex slabs, each with a list of free ranges in start order, and
 * feeds them from the section store within a budget of bytes and time. upload_section_meshes turns
 * the store's events into put and remove calls; put takes a range, has the sink write it and
 * records it in an entry. Entries lie densely in one vector with a map from position to index
 * beside it, and the two must change together. A slab's touched mark never moves back, and the
 * vertices past it are free.
 */
#include "client/render/blocks/section_meshes.hpp"

#include <algorithm>
#include <limits>

namespace client::render {

// Keeps the ranges sorted by start and joined where they meet, so that a large mesh can use space
// freed in pieces. With {0, 4} and {10, 6} free, freeing start 4, count 6 first joins the range
// after it into {4, 12}, then the one before it into {0, 16}. The caller must not free a range
// twice: overlaps are not looked for.
void free_vertex_range(std::vector<FreeRange>& ranges, std::uint32_t start, std::uint32_t count) {
    if (count == 0) return;
    auto at = std::lower_bound(ranges.begin(), ranges.end(), start,
                               [](const FreeRange& r, std::uint32_t s) { return r.start < s; });
    // An index, because the insert below may invalidate the iterator.
    auto i = static_cast<std::size_t>(at - ranges.begin());
    ranges.insert(at, FreeRange{start, count});
    // The following range is joined first: erasing it leaves i valid for the join with the one
    // before. The sums are 64-bit so that a range's end cannot wrap.
    if (i + 1 < ranges.size() &&
        std::uint64_t{ranges[i].start} + ranges[i].count == ranges[i + 1].start) {
        ranges[i].count += ranges[i + 1].count;
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    if (i > 0 && std::uint64_t{ranges[i - 1].start} + ranges[i - 1].count == ranges[i].start) {
        ranges[i - 1].count += ranges[i].count;
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::size_t SectionPosHash::operator()(const SectionPos& p) const noexcept {
    // Three coordinates, hashed as a block position's are.
    return calyra_core::BlockPosHash{}({p.x, p.y, p.z});
}

// Takes the range as well as finding it, from the first slab and lowest start that fit. A mesh of
// 24 vertices in {10, 50} gets start 10 and leaves {34, 26}, so the list stays sorted.
std::optional<SectionMeshes::Place> SectionMeshes::first_fit(std::uint32_t n) {
    for (std::size_t s = 0; s < slabs_.size(); ++s) {
        auto& free = slabs_[s].free;
        for (auto it = free.begin(); it != free.end(); ++it) {
            if (it->count < n) continue;
            const Place place{s, it->start};
            if (it->count == n) {
                free.erase(it);
            } else {
                it->start += n;
                it->count -= n;
            }
            return place;
        }
    }
    return std::nullopt;
}

bool SectionMeshes::add_slab(std::uint32_t capacity, MeshSink& sink) {
    // The slab is recorded only once the sink has made it: slab numbers given to the sink are
    // indices into slabs_.
    if (!sink.create_slab(capacity)) return false;
    slabs_.push_back(SlabSpace{capacity, {{0, capacity}}});
    return true;
}

// Counts vertices both free and touched as ready, and touches more only for the shortfall. The
// total may be spread over several ranges, so it does not promise that one mesh of that size fits.
bool SectionMeshes::keep_room(std::uint32_t vertices, MeshSink& sink) {
    std::uint64_t ready = 0, free = 0;
    for (const SlabSpace& slab : slabs_)
        for (const FreeRange& r : slab.free) {
            free += r.count;
            // With touched at 100, a free range {80, 50} counts 20 vertices as ready.
            if (r.start < slab.touched) ready += std::min(r.count, slab.touched - r.start);
        }
    if (ready >= vertices) return true;
    if (free < vertices && !add_slab(slab_vertices, sink)) return false;
    for (std::size_t s = 0; s < slabs_.size() && ready < vertices; ++s) {
        SlabSpace& slab = slabs_[s];
        const auto more = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(vertices - ready, slab.capacity - slab.touched));
        if (more == 0) continue;
        sink.touch_ahead(s, slab.touched, more);
        slab.touched += more;
        ready += more;
    }
    return true;
}

void SectionMeshes::release(const SectionMeshEntry& e) {
    if (e.slab < slabs_.size()) free_vertex_range(slabs_[e.slab].free, e.start, e.vertices);
}

bool SectionMeshes::put(const MeshReady& mesh, MeshSink& sink) {
    if (mesh.vertices.empty()) {
        remove(mesh.position);
        return true;
    }
    // Ranges and entries count vertices in 32 bits. The section's previous mesh goes too, so no
    // outdated one stays in its place.
    if (mesh.vertices.size() > std::numeric_limits<std::uint32_t>::max()) {
        remove(mesh.position);
        return false;
    }
    const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
    const auto found = index_.find(mesh.position);
    // Released before the search, so that the new mesh can reuse its own old space. From here the
    // old entry must be overwritten or erased without a second release.
    if (found != index_.end()) release(entries_[found->second]);

    auto place = first_fit(n);
    if (!place) {
        // A mesh larger than the usual slab gets one of its own size, so the second search cannot
        // fail.
        if (!add_slab(std::max(n, slab_vertices), sink)) {
            // The old range is free already; the section keeps no mesh.
            if (found != index_.end()) erase(found->second, false);
            return false;
        }
        place = first_fit(n);
    }
    sink.write_vertices(place->slab, place->start, mesh.vertices);
    slabs_[place->slab].touched = std::max(slabs_[place->slab].touched, place->start + n);
    // Asks for the largest single layer, not the sum: counts of 100, 20 and 5 ask for 100 quads.
    sink.ensure_quad_indices(*std::max_element(mesh.quad_counts.begin(), mesh.quad_counts.end()));

    SectionMeshEntry entry{place->slab,      place->start,  n,
                           mesh.quad_counts, mesh.position, mesh.buckets};
    // Four vertices a quad: 100 opaque and 20 cutout quads put the first translucent vertex at
    // 480.
    const std::size_t first_translucent =
        4 * (std::size_t{mesh.quad_counts[0]} + mesh.quad_counts[1]);
    if (mesh.quad_counts[2] > 0 && first_translucent <= mesh.vertices.size())
        entry.translucent.assign(
            mesh.vertices.begin() + static_cast<std::ptrdiff_t>(first_translucent),
            mesh.vertices.end());
    // A replacement keeps its index, so order_valid stands; adding or erasing an entry clears it.
    if (found != index_.end()) {
        entries_[found->second] = std::move(entry);
    } else {
        index_.emplace(mesh.position, static_cast<std::uint32_t>(entries_.size()));
        entries_.push_back(std::move(entry));
        order_valid = false;
    }
    return true;
}

void SectionMeshes::remove(SectionPos position) {
    const auto found = index_.find(position);
    if (found != index_.end()) erase(found->second, true);
}

// Fills the gap with the last entry: erasing index 1 of 5 moves entry 4 to 1 and points its
// position there. The map entry and the range go first, while entries_[i] still describes the
// erased section.
void SectionMeshes::erase(std::uint32_t i, bool release_range) {
    index_.erase(entries_[i].position);
    if (release_range) release(entries_[i]);
    if (i + 1 != entries_.size()) {
        entries_[i] = std::move(entries_.back());
        index_[entries_[i].position] = i;
    }
    entries_.pop_back();
    order_valid = false;
}

// Keeps the slabs and their touched marks, and makes each slab one free range again.
void SectionMeshes::reset() {
    entries_.clear();
    index_.clear();
    for (SlabSpace& slab : slabs_) {
        slab.free.clear();
        if (slab.capacity > 0) slab.free.push_back({0, slab.capacity});
    }
    order_valid = false;
}

std::uint64_t SectionMeshes::vertex_bytes() const {
    std::uint64_t total = 0;
    for (const SectionMeshEntry& e : entries_) total += std::uint64_t{e.vertices};
    return total * sizeof(SectionVertex);
}

tl::expected<UploadReport, RenderError> upload_section_meshes(SectionMeshes& meshes,
                                                              SectionStore& store,
                                                              SectionPos centre, MeshSink& sink,
                                                              UploadBudget budget) {
    UploadReport report;
    const auto start = std::chrono::steady_clock::now();
    dispatch_mesh_jobs(store, centre);
    for (;;) {
        // An error returns at once; meshes already put stay in place.
        MeshEvent event = TRY(next_mesh_event(store));
        if (std::holds_alternative<MeshNothing>(event)) break;
        if (auto* removal = std::get_if<MeshRemoval>(&event)) {
            meshes.remove(removal->position);
        } else if (auto* lost = std::get_if<MeshWorkerLost>(&event)) {
            report.warnings.push_back(std::move(lost->text));
        } else if (auto* ready = std::get_if<MeshReady>(&event)) {
            if (meshes.put(*ready, sink) && !ready->vertices.empty()) ++report.meshes;
            report.bytes += std::uint64_t{ready->vertices.size()} * sizeof(SectionVertex);
            // Workers freed by what was taken get new jobs at once.
            dispatch_mesh_jobs(store, centre);
            // Tested after a mesh is taken, so one larger than the whole budget still gets
            // through. Removals and lost workers do not end the loop.
            if (report.bytes >= budget.bytes ||
                std::chrono::steady_clock::now() - start >= budget.time)
                break;
        }
    }
    dispatch_mesh_jobs(store, centre);
    // While meshes are on their way, room for two more frames of them is
    // kept ahead; a slab that could not be made is the sink's to report.
    if (store.queued > 0 || store.in_flight > 0)
        meshes.keep_room(static_cast<std::uint32_t>(std::min<std::uint64_t>(
                             2 * budget.bytes / sizeof(SectionVertex), slab_vertices)),
                         sink);
    return report;
}

}  // namespace client::render
