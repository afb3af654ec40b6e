// A steady frame of the whole game, the world, its entities and name tags,
// the weapon and the HUD, allocates nothing on the main thread and makes
// no GPU object: bind groups, views and command buffers are all reused.

#include "bench/allocation_counter.hpp"
#include "client/gui/world_text_renderer.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/shell/tests/frame_scene.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace client::shell {
namespace {

TEST(SteadyFrame, AllocatesNothingAndMakesNoGpuObject) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "steady-frame";
    auto made = testing::FrameScene::make(dir, {.radius = 2, .width = 640, .height = 360});
    if (!made && made.error().starts_with("no stand-in jar")) GTEST_SKIP() << made.error();
    ASSERT_TRUE(made) << made.error();
    testing::FrameScene& scene = **made;
    const auto uploaded = scene.frames_until_uploaded();
    ASSERT_TRUE(uploaded) << uploaded.error();

    const auto settled = scene.frames_until_steady();
    ASSERT_TRUE(settled) << settled.error();
    const platform::gpu::CreatedObjects objects = scene.device().created_objects();
    const std::int64_t before = bench_allocations::thread_calls;
    constexpr int frames = 30;
    bool all_drawn = true;
    for (int i = 0; i < frames && all_drawn; ++i) all_drawn = scene.frame().has_value();
    const std::int64_t allocations = bench_allocations::thread_calls - before;
    const platform::gpu::CreatedObjects after = scene.device().created_objects();
    ASSERT_TRUE(all_drawn);
    EXPECT_EQ(allocations, 0) << "heap allocations in " << frames << " frames";
    EXPECT_EQ(after.descriptor_pools, objects.descriptor_pools);
    EXPECT_EQ(after.bind_groups, objects.bind_groups);
    EXPECT_EQ(after.texture_views, objects.texture_views);
    EXPECT_EQ(after.command_buffers, objects.command_buffers);

    // The frame had everything in it.
    const GameState& g = scene.game();
    ASSERT_TRUE(g.draw_stats);
    EXPECT_GT(g.draw_stats->quads, 0u);
    EXPECT_GE(g.draw_stats->objects, 4u) << "the players and the zombie";
    EXPECT_FALSE(g.world_text->renderer->draws().empty()) << "no name tag";
    EXPECT_TRUE(g.held_model) << "no weapon";
    ASSERT_TRUE(scene.finish());
}

}  // namespace
}  // namespace client::shell
