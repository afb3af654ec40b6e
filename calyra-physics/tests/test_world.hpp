#pragma once
// Block states by kind and property texts, and a small world of them.

#include "blocks/block_definition.hpp"
#include "calyra-physics/collision/block_source.hpp"
#include "registries/generated/block_kinds.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace calyra_physics::testing {

using Props = std::vector<std::pair<std::string_view, std::string_view>>;

inline blocks::BlockState state(std::string_view kind, const Props& props = {}) {
    const auto k = registries::registry_from_key<registries::BlockKind>(kind);
    EXPECT_TRUE(k.has_value()) << kind;
    auto def = blocks::block_state_definition(blocks::block_kind_default_state(*k)).clone_box();
    for (const auto& [name, value] : props)
        EXPECT_TRUE(def.set_property(name, value).has_value())
            << kind << " " << name << "=" << value;
    return def.as_block_state();
}

// Placed blocks; every other position reads as air, or as unloaded when the
// world is told so. Records the positions asked for.
class TestWorld : public collision::BlockSource {
public:
    void set(calyra_core::BlockPos pos, blocks::BlockState s) { blocks_[key(pos)] = s; }
    void set_unloaded_reads_none(bool none) { none_ = none; }

    std::optional<blocks::BlockState> block_state(const calyra_core::BlockPos& pos) const override {
        asked.push_back(pos);
        const auto it = blocks_.find(key(pos));
        if (it != blocks_.end()) return it->second;
        if (none_) return std::nullopt;
        return blocks::BlockState();
    }

    mutable std::vector<calyra_core::BlockPos> asked;

private:
    static std::tuple<int, int, int> key(const calyra_core::BlockPos& p) { return {p.x, p.y, p.z}; }
    std::map<std::tuple<int, int, int>, blocks::BlockState> blocks_;
    bool none_ = false;
};

}  // namespace calyra_physics::testing
