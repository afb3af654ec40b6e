#pragma once
// Worlds shared by the clients in them, each world's chunk storage, and each
// client's view-range grid. Columns are owned by the grids that hold them;
// the storage and the Worlds resource keep weak references only, so a column
// or a world that nobody holds is released at once.
//
// Lock order: a world's lock, then the client's own state (its grid), then a
// chunk's lock.

#include "blocks/fluid.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/registry_holder_fwd.hpp"
#include "calyra-world/chunk.hpp"
#include "platform/ecs/entity.hpp"
#include "registries/identifier.hpp"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace calyra_world {

// A value behind its own reader-writer lock.
template <class T>
class Locked {
public:
    template <class... Args>
    explicit Locked(Args&&... args) : value_(std::forward<Args>(args)...) {}

    class ReadGuard {
    public:
        explicit ReadGuard(const Locked& l) : lock_(l.mutex_), value_(&l.value_) {}
        const T& operator*() const { return *value_; }
        const T* operator->() const { return value_; }

    private:
        std::shared_lock<std::shared_mutex> lock_;
        const T* value_;
    };
    class WriteGuard {
    public:
        explicit WriteGuard(Locked& l) : lock_(l.mutex_), value_(&l.value_) {}
        T& operator*() const { return *value_; }
        T* operator->() const { return value_; }

    private:
        std::unique_lock<std::shared_mutex> lock_;
        T* value_;
    };

    ReadGuard read() const { return ReadGuard(*this); }
    WriteGuard write() { return WriteGuard(*this); }

private:
    mutable std::shared_mutex mutex_;
    T value_;
};

using SharedChunk = std::shared_ptr<Locked<Chunk>>;
using WeakChunk = std::weak_ptr<Locked<Chunk>>;

// The interface of a world's chunk columns.
class ChunkStore {
public:
    virtual ~ChunkStore() = default;
    // Tells implementations apart.
    virtual std::array<std::uint64_t, 2> type_identity() const = 0;
    virtual std::int32_t min_y() const = 0;
    virtual std::uint32_t height() const = 0;
    virtual SharedChunk chunk_at(ChunkPos pos) const = 0;
    // Overwrites a live column at the position in place (every holder sees
    // the new content); otherwise makes a new shared column.
    virtual SharedChunk store_chunk(ChunkPos pos, Chunk chunk) = 0;
    virtual std::vector<std::pair<ChunkPos, WeakChunk>> stored_chunks() const = 0;
    virtual std::unique_ptr<ChunkStore> copy_storage() const = 0;
    virtual std::optional<blocks::BlockState> block_state_at(calyra_core::BlockPos pos) const = 0;
    virtual std::optional<blocks::BlockState> set_block_state(calyra_core::BlockPos pos,
                                                              blocks::BlockState state) = 0;
    virtual std::optional<blocks::FluidState> fluid_state_at(calyra_core::BlockPos pos) const = 0;
    virtual std::optional<std::uint32_t> biome_at(calyra_core::BlockPos pos) const = 0;
};

class WeakChunkStore final : public ChunkStore {
public:
    WeakChunkStore(std::uint32_t height, std::int32_t min_y);

    std::array<std::uint64_t, 2> type_identity() const override;
    std::int32_t min_y() const override { return min_y_; }
    std::uint32_t height() const override { return height_; }
    SharedChunk chunk_at(ChunkPos pos) const override;
    SharedChunk store_chunk(ChunkPos pos, Chunk chunk) override;
    std::vector<std::pair<ChunkPos, WeakChunk>> stored_chunks() const override;
    std::unique_ptr<ChunkStore> copy_storage() const override;
    std::optional<blocks::BlockState> block_state_at(calyra_core::BlockPos pos) const override;
    std::optional<blocks::BlockState> set_block_state(calyra_core::BlockPos pos,
                                                      blocks::BlockState state) override;
    std::optional<blocks::FluidState> fluid_state_at(calyra_core::BlockPos pos) const override;
    std::optional<std::uint32_t> biome_at(calyra_core::BlockPos pos) const override;

private:
    std::unordered_map<ChunkPos, WeakChunk, ChunkPosHash> map_;
    std::uint32_t height_;
    std::int32_t min_y_;
};

// The name of a world (a dimension, as the server names it); also the
// component that says which world an entity is in.
struct WorldName {
    registries::Identifier value;

    WorldName() = default;
    explicit WorldName(registries::Identifier id) : value(std::move(id)) {}
    explicit WorldName(std::string_view text) : value(text) {}
    friend bool operator==(const WorldName&, const WorldName&) = default;
};
// "WorldName(minecraft:overworld)".
std::string world_name_debug(const WorldName& name);

struct WorldNameHash {
    std::size_t operator()(const WorldName& name) const noexcept {
        return static_cast<std::size_t>(registries::hash_identifier(0, 0, name.value));
    }
};

struct MinecraftEntityIdHash {
    std::size_t operator()(calyra_core::MinecraftEntityId id) const noexcept {
        return static_cast<std::size_t>(static_cast<std::int64_t>(id.id));
    }
};

using EntitySet = std::unordered_set<platform::ecs::Entity>;

// A world's registries, storage and entity indexes; defined in
// calyra-world/shared_world.hpp, which only the files that open a world
// include, so that naming worlds does not pull in the registry records.
struct SharedWorld;

using SharedWorldRef = std::shared_ptr<Locked<SharedWorld>>;

// The resource of the shared worlds by name.
struct Worlds {
    std::unordered_map<WorldName, std::weak_ptr<Locked<SharedWorld>>, WorldNameHash> map;
};

SharedWorldRef worlds_get(const Worlds& worlds, const WorldName& name);

inline constexpr std::int32_t kMaxWorldHeight = 4096;

// Joins the live world of the name, or makes it. A live world of another
// height is replaced by a new one (its section count would not fit the
// columns of the asked-for height); a min_y mismatch is only reported. A
// negative height counts as 0 and one above kMaxWorldHeight as that, so a
// claimed height cannot make every column allocate sections by the thousand.
SharedWorldRef worlds_get_or_insert(Worlds& worlds, WorldName name, std::int32_t height,
                                    std::int32_t min_y, const calyra_core::RegistryHolder& holder);

// A client's square of columns around its view centre, a ring buffer in both
// directions: the slot of a position depends on the position alone.
struct ViewChunkGrid {
    std::vector<SharedChunk> slots;
    ChunkPos center;
    std::uint32_t radius = 0;
    std::int32_t diameter = 1;

    bool in_range(ChunkPos pos) const;
    // The slot index of an in-range position.
    std::size_t slot_index(ChunkPos pos) const;
};

// Radii above this are taken as this: the slot array grows with the square.
inline constexpr std::uint32_t kMaxViewRadius = 128;

ViewChunkGrid new_view_chunk_grid(std::uint32_t radius);
SharedChunk* view_grid_slot(ViewChunkGrid& grid, ChunkPos pos);
SharedChunk view_grid_get(const ViewChunkGrid& grid, ChunkPos pos);
void view_grid_set(ViewChunkGrid& grid, ChunkPos pos, SharedChunk chunk);

// Reads the column and stores it in the world and the grid; out of range it
// reads nothing and succeeds. The caller holds the world's write lock.
calyra_buf::BufResult<void> view_grid_load_chunk(ViewChunkGrid& grid, ChunkPos pos,
                                                 calyra_buf::Cursor& data,
                                                 std::span<const HeightmapData> heightmaps,
                                                 ChunkStore& store);

}  // namespace calyra_world
