#pragma once
// The names the block-model bake reports for the start-up to print.

#include <set>
#include <string>

namespace client::render {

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
    // Model parent chains and texture references that loop, each once.
    std::set<std::string> model_loops;
};

}  // namespace client::render
