#pragma once
// The names the block-model bake reports for the start-up to print.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace client::render {

// What one block state may draw: the faces of a model at its element limit.
inline constexpr std::size_t max_state_faces = 256 * 6;

// What the start-up reports after the bake; each set sorted and free of
// duplicates.
struct BakeWarnings {
    BakeWarnings();
    BakeWarnings(const BakeWarnings&);
    BakeWarnings(BakeWarnings&&) noexcept;
    BakeWarnings& operator=(const BakeWarnings&);
    BakeWarnings& operator=(BakeWarnings&&) noexcept;
    ~BakeWarnings();

    std::set<std::string> missing_blockstates;  // drawn as flat-coloured cubes
    std::set<std::string> unmatched_variants;   // drawn with their first variant
    std::set<std::string> unreadable_models;
    std::set<std::string> unreadable_textures;
    // Files of texture packs that could not be read ("path: reason"); their
    // blocks are drawn as flat-coloured cubes.
    std::set<std::string> broken_pack_files;
    // The block-state files of blocks with a state whose models give more
    // than max_state_faces faces; those blocks are drawn as flat-coloured cubes.
    std::set<std::string> heavy_blocks;
    // Model parent chains and texture references that loop, each once.
    std::set<std::string> model_loops;
    // The model files refused for their elements, each path with its one
    // warning line for the run: the item roads take the same copies after
    // the bake and do not warn of them again.
    std::map<std::string, std::string> refused_models;
    // The side every block texture was drawn within, when they did not all
    // fit the block atlas at their own size and some lost texels a screen
    // shows of it; 0 otherwise.
    std::uint32_t block_textures_shrunk_to = 0;
    // Ready lines of the atlases that draw their textures smaller.
    std::vector<std::string> atlases_drawn_smaller;
};

}  // namespace client::render
