/*
 * Holds a world's chunk columns by position, finds or makes shared worlds by name, and fills each
 * client's view grid. A column arrives through view_grid_load_chunk, which parses it, hands it to
 * the store and puts the shared pointer into the grid. The store's map and the Worlds map hold
 * weak pointers, so each lookup has to lock one and may come back empty. Block, fluid and biome
 * queries go through chunk_at and then take the column's own lock for a single call.
 */
#include "calyra-world/world.hpp"

#include "blocks/format.hpp"
#include "calyra-world/shared_world.hpp"
#include "platform/base/try.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace calyra_world {

namespace {

constexpr std::string_view kContainerTarget = "calyra_world::container";
constexpr std::string_view kPartialTarget = "calyra_world::chunk::partial";

// The shift rounds down, so block x -1 falls in chunk -1 and -17 in chunk -2; dividing by 16 would
// put -1 in chunk 0.
ChunkPos chunk_of(calyra_core::BlockPos pos) {
    return {pos.x >> 4, pos.z >> 4};
}

// The remainder moved into 0 to d - 1 for a positive d: -1 % 5 is -1 in C++, which becomes 4.
std::int32_t euclid_rem(std::int32_t v, std::int32_t d) {
    const std::int32_t r = v % d;
    return r < 0 ? r + d : r;
}

}  // namespace

WeakChunkStore::WeakChunkStore(std::uint32_t height, std::int32_t min_y)
    : height_(height), min_y_(min_y) {}

std::array<std::uint64_t, 2> WeakChunkStore::type_identity() const {
    return {0x5765616b43686e6bull, 0x53746f7265763031ull};
}

SharedChunk WeakChunkStore::chunk_at(ChunkPos pos) const {
    const auto it = map_.find(pos);
    return it == map_.end() ? nullptr : it->second.lock();
}

// The map keeps only a weak pointer, so the caller must hold on to the result: a fresh column that
// nobody keeps is freed at once.
SharedChunk WeakChunkStore::store_chunk(ChunkPos pos, Chunk chunk) {
    WeakChunk& entry = map_[pos];
    // An entry just made by the lookup above and one whose column has died both fail to lock, and
    // both take the path below.
    if (SharedChunk live = entry.lock()) {
        *live->write() = std::move(chunk);
        return live;
    }
    auto fresh = std::make_shared<Locked<Chunk>>(std::move(chunk));
    entry = fresh;
    return fresh;
}

// Entries of dropped columns are listed too, so a caller must lock each pointer and expect null.
std::vector<std::pair<ChunkPos, WeakChunk>> WeakChunkStore::stored_chunks() const {
    return {map_.begin(), map_.end()};
}

// Copies the weak pointers, not the columns: both stores reach the same live chunks, and a block
// set through one shows in the other. Columns stored later at new positions are separate.
std::unique_ptr<ChunkStore> WeakChunkStore::copy_storage() const {
    auto copy = std::make_unique<WeakChunkStore>(height_, min_y_);
    copy->map_ = map_;
    return copy;
}

std::optional<blocks::BlockState> WeakChunkStore::block_state_at(calyra_core::BlockPos pos) const {
    // The local pointer keeps the column alive during the read, even if the last grid drops it
    // meanwhile.
    const SharedChunk chunk = chunk_at(chunk_of(pos));
    if (!chunk) return std::nullopt;
    return chunk_get_block_state(*chunk->read(), static_cast<std::uint8_t>(pos.x & 15), pos.y,
                                 static_cast<std::uint8_t>(pos.z & 15), min_y_);
}

std::optional<blocks::BlockState> WeakChunkStore::set_block_state(calyra_core::BlockPos pos,
                                                                  blocks::BlockState state) {
    // The sum is made in 64 bits so that a large min_y cannot overflow. With min_y -64 and height
    // 384, y from -64 to 319 passes.
    if (pos.y < min_y_ || std::int64_t{pos.y} >= std::int64_t{min_y_} + height_ || map_.empty())
        return std::nullopt;
    const SharedChunk chunk = chunk_at(chunk_of(pos));
    if (!chunk) return std::nullopt;
    return chunk_get_and_set_block_state(
        *chunk->write(),
        {static_cast<std::uint8_t>(pos.x & 15), pos.y, static_cast<std::uint8_t>(pos.z & 15)},
        state, min_y_);
}

std::optional<blocks::FluidState> WeakChunkStore::fluid_state_at(calyra_core::BlockPos pos) const {
    const auto state = block_state_at(pos);
    if (!state) return std::nullopt;
    return blocks::fluid_state_of_block_state(*state);
}

std::optional<std::uint32_t> WeakChunkStore::biome_at(calyra_core::BlockPos pos) const {
    const SharedChunk chunk = chunk_at(chunk_of(pos));
    if (!chunk) return std::nullopt;
    // Biomes are addressed in cells of four blocks: x 13 gives cell 3 within its chunk, and x -1
    // gives 3 as well. The y cell is not masked and keeps its sign, so y -5 becomes -2.
    return chunk_get_biome(*chunk->read(),
                           {static_cast<std::uint8_t>((pos.x >> 2) & 3), pos.y >> 2,
                            static_cast<std::uint8_t>((pos.z >> 2) & 3)},
                           min_y_);
}

std::string world_name_debug(const WorldName& name) {
    return fmt::format("WorldName({})", name.value);
}

SharedWorldRef worlds_get(const Worlds& worlds, const WorldName& name) {
    const auto it = worlds.map.find(name);
    return it == worlds.map.end() ? nullptr : it->second.lock();
}

SharedWorldRef worlds_get_or_insert(Worlds& worlds, WorldName name, std::int32_t height,
                                    std::int32_t min_y, const calyra_core::RegistryHolder& holder) {
    // Clamped before the comparison, so that asking again with the same oversized height finds the
    // existing world instead of replacing it.
    const auto wanted_height = static_cast<std::uint32_t>(std::clamp(height, 0, kMaxWorldHeight));
    if (SharedWorldRef existing = worlds_get(worlds, name)) {
        bool same_height = true;
        {
            auto world = existing->read();
            if (world->chunk_store->height() != wanted_height) {
                QLOG_ERROR(kContainerTarget, "Shared world height mismatch: {} != {}",
                           world->chunk_store->height(), wanted_height);
                same_height = false;
            }
            if (world->chunk_store->min_y() != min_y)
                QLOG_ERROR(kContainerTarget, "Shared world min_y mismatch: {} != {}",
                           world->chunk_store->min_y(), min_y);
        }
        if (same_height) return existing;
    }
    SharedWorld fresh;
    fresh.registry_holder = holder;
    fresh.chunk_store = std::make_unique<WeakChunkStore>(wanted_height, min_y);
    QLOG_DEBUG(kContainerTarget, "Added new world {}", world_name_debug(name));
    auto world = std::make_shared<Locked<SharedWorld>>(std::move(fresh));
    // Overwrites an expired entry or one of another height. Clients still holding the replaced
    // world keep it, but the name now leads to the new one, which lives only as long as the
    // returned pointer or a copy of it.
    worlds.map.insert_or_assign(std::move(name), world);
    return world;
}

// Widened to 64 bits because positions at opposite ends of the 32-bit range would overflow the
// subtraction.
bool ViewChunkGrid::in_range(ChunkPos pos) const {
    return std::llabs(std::int64_t{pos.x} - center.x) <= radius &&
           std::llabs(std::int64_t{pos.z} - center.z) <= radius;
}

// With diameter 5, position (-1, 7) gives 4 * 5 + 2 = 22. In-range positions differ by at most
// diameter - 1 on each axis, so no two share a slot. A slot does not record its position, so code
// that moves the centre must clear the slots of columns that leave the range.
std::size_t ViewChunkGrid::slot_index(ChunkPos pos) const {
    return static_cast<std::size_t>(euclid_rem(pos.x, diameter)) *
               static_cast<std::size_t>(diameter) +
           static_cast<std::size_t>(euclid_rem(pos.z, diameter));
}

ViewChunkGrid new_view_chunk_grid(std::uint32_t radius) {
    ViewChunkGrid grid;
    grid.radius = std::min(radius, kMaxViewRadius);
    grid.diameter = static_cast<std::int32_t>(2 * grid.radius + 1);
    grid.slots.resize(static_cast<std::size_t>(grid.diameter) * grid.diameter);
    return grid;
}

SharedChunk* view_grid_slot(ViewChunkGrid& grid, ChunkPos pos) {
    if (!grid.in_range(pos)) return nullptr;
    return &grid.slots[grid.slot_index(pos)];
}

SharedChunk view_grid_get(const ViewChunkGrid& grid, ChunkPos pos) {
    if (!grid.in_range(pos)) {
        QLOG_WARN(kPartialTarget,
                  "Chunk at {} is not in the render distance (center: {}, {} chunks)",
                  chunk_pos_debug(pos), chunk_pos_debug(grid.center), grid.radius);
        return nullptr;
    }
    return grid.slots[grid.slot_index(pos)];
}

void view_grid_set(ViewChunkGrid& grid, ChunkPos pos, SharedChunk chunk) {
    if (SharedChunk* slot = view_grid_slot(grid, pos)) *slot = std::move(chunk);
}

calyra_buf::BufResult<void> view_grid_load_chunk(ViewChunkGrid& grid, ChunkPos pos,
                                                 calyra_buf::Cursor& data,
                                                 std::span<const HeightmapData> heightmaps,
                                                 ChunkStore& store) {
    QLOG_TRACE(kPartialTarget, "Replacing chunk at {}", chunk_pos_debug(pos));
    // Checked before parsing, so an ignored chunk leaves the cursor where it was.
    if (!grid.in_range(pos)) {
        QLOG_WARN(kPartialTarget, "Ignoring chunk since it's not in the view range: {}",
                  chunk_pos_debug(pos));
        return {};
    }
    // A failed read returns here, before the store or the grid has changed, so the old column
    // stays in place.
    Chunk chunk = TRY(read_chunk(data, store.height(), store.min_y(), heightmaps));
    SharedChunk shared = store.store_chunk(pos, std::move(chunk));
    // The grid's pointer is what keeps a new column alive once this function returns.
    view_grid_set(grid, pos, std::move(shared));
    QLOG_TRACE(kPartialTarget, "Loaded chunk {}", chunk_pos_debug(pos));
    return {};
}

}  // namespace calyra_world
