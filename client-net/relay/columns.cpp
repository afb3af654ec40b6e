/*
 * Keeps the game thread's set of chunk columns in step with the client's view grid. The
 * sent_columns set in the relay records what the game thread holds: a column enters it when it is
 * sent and leaves it through forget_column, which also announces the removal. The flush after the
 * packets goes from removals to columns, then block entities, then block changes, since the last
 * two are filtered by that set. A change of view distance rebuilds the grid and forgets the
 * columns that did not carry over.
 */
#include "client-net/relay/columns.hpp"

#include "calyra-world/shared_world.hpp"

#include <algorithm>
#include <cstdlib>

namespace client_net::relay {

namespace {

using calyra_world::PalettedContainer;
using calyra_world::PaletteKind;

// Whether the column lies within the radius of the centre in both
// directions; widened so that far-off server coordinates cannot overflow.
bool in_view(ColumnPos pos, calyra_world::ChunkPos center, std::uint32_t radius) {
    const std::int64_t dx = std::int64_t{pos.first} - center.x;
    const std::int64_t dz = std::int64_t{pos.second} - center.z;
    return std::llabs(dx) <= radius && std::llabs(dz) <= radius;
}

}  // namespace

// Copies the packed storage, so the record no longer depends on the chunk. State ids outside the
// known range become 0 in the single-value and list forms.
SectionRecord flatten_section(const PalettedContainer& states) {
    constexpr auto state_count = blocks::BLOCK_STATE_COUNT;
    const auto state_or_air = [](std::uint32_t v) {
        return static_cast<std::uint16_t>(v < state_count ? v : 0);
    };
    if (states.palette.kind == PaletteKind::SingleValue)
        return SectionRecord{SectionRecord::Uniform{state_or_air(states.palette.single)}};
    auto section = std::make_shared<PalettedSection>();
    const auto& storage = states.storage;
    section->words.assign(storage.data.begin(), storage.data.end());
    section->bits = storage.bits;
    // Clamped before narrowing, since a value such as 256 would otherwise become 0 in eight bits.
    section->per_word =
        static_cast<std::uint8_t>(std::min<std::uint32_t>(storage.values_per_word, 64));
    section->entries =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(storage.size, kSectionBlocks));
    // Here the words hold state ids directly and are copied unchecked, so the number of known
    // states travels with them.
    if (states.palette.kind == PaletteKind::Global) {
        section->global = true;
        section->global_states = static_cast<std::uint16_t>(state_count);
    } else {
        // Out-of-range entries are replaced, not dropped, because the packed words refer to
        // entries by position.
        section->palette.reserve(states.palette.list.size());
        for (const std::uint32_t v : states.palette.list)
            section->palette.push_back(state_or_air(v));
    }
    return SectionRecord{SectionRecord::Paletted{std::move(section)}};
}

void forget_column(Relay& relay, ColumnPos pos) {
    if (relay.sent_columns.erase(pos) != 0)
        send_or_close(relay, net_event::ChunkColumnRemoved{pos.first, pos.second});
}

void flush_columns(Relay& relay, ColumnWork& work, const calyra_client::WorldHolder& holder) {
    // Stays 0 when there is no shared world or it has no chunk store. The world is read in its own
    // scope, so that access ends before anything is sent.
    std::int32_t min_y = 0;
    if (holder.shared) {
        auto world = holder.shared->read();
        if (world->chunk_store) min_y = world->chunk_store->min_y();
    }
    const calyra_world::ViewChunkGrid& grid = holder.partial;
    if (work.center_changed) {
        // Collected first, because forget_column erases from the set this loop walks.
        std::vector<ColumnPos> gone;
        for (const ColumnPos& pos : relay.sent_columns)
            if (!in_view(pos, grid.center, grid.radius)) gone.push_back(pos);
        for (const ColumnPos& pos : gone) forget_column(relay, pos);
    }

    // Sorting brings duplicates together for unique, so a column received twice in one run is sent
    // once, with its contents as of now.
    std::sort(work.received.begin(), work.received.end());
    work.received.erase(std::unique(work.received.begin(), work.received.end()),
                        work.received.end());
    for (const ColumnPos& pos : work.received) {
        if (!in_view(pos, grid.center, grid.radius)) continue;
        calyra_world::SharedChunk chunk = view_grid_get(grid, {pos.first, pos.second});
        if (!chunk) continue;
        // Recorded before the lists and changes below, so those for a column sent in this run pass
        // their check.
        relay.sent_columns.insert(pos);
        net_event::ChunkColumnAdded added;
        added.x = pos.first;
        added.z = pos.second;
        added.min_y = min_y;
        {
            auto column = chunk->read();
            added.sections.reserve(column->sections.size());
            for (const auto& section : column->sections)
                added.sections.push_back(flatten_section(section.states));
        }
        send_or_close(relay, std::move(added));
    }

    for (auto& [pos, records] : work.block_entities)
        if (relay.sent_columns.contains(pos))
            send_or_close(
                relay, net_event::ColumnBlockEntities{std::move(records), pos.first, pos.second});

    // The shift rounds down, so block -1 lies in column -1 and block -17 in column -2; dividing by
    // 16 would give 0 and -1.
    if (!relay.sent_columns.empty())
        for (const BlockChange& c : work.changes)
            if (relay.sent_columns.contains({c.x >> 4, c.z >> 4}))
                send_or_close(relay, net_event::BlockChanged{c.x, c.y, c.z, c.state});
}

void resize_view_grid(Relay& relay, calyra_client::WorldHolder& holder,
                      std::uint8_t view_distance) {
    const std::uint32_t radius = calyra_client::view_radius_for(view_distance);
    calyra_world::ViewChunkGrid& old_grid = holder.partial;
    calyra_world::ViewChunkGrid grid = calyra_world::new_view_chunk_grid(radius);
    // Must come before any slot is moved, since returning here leaves the old grid in use.
    if (grid.slots.size() == old_grid.slots.size()) return;
    grid.center = old_grid.center;
    // Every stored column that still fits moves over, sent or not: one that
    // arrived this pass and is not yet sent would otherwise be lost for good.
    const auto old_radius = static_cast<std::int64_t>(old_grid.radius);
    for (std::int64_t dx = -old_radius; dx <= old_radius; ++dx)
        for (std::int64_t dz = -old_radius; dz <= old_radius; ++dz) {
            const calyra_world::ChunkPos at{static_cast<std::int32_t>(old_grid.center.x + dx),
                                            static_cast<std::int32_t>(old_grid.center.z + dz)};
            calyra_world::SharedChunk* from = view_grid_slot(old_grid, at);
            // Moves the chunk handle, leaving the old slot spent; columns out of the new range go
            // away with the old grid.
            if (from != nullptr && *from && grid.in_range(at))
                view_grid_set(grid, at, std::move(*from));
        }
    // Worked out while the local grid is still filled, as it is moved into the holder next;
    // removals are announced once the new grid is in place.
    std::vector<ColumnPos> gone;
    for (const ColumnPos& pos : relay.sent_columns)
        if (!view_grid_get(grid, calyra_world::ChunkPos{pos.first, pos.second}))
            gone.push_back(pos);
    holder.partial = std::move(grid);
    for (const ColumnPos& pos : gone) forget_column(relay, pos);
}

}  // namespace client_net::relay
