/*
 * Checks helpers that work on plain values, and the loading of game resources from archives. The
 * range, section and style tests build small inputs in memory and compare whole results, so order
 * and untouched entries count as much as the changed ones. The resource test writes a jar and a
 * pack to a temporary directory and reads them back through the layered lookup. The tests share no
 * state and can run in any order.
 */
#include "client/shell/render_helpers.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>

namespace client::shell {
namespace {

namespace fs = std::filesystem;

TEST(FreeRanges, ReleaseMerges) {
    struct Case {
        FreeRangeList before;
        FreeRange released;
        FreeRangeList after;
    };
    // A release that touches neighbours on both sides joins all three: 0+10 meets 10, and 10+20
    // meets 30, giving {0, 40}. A gap keeps ranges apart, and a zero length changes nothing. In
    // the last case 0xFFFFFFF0 + 0x10 wraps to 0 in 32 bits; that end must not pass for the start
    // of the range at 0.
    const Case cases[] = {
        {{}, {100, 20}, {{100, 20}}},
        {{{0, 10}, {30, 10}}, {10, 20}, {{0, 40}}},
        {{{0, 10}}, {10, 5}, {{0, 15}}},
        {{{0, 10}}, {20, 5}, {{0, 10}, {20, 5}}},
        {{{50, 10}}, {40, 10}, {{40, 20}}},
        {{{0, 10}, {30, 10}}, {15, 0}, {{0, 10}, {30, 10}}},
        {{{0, 10}}, {0xFFFFFFF0u, 0x10}, {{0, 10}, {0xFFFFFFF0u, 0x10}}},
    };
    for (const auto& c : cases) {
        // release_range edits the list in place, so each case works on a copy.
        FreeRangeList list = c.before;
        release_range(list, c.released.start, c.released.length);
        EXPECT_EQ(list, c.after) << c.released.start << "+" << c.released.length;
    }
}

TEST(SectionQueue, NearestInView) {
    const SectionPos c{0, 4, 0};
    EXPECT_FALSE(nearest_section_in_view({}, c, 8));
    const std::vector<SectionPos> one{{0, 4, 0}};
    // A view distance of 0 finds nothing, not even the section at the centre itself.
    EXPECT_FALSE(nearest_section_in_view(one, c, 0));
    EXPECT_FALSE(section_in_view({3, 4, 0}, c, 2));
    // The corner is in view at distance 2, so x and z are each held to the limit rather than the
    // straight-line length. Height is limited too: {0, 7, 0} is 3 above the centre.
    EXPECT_TRUE(section_in_view({2, 4, 2}, c, 2));
    EXPECT_TRUE(section_in_view({1, 5, -1}, c, 1));
    EXPECT_FALSE(section_in_view({2, 4, 0}, c, 1));
    EXPECT_FALSE(section_in_view({0, 7, 0}, c, 2));
    // The result is an index into the list. {0, 20, 0} is out of view; of the rest, {0, 5, 0} is
    // one step away and the others are diagonal, so index 3 wins.
    const std::vector<SectionPos> waiting{{0, 20, 0}, {1, 4, 1}, {-1, 4, 1}, {0, 5, 0}, {1, 5, 0}};
    EXPECT_EQ(nearest_section_in_view(waiting, c, 2), 3u);
    // At equal distance the earlier entry wins.
    const std::vector<SectionPos> ties{{1, 4, 0}, {0, 4, 1}};
    EXPECT_EQ(nearest_section_in_view(ties, c, 2), 0u);

    struct Slot {
        std::uint8_t has_mesh = 0;
    };
    // Slots are stacked upwards from the base section: index 3 gives y = -4 + 3 = -1. Only the
    // value 1 counts as flagged, so the 2 in the last slot is passed over, and a finished walk
    // stays finished.
    std::vector<Slot> slots{{1}, {0}, {0}, {1}, {2}};
    FlaggedSections<Slot> meshed(slots, 7, -4, 9);
    auto first = meshed.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, (SectionPos{7, -4, 9}));
    EXPECT_EQ(meshed.next()->first, (SectionPos{7, -1, 9}));
    EXPECT_FALSE(meshed.next());
    EXPECT_FALSE(meshed.next());
}

TEST(TextStyle, ChildWinsFieldByField) {
    SpanStyle parent;
    parent.colour = 0xFF0000;
    parent.italic = true;
    parent.bold = true;
    parent.click_event = click::RunCommand{"/x"};
    parent.hover = std::shared_ptr<const TextComponent>();  // set, without a component
    SpanStyle child;
    child.colour = 0x00FF00;
    // A false is a set value, not an absent one, so it must beat the parent's true. Fields the
    // child leaves unset come from the parent.
    child.bold = false;
    const SpanStyle merged = merge_style(child, parent);
    EXPECT_EQ(merged.colour, 0x00FF00u);
    EXPECT_EQ(merged.bold, false);
    EXPECT_EQ(merged.italic, true);
    EXPECT_EQ(std::get<click::RunCommand>(*merged.click_event).command, "/x");
    EXPECT_FALSE(merged.insertion);

    const SpanStyle empty;
    const SpanStyle from_parent = merge_style(empty, parent);
    EXPECT_EQ(from_parent.colour, parent.colour);
    EXPECT_EQ(from_parent.italic, parent.italic);
    const SpanStyle from_child = merge_style(child, empty);
    EXPECT_EQ(from_child.colour, child.colour);
    EXPECT_FALSE(from_child.italic);
    EXPECT_FALSE(from_child.click_event);
}

TEST(GameResources, HudSpritesComeFromTheJar) {
    using resources::testing::ZipWriter;
    // The process id keeps runs that overlap from writing to the same directory.
    const auto dir = fs::temp_directory_path() / fmt::format("quenk-hud-{}", ::getpid());
    fs::create_directories(dir);
    const std::string hud = "assets/minecraft/textures/gui/sprites/hud/hotbar.png";
    const std::string button = "assets/minecraft/textures/gui/sprites/widget/button.png";
    resources::testing::write_file(
        dir / "c.jar", ZipWriter().add(hud, "jar-hud").add(button, "jar-button").finish());
    resources::testing::write_file(dir / "p.zip", ZipWriter()
                                                      .add(hud, "pack-hud")
                                                      .add(button, "pack-button")
                                                      .add("assets/other/x.txt", "o")
                                                      .finish());
    auto pair = load_game_resource_layers({dir / "c.jar", {dir / "p.zip"}, std::nullopt});
    ASSERT_TRUE(pair) << pair.error().display();
    // HUD sprites are taken from the jar even when a pack has the same path; the button below
    // shows the ordinary order, where the pack wins.
    EXPECT_EQ(resources::testing::to_string(**pair->read(hud)), "jar-hud");
    EXPECT_EQ(resources::testing::to_string(**pair->read(button)), "pack-button");
    // The pack's copy is left out of the full list as well, so one layer remains of two.
    EXPECT_EQ(pair->read_every_layer(hud)->size(), 1u);
    EXPECT_TRUE(
        pair->read_every_layer("assets/minecraft/textures/gui/sprites/hud/none.png")->empty());
    // Reading the bare prefix succeeds but yields no file, which is different from a failed read.
    EXPECT_FALSE(*pair->read(std::string(hud_sprite_prefix)));
    EXPECT_EQ(pair->namespaces(), std::vector<std::string>{"minecraft"});

    // One pack that cannot be opened fails the whole load; it is not skipped.
    auto broken = load_game_resource_layers({dir / "c.jar", {dir / "missing.zip"}, std::nullopt});
    EXPECT_FALSE(broken);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace client::shell
