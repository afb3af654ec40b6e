// Icons of two fixture items, a flat generated item and a block, rendered
// through the whole icon path and compared with their golden pixels.
#include "client/gui/asset.hpp"
#include "client/items/icon_mesh.hpp"
#include "client/items/icon_model.hpp"
#include "client/items/icon_raster.hpp"
#include "client/items/icon_tree.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/tests/icon_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace client::items {
namespace {

using testing::crate_icon_palette;
using testing::crate_icon_rows;
using testing::ruby_colours;
using testing::ruby_rows;

resources::RgbaImage render(const testing::MemorySource& files, const IconNode& node,
                            std::uint32_t n) {
    std::vector<ModelUse> uses;
    bool special = false;
    eval_item_model_node(node, {}, uses, special);
    IconMesh mesh;
    for (const ModelUse& use : uses)
        if (const auto model = load_gui_item_model(use.model_id, files))
            bake_gui_item_mesh(mesh, *model, use.tints);
    std::vector<std::unique_ptr<resources::RgbaImage>> owned;
    std::vector<const resources::RgbaImage*> images;
    for (const std::string& name : mesh.texture_names) {
        auto bytes = files.read(gui::asset_path(name, "textures", ".png"));
        auto decoded = decode_texture_png(name, **bytes);
        owned.push_back(std::make_unique<resources::RgbaImage>(std::move(*decoded)));
        images.push_back(owned.back().get());
    }
    return build_item_icon_image(mesh.quads, images, n);
}

IconNode model_node(const std::string& id) {
    IconRawNode raw;
    raw.type = "model";
    raw.model = id;
    return compile_item_model_node(std::move(raw));
}

void expect_icon(const resources::RgbaImage& icon, const std::vector<std::string>& rows,
                 const testing::Palette& palette) {
    testing::expect_icon_pixels(icon.width, icon.pixels, rows, palette);
}

// A flat item lit from the front: its south face covers the icon and the
// shade is 1, so the icon is its texture.
TEST(IconGolden, GeneratedItem) {
    expect_icon(render(testing::icon_fixture_files(), model_node("item/ruby"), 16), ruby_rows,
                ruby_colours);
}

// A block turned by the usual block display.
TEST(IconGolden, BlockItem) {
    // The plain texture colour under the three shades, worked out from the rules.
    const auto shaded = [](float shade) {
        std::array<std::uint8_t, 4> out{};
        const std::array<float, 3> crate{200, 150, 90};
        for (std::size_t i = 0; i < 3; ++i)
            out[i] = static_cast<std::uint8_t>(std::lround(crate[i] * shade));
        out[3] = 255;
        return out;
    };
    EXPECT_EQ(crate_icon_palette.at('C'), shaded(1.0f));
    EXPECT_EQ(crate_icon_palette.at('W'), shaded(0.65048f));
    EXPECT_EQ(crate_icon_palette.at('Y'), shaded(0.4f));
    expect_icon(render(testing::icon_fixture_files(), model_node("block/crate"), 16),
                crate_icon_rows, crate_icon_palette);
}

}  // namespace
}  // namespace client::items
