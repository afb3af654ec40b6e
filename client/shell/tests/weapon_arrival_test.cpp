// The HUD while the weapon data of a pack of many weapons goes up to the
// GPU: the frame's upload allowance serves the text and the HUD first, so
// what they get after the weapon data's arrival shows at once, in every
// frame the weapon's textures take, once the font page they are cut from
// has arrived.

#include "client-net/proxy/hud_event.hpp"
#include "client/items/weapon_data.hpp"
#include "client/render/viewmodel/renderer.hpp"
#include "client/shell/tests/frame_scene.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace client::shell {
namespace {

// The pixels of the last frame in the chat's corner, left of the hotbar
// and above it, that `counted` takes (B, G, R, A).
template <typename Counted>
std::size_t chat_pixels(testing::FrameScene& scene, std::uint32_t width, std::uint32_t height,
                        Counted counted) {
    const auto pixels = scene.pixels();
    EXPECT_TRUE(pixels) << pixels.error();
    if (!pixels) return 0;
    std::size_t n = 0;
    for (std::uint32_t y = height / 3; y < height * 7 / 8; ++y)
        for (std::uint32_t x = 0; x < width / 3; ++x)
            n += counted(&(*pixels)[(std::size_t{y} * width + x) * 4]);
    return n;
}

// Only the chat's white text is white there.
std::size_t chat_text_pixels(testing::FrameScene& scene, std::uint32_t width,
                             std::uint32_t height) {
    return chat_pixels(scene, width, height, [](const std::uint8_t* p) {
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    });
}

// A chat line whose characters the HUD has drawn nowhere before comes with
// the weapon data of 128 weapons, whose textures go up over many frames:
// the line shows whole from the next frame on, in every one of them. Its
// font page is loaded beside the frames, and a loaded machine may answer
// late: here the page is held past the first frame of a red line of the
// same page, which shows once the page has come, before the weapon data
// is taken. Red, it leaves the white pixels counted alone as it fades.
TEST(WeaponArrival, TheHudsTextShowsInEveryFrameWhileTheWeaponsGoUp) {
    constexpr std::uint32_t width = 640, height = 360;
    const auto dir = std::filesystem::path(::testing::TempDir()) / "weapon-arrival";
    auto made = testing::FrameScene::make(
        dir, {.radius = 1, .width = width, .height = height, .weapons = 128});
    if (!made && made.error().starts_with("no stand-in jar")) GTEST_SKIP() << made.error();
    ASSERT_TRUE(made) << made.error();
    testing::FrameScene& scene = **made;
    GameState& g = scene.game();
    std::unique_ptr<items::WeaponDataLoad> weapon_load = std::move(g.weapon_load);
    scene.hold_loads("assets/minecraft/textures/font/ascii.png");

    client_net::SpanStyle red_style;
    red_style.colour = 0xFF5555;
    scene.apply(client_net::net_event::ScreenActionEvent{
        std::make_unique<client_net::ScreenAction>(client_net::proxy::hud::ChatLine{
            client_net::RichText(client_net::content::Literal{"Sayfa geldi"}, red_style)})});
    const auto red_pixels = [&] {
        return chat_pixels(scene, width, height, [](const std::uint8_t* p) {
            return p[2] > 200 && p[1] < 128 && p[0] < 128;
        });
    };
    ASSERT_TRUE(scene.frame(0));
    ASSERT_GE(scene.held_loads(), 1u) << "the font page was asked for before the hold, or never";
    scene.release_loads();
    std::size_t red = 0;
    for (int i = 0; i < 10'000 && red == 0; ++i) {
        ASSERT_TRUE(scene.frame(0));
        red = red_pixels();
    }
    ASSERT_GT(red, 0u) << "the font page never arrived";
    g.weapon_load = std::move(weapon_load);

    for (int i = 0; i < 10'000 && !g.viewmodel; ++i) ASSERT_TRUE(scene.frame(0));
    ASSERT_TRUE(g.viewmodel) << "the weapon data never arrived";
    ASSERT_EQ(g.viewmodel->weapon_data().textures.size(), 130u);  // and the missing texture
    ASSERT_TRUE(scene.finish());
    const std::size_t before = chat_text_pixels(scene, width, height);

    scene.apply(client_net::net_event::ChatLine{"QUVWXYZ jqvxz 0145678 #%&", true});
    std::vector<std::size_t> shown;
    while (g.viewmodel->setting_up() && shown.size() < 10'000) {
        ASSERT_TRUE(scene.frame(0));
        shown.push_back(chat_text_pixels(scene, width, height));
    }
    ASSERT_FALSE(g.viewmodel->setting_up());
    ASSERT_TRUE(scene.frame(0));
    const std::size_t whole = chat_text_pixels(scene, width, height);
    EXPECT_GT(whole, before + 100);
    EXPECT_GT(shown.size(), 2u) << "the weapon went up too soon to tell";
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], whole) << "frame " << i + 1 << " of " << shown.size();
    ASSERT_TRUE(scene.finish());
}

}  // namespace
}  // namespace client::shell
