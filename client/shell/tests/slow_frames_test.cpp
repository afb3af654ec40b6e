// Frames that stay over a second give up the shaders of the game's files,
// the GUI's first and then the world text's, and never the client's own:
// the name tags and text displays are drawn throughout.

#include "client/gui/gui_state.hpp"
#include "client/gui/world_text_renderer.hpp"
#include "client/shell/tests/frame_scene.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace client::shell {
namespace {

using namespace std::chrono_literals;

// What the game wrote on its console since the last call.
class Console {
public:
    Console() : file_(open_memstream(&buffer_, &size_)) {}
    ~Console() {
        std::fclose(file_);
        std::free(buffer_);
    }
    std::FILE* file() const { return file_; }
    std::string take() {
        std::fflush(file_);
        std::string text(buffer_ + read_, size_ - read_);
        read_ = size_;
        return text;
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0, read_ = 0;
    std::FILE* file_;
};

struct Drawn {
    bool gui_from_files, text_from_files, text_drawn;
    bool operator==(const Drawn&) const = default;
};

void PrintTo(const Drawn& d, std::ostream* out) {
    *out << "{gui from files " << d.gui_from_files << ", text from files " << d.text_from_files
         << ", text drawn " << d.text_drawn << "}";
}

Drawn drawn(const GameState& g) {
    const auto& text = g.world_text->renderer;
    return {g.gui_state->game_gui->gpu_side().uses_resource_shaders(),
            text && text->uses_resource_shaders(), text && !text->draws().empty()};
}

// Four slow frames, then one more frame to draw what they left.
testing::FrameScene& four_slow_frames(testing::FrameScene& scene) {
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(scene.frame_taking(1500ms));
    EXPECT_TRUE(scene.frame_taking(16ms));
    return scene;
}

const std::string gui_replaced =
    "Uyarı: kareler bir saniyeden uzun sürüyor; arayüz, paketin gölgelendiricileri yerine "
    "istemcinin kendi gölgelendiricileriyle çiziliyor.\n";
const std::string text_replaced =
    "Uyarı: kareler bir saniyeden uzun sürüyor; dünyadaki yazılar, paketin gölgelendiricileri "
    "yerine istemcinin kendi gölgelendiricileriyle çiziliyor.\n";

TEST(SlowFrames, ReplaceOnlyThePacksPipelinesAndKeepTheWorldText) {
    const struct {
        bool pack_shaders;
        Drawn before;
        // After four slow frames, after four more and after four again.
        Drawn steps[3];
        std::string lines[3];
    } cases[] = {
        {false,
         {false, false, true},
         {{false, false, true}, {false, false, true}, {false, false, true}},
         {"", "", ""}},
        {true,
         {true, true, true},
         {{false, true, true}, {false, false, true}, {false, false, true}},
         {gui_replaced, text_replaced, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack_shaders ? "pack shaders" : "the client's own");
        const auto dir = std::filesystem::path(::testing::TempDir()) / "slow-frames";
        Console console;
        auto made = testing::FrameScene::make(dir, {.radius = 1,
                                                    .width = 320,
                                                    .height = 180,
                                                    .pack_shaders = c.pack_shaders,
                                                    .err = console.file()});
        if (!made && made.error().starts_with("no stand-in jar")) GTEST_SKIP() << made.error();
        ASSERT_TRUE(made) << made.error();
        testing::FrameScene& scene = **made;
        ASSERT_TRUE(scene.frames_until_uploaded());
        EXPECT_EQ(drawn(scene.game()), c.before);
        (void)console.take();
        for (std::size_t step = 0; step < 3; ++step) {
            EXPECT_EQ(drawn(four_slow_frames(scene).game()), c.steps[step]) << step;
            EXPECT_EQ(console.take(), c.lines[step]) << step;
        }
        ASSERT_TRUE(scene.finish());
    }
}

// A replacement that fails (here for a surface format no colour target
// takes) keeps the pack's pipelines and says why once: the slow frames after
// it neither try it again nor repeat the warning.
TEST(SlowFrames, AFailedReplacementIsTriedOnce) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "slow-frames-failing";
    Console console;
    auto made = testing::FrameScene::make(
        dir, {.radius = 1, .width = 320, .height = 180, .err = console.file()});
    if (!made && made.error().starts_with("no stand-in jar")) GTEST_SKIP() << made.error();
    ASSERT_TRUE(made) << made.error();
    testing::FrameScene& scene = **made;
    ASSERT_TRUE(scene.frames_until_uploaded());
    (void)console.take();
    const auto four_failing_slow_frames = [&] {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(scene.frame());
            note_frame_time(scene.game(), 1500ms, platform::gpu::TextureFormat::Depth32Float,
                            console.file());
        }
    };
    const auto kept = [](std::string_view what) {
        return fmt::format(
            "Uyarı: kareler bir saniyeden uzun sürüyor, ama {} istemcinin kendi "
            "gölgelendiricileriyle kurulamadı; paketin gölgelendiricileriyle çizilmeye devam "
            "ediyor (",
            what);
    };
    four_failing_slow_frames();
    const std::string first = console.take();
    const std::size_t line_end = first.find('\n');
    ASSERT_NE(line_end, std::string::npos) << first;
    EXPECT_TRUE(first.starts_with(kept("arayüz"))) << first;
    EXPECT_TRUE(first.substr(line_end + 1).starts_with(kept("dünyadaki yazılar"))) << first;
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 2) << first;
    EXPECT_EQ(drawn(scene.game()), (Drawn{true, true, true}));

    four_failing_slow_frames();
    EXPECT_EQ(console.take(), "");
    // Not even quietly: slow frames that could now replace them leave them.
    EXPECT_EQ(drawn(four_slow_frames(scene).game()), (Drawn{true, true, true}));
    EXPECT_EQ(console.take(), "");
    ASSERT_TRUE(scene.finish());
}

}  // namespace
}  // namespace client::shell
