#pragma once
// A small world for the search: a stone floor under y = 0 across a loaded
// square, air above it, blocks set one by one, and nothing outside the
// square. Layouts draw the level y = 0 from above, one row per z.

#include "calyra-physics/collision/block_source.hpp"
#include "registries/generated/block_kinds.hpp"

#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace calyra::testing {

using calyra_core::BlockPos;

inline blocks::BlockState kind_state(registries::BlockKind kind) {
    return blocks::block_kind_default_state(kind);
}
inline const blocks::BlockState kStone = kind_state(registries::BlockKind::Stone);
inline const blocks::BlockState kAir = blocks::BlockState();

class GridWorld final : public calyra_physics::collision::BlockSource {
public:
    // Loaded for x and z in [lo, hi].
    explicit GridWorld(int lo = -64, int hi = 64, int floor_depth = 6)
        : lo_(lo), hi_(hi), depth_(floor_depth) {}

    void set(BlockPos pos, blocks::BlockState state) { blocks_[key(pos)] = state; }
    // A column of `height` blocks of state from y = 0 up.
    void pillar(int x, int z, int height, blocks::BlockState state = kStone) {
        for (int y = 0; y < height; ++y) set({x, y, z}, state);
    }
    // A hole through the floor under (x, z).
    void hole(int x, int z) {
        for (int y = -depth_; y < 0; ++y) set({x, y, z}, kAir);
    }

    // '#' a wall two blocks high, '1' a single block, 'o' a hole, anything
    // else open floor. Row r is z = z0 + r, column c is x = x0 + c.
    void draw(std::vector<std::string_view> rows, int x0 = 0, int z0 = 0) {
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const int x = x0 + static_cast<int>(c), z = z0 + static_cast<int>(r);
                switch (rows[r][c]) {
                    case '#':
                        pillar(x, z, 2);
                        break;
                    case '1':
                        pillar(x, z, 1);
                        break;
                    case 'o':
                        hole(x, z);
                        break;
                    default:
                        break;
                }
            }
    }

    std::optional<blocks::BlockState> block_state(const BlockPos& pos) const override {
        if (pos.x < lo_ || pos.x > hi_ || pos.z < lo_ || pos.z > hi_) return std::nullopt;
        if (pos.y < -depth_) return std::nullopt;
        if (auto it = blocks_.find(key(pos)); it != blocks_.end()) return it->second;
        return pos.y < 0 ? kStone : kAir;
    }

private:
    static std::tuple<int, int, int> key(const BlockPos& p) { return {p.x, p.y, p.z}; }
    int lo_, hi_, depth_;
    std::map<std::tuple<int, int, int>, blocks::BlockState> blocks_;
};

}  // namespace calyra::testing
