#pragma once
// Sections of the game's own blocks for the mesher's tests and benchmarks
// over the stand-in client jar: a mixed surface section (stone, grass,
// leaves, water, stairs, glass) and a join's worth of columns around it.

#include "client/render/blocks/block_states.hpp"
#include "client/render/blocks/section_blocks.hpp"
#include "client/render/blocks/section_store.hpp"

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace client::render::testing {

// The first state of the block that has all of these property values;
// 0 (air) when there is none.
inline std::uint32_t find_state(
    const std::vector<BlockStateDescription>& states, std::string_view name,
    std::initializer_list<std::pair<std::string_view, std::string_view>> properties = {}) {
    for (std::uint32_t id = 0; id < states.size(); ++id) {
        if (states[id].name != name) continue;
        bool all = true;
        for (const auto& [key, value] : properties) {
            bool found = false;
            for (const auto& [k, v] : states[id].properties)
                found = found || (k == key && v == value);
            all = all && found;
        }
        if (all) return id;
    }
    return 0;
}

struct GameBlocks {
    std::uint32_t stone, dirt, grass, oak_log, oak_leaves, water, oak_stairs, glass, coal_ore, sand;

    explicit GameBlocks(const std::vector<BlockStateDescription>& s)
        : stone(find_state(s, "minecraft:stone")),
          dirt(find_state(s, "minecraft:dirt")),
          grass(find_state(s, "minecraft:grass_block", {{"snowy", "false"}})),
          oak_log(find_state(s, "minecraft:oak_log", {{"axis", "y"}})),
          oak_leaves(
              find_state(s, "minecraft:oak_leaves",
                         {{"distance", "1"}, {"persistent", "false"}, {"waterlogged", "false"}})),
          water(find_state(s, "minecraft:water", {{"level", "0"}})),
          oak_stairs(find_state(s, "minecraft:oak_stairs",
                                {{"facing", "north"},
                                 {"half", "bottom"},
                                 {"shape", "straight"},
                                 {"waterlogged", "false"}})),
          glass(find_state(s, "minecraft:glass")),
          coal_ore(find_state(s, "minecraft:coal_ore")),
          sand(find_state(s, "minecraft:sand")) {}
};

// Ground up to y 6 (dirt under grass, a sand-lined pond of water), a row
// of stairs, a glass wall and a tree whose leaves fill the upper half.
inline std::vector<std::uint32_t> mixed_section(const GameBlocks& b, unsigned seed = 1) {
    std::minstd_rand random(seed);
    std::vector<std::uint32_t> s(SectionBlocks::volume, 0);
    const auto at = [&](unsigned x, unsigned y, unsigned z) -> std::uint32_t& {
        return s[y * 256 + z * 16 + x];
    };
    for (unsigned x = 0; x < 16; ++x)
        for (unsigned z = 0; z < 16; ++z) {
            for (unsigned y = 0; y < 4; ++y)
                at(x, y, z) = random() % 12 == 0 ? b.coal_ore : b.stone;
            at(x, 4, z) = at(x, 5, z) = b.dirt;
            const bool pond = x >= 2 && x < 7 && z >= 2 && z < 8;
            const bool shore = x >= 1 && x < 8 && z >= 1 && z < 9;
            at(x, 6, z) = pond ? b.water : shore ? b.sand : b.grass;
        }
    for (unsigned x = 9; x < 15; ++x) at(x, 7, 2) = b.oak_stairs;
    for (unsigned y = 7; y < 11; ++y)
        for (unsigned z = 10; z < 15; ++z) at(1, y, z) = b.glass;
    for (unsigned y = 7; y < 12; ++y) at(11, y, 11) = b.oak_log;
    for (unsigned y = 10; y < 16; ++y)
        for (unsigned x = 8; x < 15; ++x)
            for (unsigned z = 8; z < 15; ++z)
                if (at(x, y, z) == 0 && random() % 5 != 0) at(x, y, z) = b.oak_leaves;
    return s;
}

// The sections of one column of a join: stone with ore, air pockets and
// a cave below,
// the mixed surface, air above; 24 sections from y -64.
inline ColumnSections join_column(const GameBlocks& b, std::int32_t x, std::int32_t z) {
    ColumnSections column;
    column.x = x;
    column.z = z;
    column.min_y = -64;
    std::minstd_rand random(static_cast<unsigned>(x * 7919 + z * 104729 + 1));
    for (int sy = 0; sy < 24; ++sy) {
        if (sy < 8) {
            std::vector<std::uint32_t> states(SectionBlocks::volume, b.stone);
            for (std::uint32_t& state : states) {
                const auto roll = random() % 100;
                state = roll < 1 ? 0 : roll < 4 ? b.coal_ore : roll < 7 ? b.dirt : b.stone;
            }
            // A cave three blocks wide runs through along x.
            const auto cave_y = static_cast<unsigned>(random() % 13),
                       cave_z = static_cast<unsigned>(random() % 13);
            for (unsigned cx = 0; cx < 16; ++cx)
                for (unsigned cy = cave_y; cy < cave_y + 3; ++cy)
                    for (unsigned cz = cave_z; cz < cave_z + 3; ++cz)
                        states[cy * 256 + cz * 16 + cx] = 0;
            column.sections.push_back(SectionBlocks::from_states(states));
        } else if (sy == 8) {
            column.sections.push_back(
                SectionBlocks::from_states(mixed_section(b, static_cast<unsigned>(random()))));
        } else {
            column.sections.emplace_back(0);
        }
    }
    return column;
}

}  // namespace client::render::testing
