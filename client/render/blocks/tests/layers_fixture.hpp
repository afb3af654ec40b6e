/*
 * Zips the given files when the fixture is constructed, then builds layers from those archives on
 * request.
 */
#pragma once
// Resource layers made in the test: a client jar and optional texture pack
// from (path, contents) pairs, written to a temporary directory.

#include "client/resources/layers.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace client::render::testing {

using Files = std::map<std::string, std::string>;

struct LayersFixture {
    resources::testing::TempDir dir;
    resources::LayerInputs inputs;

    // An empty `pack` writes no archive and leaves `inputs.packs` empty, so only the jar is read.
    explicit LayersFixture(const Files& jar, const Files& pack = {}) {
        const auto write = [](const std::filesystem::path& path, const Files& files) {
            resources::testing::ZipWriter zip;
            // The map yields names in sorted order, so archive entries do not follow the order a
            // test lists them in.
            for (const auto& [name, data] : files) zip.add(name, data);
            resources::testing::write_file(path, zip.finish());
        };
        write(dir / "client.jar", jar);
        inputs.client_jar = dir / "client.jar";
        if (!pack.empty()) {
            write(dir / "pack.zip", pack);
            inputs.packs.push_back(dir / "pack.zip");
        }
    }

    // Reads the archives anew on each call, so a test can take one set of layers per worker.
    resources::ResourceLayers layers() const {
        auto built = resources::build_resource_layers(inputs);
        EXPECT_TRUE(built) << (built ? "" : built.error().display());
        return std::move(*built);
    }
};

// For example, "block/stone" gives "assets/minecraft/models/block/stone.json".
inline std::string model_path(std::string_view name) {
    return "assets/minecraft/models/" + std::string(name) + ".json";
}

}  // namespace client::render::testing
