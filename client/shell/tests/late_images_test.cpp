// The images the game names after start-up load beside the frames: the
// frames go on while a load is held, and what arrives is drawn from the
// frame after it.

#include "client/render/world/block_renderer.hpp"
#include "client/render/world/entity_pass.hpp"
#include "client/resources/image_loader.hpp"
#include "client/shell/tests/frame_scene.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace client::shell {
namespace {

using resources::ImageJob;
using resources::ImageOutcome;

// The first job for `path` among those handed over so far; the others are
// left unanswered.
std::optional<ImageJob> job_for(platform::rt::Receiver<ImageJob>& jobs, std::string_view path) {
    while (auto job = jobs.try_take())
        if (job->request.path == path) return job;
    return std::nullopt;
}

// Only the uploads read the baked atlases' pixels: the tables the frames
// share keep the atlases' sizes and rectangles, and the frames draw.
TEST(LateImages, TheBakedAtlasesKeepNoPixelsOnceUploaded) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "atlas-pixels";
    auto made = testing::FrameScene::make(dir, {.radius = 1, .width = 320, .height = 180});
    if (!made && made.error().starts_with("no stand-in jar")) GTEST_SKIP() << made.error();
    ASSERT_TRUE(made) << made.error();
    testing::FrameScene& scene = **made;
    ASSERT_TRUE(scene.frame());
    const render::BakedBlockModels& tables = *scene.game().renderer->world().tables;
    for (const auto& level : tables.atlas.levels) EXPECT_TRUE(level.empty());
    EXPECT_GT(tables.atlas.height, 0u);
    EXPECT_TRUE(tables.block_entity_atlas.pixels.empty());
    EXPECT_FALSE(tables.block_entity_atlas.rects.empty());
    ASSERT_TRUE(scene.finish());
}

TEST(LateImages, ZombiesWearTheDefaultSkinUntilTheirTexturesLoadIsAnswered) {
    for (const ImageOutcome outcome : {ImageOutcome::Loaded, ImageOutcome::Failed}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        const auto dir = std::filesystem::path(::testing::TempDir()) / "late-zombie";
        auto made = testing::FrameScene::make(dir, {.radius = 1, .width = 320, .height = 180});
        if (!made && made.error().starts_with("no stand-in jar")) GTEST_SKIP() << made.error();
        ASSERT_TRUE(made) << made.error();
        testing::FrameScene& scene = **made;
        GameState& g = scene.game();
        // The test plays the loader's workers.
        auto [to_jobs, jobs] = platform::rt::channel<ImageJob>();
        *g.image_loader = resources::ImageLoader(std::move(to_jobs));

        ASSERT_TRUE(scene.frame());
        auto job = job_for(jobs, "assets/minecraft/textures/entity/zombie/zombie.png");
        ASSERT_TRUE(job);
        ASSERT_NE(job->request.accept, nullptr);
        EXPECT_FALSE(job->request.accept(4096, 4095)) << "refused before its decode";
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(scene.frame());
        EXPECT_FALSE(g.entities->zombie_skin_layer());

        resources::LoadedImage answer;
        answer.path = job->request.path;
        answer.tag = job->request.tag;
        answer.outcome = outcome;
        if (outcome == ImageOutcome::Loaded)
            answer.image = std::make_shared<const resources::RgbaImage>(
                resources::RgbaImage{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 90)});
        ASSERT_TRUE(job->answer.send(std::move(answer)));
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(scene.frame());
        // A texture that cannot be had gives the layer the missing texture.
        EXPECT_TRUE(g.entities->zombie_skin_layer());
        ASSERT_TRUE(scene.finish());
    }
}

}  // namespace
}  // namespace client::shell
