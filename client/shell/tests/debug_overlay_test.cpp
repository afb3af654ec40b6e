/*
 * Checks the text lines of the debug overlay by building a DebugOverlayInfo, passing it to
 * debug_overlay_text and comparing lines by index. The first test fills the same two vectors three
 * times, before, in and after a world, so stale lines would show up as a wrong size. The second
 * covers the compass names for a yaw and block_coordinate at its extremes.
 */
#include "client/shell/debug_overlay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace client::shell {
namespace {

TEST(DebugOverlay, LinesBeforeAndInAWorld) {
    DebugOverlayInfo info;
    info.adapter = "llvmpipe (Vulkan)";
    info.fps = 59.6;
    info.longest_frame_ms = 20.04;
    info.window_width = 1280;
    info.window_height = 720;
    info.status = "Bağlanıyor";
    std::vector<std::string> left, right;
    debug_overlay_text(info, left, right);
    ASSERT_EQ(left.size(), 13u);
    EXPECT_EQ(left[1], "60 fps, en uzun kare 20.0 ms");
    EXPECT_EQ(left[3], "XYZ: dünyaya girilmedi");
    EXPECT_EQ(left[4], "Yön: güney (+Z yönüne) (0.0 / 0.0)");
    EXPECT_EQ(left[12], "El (1): boş");
    EXPECT_EQ(right,
              (std::vector<std::string>{"llvmpipe (Vulkan)", "Pencere: 1280x720",
                                        "Kare sınırı: yok", "Blok ağları: 0 MB, silahlar: 0 MB", "",
                                        "Sunucu: bilinmiyor", "Gecikme: bilinmiyor", "Oyuncular: 0",
                                        "Durum: Bağlanıyor", "", "Ses: kapalı"}));

    // A position adds the block and chunk lines after XYZ, moving the facing line from index 4 to
    // 6 and the hand line from 12 to 14. Coordinates are floored, not truncated: x -0.5 is block
    // -1, which lies in chunk -1 at offset 15.
    info.position = {{-0.5, 64.25, 16.0}};
    // Yaw is shown wrapped: 190 - 360 = -170.
    info.yaw = 190;
    info.held_item = HeldItemInfo{"minecraft:stone", std::nullopt, 64};
    info.selected_slot = 2;
    info.audio = AudioInfo{std::nullopt, 1, 2, 3};
    // One byte past 1 MiB reads as 2 MB, and a single byte as 1 MB, because sizes round up.
    info.block_mesh_bytes = 1048577;
    info.weapon_mesh_bytes = 1;
    info.vsync = true;
    info.server = {std::string("127.0.0.1:25565"), 12, 3};
    debug_overlay_text(info, left, right);
    ASSERT_EQ(left.size(), 15u);
    EXPECT_EQ(left[3], "XYZ: -0.500 / 64.25000 / 16.000");
    EXPECT_EQ(left[4], "Blok: -1 64 16");
    EXPECT_EQ(left[5], "Chunk: -1 4 1 [içinde 15 0 0]");
    EXPECT_EQ(left[6], "Yön: kuzey (\u2212Z yönüne) (-170.0 / 0.0)");
    EXPECT_EQ(left[14], "El (3): minecraft:stone × 64");
    ASSERT_EQ(right.size(), 12u);
    EXPECT_EQ(right[2], "Kare sınırı: dikey eşitleme");
    EXPECT_EQ(right[3], "Blok ağları: 2 MB, silahlar: 1 MB");
    EXPECT_EQ(right[6], "Gecikme: 12 ms");
    EXPECT_EQ(right[10], "Ses: aygıt yok");
    EXPECT_EQ(right[11], "Çalan: 1, çalınan: 2, bulunamayan: 3");

    // Leaving the world cuts the extra lines again.
    info.position.reset();
    // A display name replaces the id, and a count of 1 is left out.
    info.held_item = HeldItemInfo{"minecraft:stone", std::string("Taş"), 1};
    debug_overlay_text(info, left, right);
    EXPECT_EQ(left.size(), 13u);
    EXPECT_EQ(left[12], "El (3): Taş");
}

TEST(DebugOverlay, Facing) {
    // Each direction covers a quarter turn centred on it, and the upper edge belongs to the next
    // one: 44.9 is still south, 45 already west. Whole turns drop out, so -90 and 270 agree.
    const std::pair<float, const char*> cases[] = {{0, "güney"},  {44.9f, "güney"}, {45, "batı"},
                                                   {90, "batı"},  {180, "kuzey"},   {-90, "doğu"},
                                                   {270, "doğu"}, {720, "güney"}};
    for (const auto& [yaw, name] : cases) {
        DebugOverlayInfo info;
        info.yaw = yaw;
        std::vector<std::string> left, right;
        debug_overlay_text(info, left, right);
        EXPECT_TRUE(left[4].starts_with(std::string("Yön: ") + name)) << yaw << " " << left[4];
    }
    // NaN gives 0, and values beyond 64 bits stop at the nearest limit.
    EXPECT_EQ(block_coordinate(std::nan("")), 0);
    EXPECT_EQ(block_coordinate(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(block_coordinate(-1e300), std::numeric_limits<std::int64_t>::min());
}

}  // namespace
}  // namespace client::shell
