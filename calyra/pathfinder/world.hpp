#pragma once
// The search's view of the world: each block as room to stand in, a floor
// to stand on, or neither, read once from the world and kept per section.

#include "blocks/block_state.hpp"
#include "calyra-core/position.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace calyra_physics::collision {
class BlockSource;
}  // namespace calyra_physics::collision

namespace calyra::pathfinder {

using calyra_core::BlockPos;

enum class BlockClass : std::uint8_t {
    // Nothing to collide with, no fluid, nothing that hurts.
    Open = 1,
    // A collision shape whose top is (nearly) the block's top.
    Floor = 2,
    // Anything else, and blocks of unloaded chunks.
    Blocked = 3,
};

BlockClass classify_block_state(blocks::BlockState state);

class CachedWorld {
public:
    // The source must outlive the view and not change while it is used.
    explicit CachedWorld(const calyra_physics::collision::BlockSource& source);
    CachedWorld(CachedWorld&&) noexcept;
    CachedWorld& operator=(CachedWorld&&) = delete;
    ~CachedWorld();

    BlockClass at(const BlockPos& pos) {
        const std::uint64_t key = section_key(pos);
        if (key != last_key_ || last_ == nullptr) {
            last_ = section(key);
            last_key_ = key;
        }
        std::uint8_t& cell = last_->cells[cell_index(pos)];
        if (cell == 0) cell = static_cast<std::uint8_t>(read(pos));
        return static_cast<BlockClass>(cell);
    }
    bool open(const BlockPos& pos) { return at(pos) == BlockClass::Open; }
    bool floor(const BlockPos& pos) { return at(pos) == BlockClass::Floor; }
    // Room for the player's feet and head.
    bool room(const BlockPos& feet) { return open(feet) && open({feet.x, feet.y + 1, feet.z}); }
    // Room to stand: feet and head free, a floor beneath.
    bool standable(const BlockPos& feet) {
        return room(feet) && floor({feet.x, feet.y - 1, feet.z});
    }

    // Sections read so far.
    std::size_t sections() const;

private:
    struct Section {
        std::array<std::uint8_t, 4096> cells{};
    };
    struct Sections;

    static std::uint64_t section_key(const BlockPos& p) {
        const auto x = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x >> 4)) & 0x3FFFFF;
        const auto z = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.z >> 4)) & 0x3FFFFF;
        const auto y = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y >> 4)) & 0xFFFFF;
        return (x << 42) | (z << 20) | y;
    }
    static std::size_t cell_index(const BlockPos& p) {
        return static_cast<std::size_t>(((p.y & 15) << 8) | ((p.z & 15) << 4) | (p.x & 15));
    }
    Section* section(std::uint64_t key);
    BlockClass read(const BlockPos& pos) const;

    const calyra_physics::collision::BlockSource* source_;
    std::unique_ptr<Sections> sections_;
    std::uint64_t last_key_ = 0;
    Section* last_ = nullptr;
};

}  // namespace calyra::pathfinder
