// The GUI's images are kept for the largest GUI scale the window reaches:
// that of the largest display it may be shown on. A window grown past the
// scale they were kept for says once what of a pack's its screens draw with
// fewer texels than they could show.

#include "client/gui/gui_state.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"
#include "client/shell/tests/frame_scene.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace client::shell {
namespace {

const std::string background = "assets/minecraft/textures/gui/inworld_menu_background.png";

std::size_t times(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A window of 854 × 480 (GUI scale 2) grown to 1280 × 720 (3), then to
// 1920 × 1080 (4), with a pack whose menu background is an artist's
// 256 × 256 drawing: without a display larger than the window the atlas
// keeps the 64 texels a 32-pixel tile shows at scale 2, and the growth is
// said once; with a 1920 × 1080 display it keeps the 128 scale 4 shows and
// says nothing, as it does for a pack without GUI images.
TEST(GuiScale, AWindowGrownPastTheScaleItsImagesWereKeptForSaysOnceWhatIsLost) {
    struct Case {
        const char* what;
        bool drawn_background;
        std::vector<menus::DisplaySize> displays;
        std::uint32_t kept;  // the background's side in the atlas
        bool said;
    };
    const std::vector<Case> cases{
        {"no display known", true, {}, 64, true},
        {"a display of 1920 x 1080", true, {{1920, 1080}}, 128, false},
        {"no GUI image in the pack", false, {}, 16, false},
    };
    const std::string said =
        "Uyarı: Arayüz ölçeği 3 kata çıktı, arayüz dokuları ise en çok 2 kat ölçeğin gösterdiği "
        "boyutlarıyla tutuluyor; 1 doku ekranda gösterilebileceğinden az ayrıntıyla çiziliyor "
        "(" +
        background + " (256 × 256): 96 × 96 yerine 64 × 64).\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const resources::testing::CapturedFile warnings;
        testing::FrameSceneOptions options{.radius = 1, .width = 854, .height = 480};
        options.err = warnings.file;
        options.displays = c.displays;
        if (c.drawn_background)
            options.pack_files = {{background, resources::testing::png_of(
                                                   resources::testing::pattern_texels(256, 256))}};
        auto made = testing::FrameScene::make(
            std::filesystem::path(::testing::TempDir()) / "gui-scale", options);
        if (!made && made.error().starts_with("no stand-in jar")) GTEST_SKIP() << made.error();
        ASSERT_TRUE(made) << made.error();
        testing::FrameScene& scene = **made;
        EXPECT_EQ(scene.game().gui_state->sprites[1].rect.width, c.kept);
        ASSERT_TRUE(scene.frame());
        const std::string before = warnings.text();
        for (const auto& [w, h] : {std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
            ASSERT_TRUE(scene.resize(w, h));
            ASSERT_TRUE(scene.frame());
            ASSERT_TRUE(scene.frame());
        }
        ASSERT_TRUE(scene.finish());
        const std::string after = warnings.text().substr(before.size());
        EXPECT_EQ(after, c.said ? said : "");
        EXPECT_EQ(times(warnings.text(), "Arayüz ölçeği"), c.said ? 1u : 0u) << warnings.text();
    }
}

}  // namespace
}  // namespace client::shell
