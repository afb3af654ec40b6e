#pragma once
// A pack's files that make the diamond sword a weapon with a view-model
// block, drawn in first person: its item definition, its model, whose
// faces show the block's carrier pixels, and the weapon texture; and more
// copies of it, each on a texture of its own.

#include "client/render/tests/viewmodel_writer.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>

namespace client::shell::testing {

// The item definition at `item` showing the demo rifle as the model
// "<space>:item/<name>", on the texture of that name.
inline void add_demo_rifle_files(resources::testing::ZipWriter& zip, const std::string& item,
                                 const std::string& space, const std::string& name) {
    static const auto demo = render::testing::demo_rifle();
    static const std::string elements = render::testing::demo_model_elements(demo.block);
    static const std::string png = resources::testing::write_png(
        demo.image.width, demo.image.height,
        std::string(demo.image.pixels.begin(), demo.image.pixels.end()));
    zip.add(item,
            fmt::format(R"({{"model":{{"type":"model","model":"{}:item/{}"}}}})", space, name));
    zip.add(fmt::format("assets/{}/models/item/{}.json", space, name),
            fmt::format(R"({{"textures":{{"skin":"{}:item/{}"}},"elements":[{}]}})", space, name,
                        elements));
    zip.add(fmt::format("assets/{}/textures/item/{}.png", space, name), png, true);
}

inline void add_demo_rifle(resources::testing::ZipWriter& zip) {
    add_demo_rifle_files(zip, "assets/minecraft/items/diamond_sword.json", "minecraft",
                         "demo_rifle");
}

// Items "demo:rifle_<i>" that nothing holds.
inline void add_demo_rifles(resources::testing::ZipWriter& zip, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        add_demo_rifle_files(zip, fmt::format("assets/demo/items/rifle_{}.json", i), "demo",
                             fmt::format("rifle_{}", i));
}

}  // namespace client::shell::testing
