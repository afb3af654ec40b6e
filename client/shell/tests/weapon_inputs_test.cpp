/*
 * Tables of cases pin down the values worked out from health reports, attack timing, the held item
 * and the light around a position. Each hurt case replays its reports into a fresh tracker, and
 * each light case builds its own one-section world, so no state passes between cases. The sections
 * are a hollow stone box with single blocks swapped, which makes an expected light level a matter
 * of counting steps from the position. Colours are mostly checked by bounds and by order between
 * channels, not by exact values.
 */
#include "client/shell/weapon_inputs.hpp"

#include "blocks/block_state.hpp"
#include "client/render/blocks/section_store.hpp"
#include "client/render/blocks/tests/mesh_fixture.hpp"
#include "registries/generated/block_kinds.hpp"
#include "registries/registry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace client::shell {
namespace {

namespace rt = render::testing;

// The expected value is (10 - whole ticks since the hurt - partial tick) / 10. At tick 114 with
// half a tick gone, a hurt at 105 gives (10 - 9 - 0.5) / 10 = 0.05. A partial tick of 7 is clamped
// to 1, hence 0.9 and not 0.3.
TEST(WeaponInputs, HurtTiltDecaysOverTenTicks) {
    struct Report {
        float health;
        std::uint64_t tick;
    };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        std::uint64_t tick;
        float partial;
        float progress;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"the tick of the hurt", {{20, 100}, {15, 105}}, 105, 0, 1.0f},
        {"half a tick on", {{20, 100}, {15, 105}}, 105, 0.5f, 0.95f},
        {"five ticks on", {{20, 100}, {15, 105}}, 110, 0, 0.5f},
        {"the last part of a tick", {{20, 100}, {15, 105}}, 114, 0.5f, 0.05f},
        {"ten ticks on", {{20, 100}, {15, 105}}, 115, 0, 0},
        {"a partial tick past one", {{20, 100}, {15, 105}}, 105, 7, 0.9f},
        {"the first report only sets the health", {{12, 100}}, 100, 0, 0},
        {"healing is no hurt", {{15, 100}, {18, 101}}, 101, 0, 0},
        {"a later hurt starts again", {{20, 100}, {15, 101}, {10, 108}}, 110, 0, 0.8f},
        {"a report that is not a number is ignored", {{20, 100}, {nan, 101}, {20, 102}}, 102, 0, 0},
        {"the clock went back past the hurt", {{20, 100}, {15, 105}}, 90, 0, 0},
        {"never hurt", {}, 5, 0, 0},
    };
    for (const Case& c : cases) {
        // Reports must go in by order of arrival, since each one is compared only with the health
        // kept from the one before.
        HurtTracker hurt;
        for (const Report& r : c.reports) note_health(hurt, r.health, r.tick);
        EXPECT_NEAR(hurt_progress(hurt, c.tick, c.partial), c.progress, 1e-6f) << c.what;
    }
}

// Strength is (ticks + 1) / (20 / speed), held to 0..1. At speed 1.6 the cooldown is 12.5 ticks,
// so tick 11 gives 12 / 12.5 = 0.96 and tick 12 would give 1.04, cut to 1. The largest tick count
// checks that adding one does not overflow.
TEST(WeaponInputs, AttackStrengthOverTheCooldown) {
    struct Case {
        std::int32_t ticks;
        double speed;
        float strength;
    };
    const Case cases[] = {
        {-1, 4, 1},       // no attack since long ago
        {0, 4, 0.2f},     // the tick of the swing: one of five ticks
        {3, 4, 0.8f},     //
        {4, 4, 1},        // the cooldown of 5 ticks has run
        {0, 1.6, 0.08f},  // a sword: 12.5 ticks
        {11, 1.6, 0.96f},
        {12, 1.6, 1},
        {0, 0, 0},  // no attack speed: the cooldown never runs
        {0, std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<std::int32_t>::max(), 4, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(attack_strength(c.ticks, c.speed), c.strength, 1e-6f)
            << c.ticks << " ticks at speed " << c.speed;

    const auto item = [](const char* id) { return client_net::ItemView{id}; };
    EXPECT_EQ(held_attack_speed(std::nullopt), 4.0);
    EXPECT_NEAR(held_attack_speed(item("minecraft:diamond_sword")), 1.6, 1e-6);
    EXPECT_NEAR(held_attack_speed(item("minecraft:wooden_axe")), 0.8, 1e-6);
    EXPECT_EQ(held_attack_speed(item("minecraft:stick")), 4.0);
    EXPECT_EQ(held_attack_speed(item("quenk:rifle")), 4.0);  // not an item of the game
}

// An id of 0 stands for a failed lookup. The light test asserts against it first, since the glow
// cases would mean nothing with the wrong block.
std::uint32_t glowstone() {
    const auto kind = registries::registry_from_key<registries::BlockKind>("glowstone");
    return kind ? blocks::block_kind_default_state(*kind).id() : 0;
}

// A stone box from (2, 2, 2) to (8, 6, 8) in the one loaded section; inside
// it the cells 3..7, 3..5, 3..7 are air. The sky is open above the section.
render::SectionBlocks box(std::uint32_t roof, std::vector<rt::Placed> extra = {}) {
    render::SectionBlocks s(rt::state::air);
    for (unsigned x = 2; x <= 8; ++x)
        for (unsigned y = 2; y <= 6; ++y)
            for (unsigned z = 2; z <= 8; ++z) {
                // Only the outer layer is set, so the inside keeps the air the section was filled
                // with. The top layer takes the roof state, its edges included.
                const bool shell = x == 2 || x == 8 || y == 2 || y == 6 || z == 2 || z == 8;
                if (shell) s.set(y * 256 + z * 16 + x, y == 6 ? roof : rt::state::stone);
            }
    // These come after the shell so that they can replace parts of it, such as one roof block with
    // air to make a hole.
    for (const rt::Placed& b : extra) s.set(b.y * 256 + b.z * 16 + b.x, b.state);
    return s;
}

// Levels are {block, sky}, each 15 less the steps along the axes. Glowstone at (3, 3, 3) is 2 + 1
// + 2 = 5 steps from (5, 4, 5), which leaves 10.
TEST(WeaponInputs, LightAtAPosition) {
    struct Case {
        const char* what;
        render::SectionBlocks section;
        std::int32_t x, y, z;
        LightLevels light;
    };
    const Case cases[] = {
        {"under the open sky", render::SectionBlocks(rt::state::air), 5, 4, 5, {0, 15}},
        {"closed in stone", box(rt::state::stone), 5, 4, 5, {0, 0}},
        // The sky's light falls straight down the hole to (7, 4, 7), four steps away.
        {"a hole in the roof",
         box(rt::state::stone, {{7, 6, 7, rt::state::air}}),
         5,
         4,
         5,
         {0, 11}},
        {"under a glass roof", box(rt::state::glass), 5, 4, 5, {0, 15}},
        {"under leaves", box(rt::state::leaves), 5, 4, 5, {0, 15}},
        {"glowstone five steps away",
         box(rt::state::stone, {{3, 3, 3, glowstone()}}),
         5,
         4,
         5,
         {10, 0}},
        {"standing in the glow", box(rt::state::stone, {{5, 4, 5, glowstone()}}), 5, 4, 5, {15, 0}},
        {"where no column is loaded", render::SectionBlocks(rt::state::stone), 40, 4, 5, {0, 15}},
    };
    ASSERT_NE(glowstone(), 0u);
    for (const Case& c : cases) {
        rt::Harness h = rt::harness();
        // The only column is at (0, 0), so x = 40, in column 2, is not loaded. That case has to
        // give open sky whatever the section holds.
        render::insert_column(h.store, rt::column(0, 0, {c.section}, 0));
        EXPECT_EQ(light_levels_at(h.store, c.x, c.y, c.z), c.light) << c.what;
    }
}

TEST(WeaponInputs, LightMapColour) {
    const float noon = 0.25f, midnight = 0.75f;
    const auto day = light_map_colour({0, 15}, noon);
    for (const float c : day) EXPECT_GT(c, 0.95f);
    const auto dark = light_map_colour({0, 0}, noon);
    for (const float c : dark) {
        // With no light at all, the two small lifts and the brightness curve still bring each
        // channel to about 0.0995.
        EXPECT_GT(c, 0.05f);  // never pitch black
        EXPECT_LT(c, 0.15f);
    }
    const auto night = light_map_colour({0, 15}, midnight);
    EXPECT_LT(night[0], day[0]);
    EXPECT_GE(night[2], night[0]);  // moonlight is bluish
    const auto torch = light_map_colour({14, 0}, midnight);
    // Equality is allowed because at level 14 all three channels reach the upper clamp.
    EXPECT_GE(torch[0], torch[1]);  // a glow is warm
    EXPECT_GE(torch[1], torch[2]);
    EXPECT_GT(torch[2], dark[2]);
    // A day fraction that is not a number must fall back to a usable one, as NaN would fail this
    // comparison.
    for (const float c : light_map_colour({15, 15}, std::numeric_limits<float>::quiet_NaN()))
        EXPECT_LE(c, 1.0f);
}

}  // namespace
}  // namespace client::shell
