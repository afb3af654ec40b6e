#pragma once
// A pack's files that make the diamond sword a weapon with a view-model
// block, drawn in first person: its item definition, its model, whose
// faces show the block's carrier pixels, and the weapon texture.

#include "client/render/tests/viewmodel_writer.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <string>

namespace client::shell::testing {

inline void add_demo_rifle(resources::testing::ZipWriter& zip) {
    const auto demo = render::testing::demo_rifle();
    const std::string elements = render::testing::demo_model_elements(demo.block);
    zip.add("assets/minecraft/items/diamond_sword.json",
            R"({"model":{"type":"model","model":"item/demo_rifle"}})");
    zip.add("assets/minecraft/models/item/demo_rifle.json",
            R"({"textures":{"skin":"item/demo_rifle"},"elements":[)" + elements + "]}");
    zip.add("assets/minecraft/textures/item/demo_rifle.png",
            resources::testing::write_png(
                demo.image.width, demo.image.height,
                std::string(demo.image.pixels.begin(), demo.image.pixels.end())),
            true);
}

}  // namespace client::shell::testing
