// The stand-in client jar's items: every definition compiles, and block
// items, flat items and tools get an icon with something drawn in it.
#include "client/fonts/item_icons.hpp"
#include "client/items/item_set_loader.hpp"
#include "client/resources/layers.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace client::fonts {
namespace {

// Runs one jar through the whole item path: the resource layers built from it feed the definition
// compiler, then, through the cache's reader, the icon lookup, whose pixels are read back from the
// atlas area's pending queue.
TEST(StandinItems, EveryDefinitionCompilesAndItemsGetIcons) {
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    if (!std::filesystem::exists(jar)) GTEST_SKIP() << "no stand-in client jar at " << jar;
    auto layers = resources::build_resource_layers({jar, {}, {}});
    ASSERT_TRUE(layers) << layers.error().display();

    auto compiled = items::compile_item_definitions(*layers);
    ASSERT_TRUE(compiled);
    // The message is streamed only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(compiled->messages.empty()) << compiled->messages.front();
    EXPECT_GT(compiled->items_compiled, 1400u);

    ItemIconCache cache;
    // The reader is a bare pointer, so the layers must outlive its use here.
    cache.reader = &*layers;
    gui::GuiAtlas area = gui::gui_atlas_icon_area();
    for (const char* id : {"minecraft:stone", "minecraft:oak_stairs", "minecraft:grass_block",
                           "minecraft:glass", "minecraft:diamond_sword", "minecraft:bow",
                           "minecraft:oak_sapling", "minecraft:golden_apple"}) {
        SCOPED_TRACE(id);
        ItemSlotView slot;
        slot.item_id = id;
        ASSERT_EQ(gui_item_icon(cache, slot, area).state, 2u);
        ASSERT_FALSE(area.pending.empty());
        const gui::AtlasRegion& placed = area.pending.back();
        int opaque = 0;
        // Visits bytes 3, 7, 11 and so on, each pixel's alpha; any nonzero value counts, even 1.
        for (std::size_t i = 3; i < placed.pixels.size(); i += 4) opaque += placed.pixels[i] > 0;
        EXPECT_GT(opaque, 40);
    }
}

}  // namespace
}  // namespace client::fonts
