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

// Walks the packed words once, word by word: far cheaper than a division per
// entry for the hundreds of thousands of sections of a join.
template <class Map>
void unpack(const calyra_world::BitStorage& storage, std::vector<std::uint32_t>& out, Map map) {
    const std::uint32_t n = std::min<std::uint32_t>(storage.size, kSectionBlocks);
    if (storage.data.empty() || storage.bits == 0 || storage.values_per_word == 0) {
        std::fill(out.begin(), out.begin() + n, map(0));
        return;
    }
    std::uint32_t i = 0;
    for (const std::uint64_t word : storage.data) {
        std::uint64_t w = word;
        for (std::uint32_t k = 0; k < storage.values_per_word && i < n; ++k, ++i) {
            out[i] = map(w & storage.mask);
            w = storage.bits < 64 ? w >> storage.bits : 0;
        }
        if (i >= n) break;
    }
}

}  // namespace

SectionRecord flatten_section(const PalettedContainer& states) {
    if (states.palette.kind == PaletteKind::SingleValue) {
        const std::uint32_t v = states.palette.single;
        return SectionRecord{SectionRecord::Uniform{
            static_cast<std::uint16_t>(v < blocks::BLOCK_STATE_COUNT ? v : 0)}};
    }
    SectionRecord::Full full{std::vector<std::uint32_t>(kSectionBlocks, 0)};
    const auto& storage = states.storage;
    if (states.palette.kind == PaletteKind::Global) {
        unpack(storage, full.states, [](std::uint64_t raw) {
            return raw < blocks::BLOCK_STATE_COUNT ? static_cast<std::uint32_t>(raw) : 0u;
        });
    } else if (storage.bits <= 16) {
        // Every stored value the width allows, those past the palette as 0.
        std::vector<std::uint32_t> table(std::size_t{1} << storage.bits, 0);
        std::copy_n(states.palette.list.begin(), std::min(table.size(), states.palette.list.size()),
                    table.begin());
        unpack(storage, full.states, [&](std::uint64_t raw) { return table[raw]; });
    } else {
        const auto& list = states.palette.list;
        unpack(storage, full.states,
               [&](std::uint64_t raw) { return raw < list.size() ? list[raw] : 0u; });
    }
    return SectionRecord{std::move(full)};
}

void forget_column(Relay& relay, ColumnPos pos) {
    if (relay.sent_columns.erase(pos) != 0)
        send_or_close(relay, net_event::ChunkColumnRemoved{pos.first, pos.second});
}

void flush_columns(Relay& relay, ColumnWork& work, const calyra_client::WorldHolder& holder) {
    std::int32_t min_y = 0;
    if (holder.shared) {
        auto world = holder.shared->read();
        if (world->chunk_store) min_y = world->chunk_store->min_y();
    }
    const calyra_world::ViewChunkGrid& grid = holder.partial;
    if (work.center_changed) {
        std::vector<ColumnPos> gone;
        for (const ColumnPos& pos : relay.sent_columns)
            if (!in_view(pos, grid.center, grid.radius)) gone.push_back(pos);
        for (const ColumnPos& pos : gone) forget_column(relay, pos);
    }

    std::sort(work.received.begin(), work.received.end());
    work.received.erase(std::unique(work.received.begin(), work.received.end()),
                        work.received.end());
    for (const ColumnPos& pos : work.received) {
        if (!in_view(pos, grid.center, grid.radius)) continue;
        calyra_world::SharedChunk chunk = view_grid_get(grid, {pos.first, pos.second});
        if (!chunk) continue;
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
            if (from != nullptr && *from && grid.in_range(at))
                view_grid_set(grid, at, std::move(*from));
        }
    std::vector<ColumnPos> gone;
    for (const ColumnPos& pos : relay.sent_columns)
        if (!view_grid_get(grid, calyra_world::ChunkPos{pos.first, pos.second}))
            gone.push_back(pos);
    holder.partial = std::move(grid);
    for (const ColumnPos& pos : gone) forget_column(relay, pos);
}

}  // namespace client_net::relay
