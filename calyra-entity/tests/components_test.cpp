/*
 * Pins down the numbers behind an entity's size, starting state, facing and movement. A table of
 * dimensions is compared with the lookup by kind, and a new entity's bundle is checked field by
 * field, including for coordinates that are not finite. The later tests cover rounding to chunks,
 * look vectors taken from the sine table, and how move input becomes velocity. Many comparisons
 * are exact, so a change from float to double arithmetic in the tested code can fail them.
 */
#include "calyra-entity/components.hpp"

#include "calyra-core/sine_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>

namespace calyra_entity {
namespace {

using registries::EntityKind;

// One set of dimensions and the kinds that share it. A kind whose size changes has to move to
// another row, or get its own, without staying in the old one.
struct DimensionRow {
    float width, height, eye_height;
    // Whether the eye height is 0.85 x height in single precision.
    bool derived;
    // Identifiers separated by spaces, without a namespace; the test splits them with a string
    // stream.
    const char* kinds;
};

// Kinds by identifier, so that a kind filed under the wrong id shows.
const DimensionRow kDimensionRows[] = {
    {1.375f, 0.5625f, 0.5625f, false,
     "acacia_boat acacia_chest_boat bamboo_chest_raft bamboo_raft birch_boat birch_chest_boat "
     "cherry_boat cherry_chest_boat dark_oak_boat dark_oak_chest_boat jungle_boat "
     "jungle_chest_boat mangrove_boat mangrove_chest_boat oak_boat oak_chest_boat pale_oak_boat "
     "pale_oak_chest_boat spruce_boat spruce_chest_boat"},
    {0.35f, 0.6f, 0.36f, false, "allay"},
    {6.0f, 0.5f, 0.425f, true, "area_effect_cloud"},
    {0.7f, 0.65f, 0.26f, false, "armadillo"},
    {0.5f, 1.975f, 1.7775f, false, "armor_stand"},
    {0.5f, 0.5f, 0.13f, false, "arrow spectral_arrow trident"},
    {0.75f, 0.42f, 0.2751f, false, "axolotl"},
    {0.5f, 0.9f, 0.45f, false, "bat"},
    {0.55f, 0.5f, 0.3f, false, "bee"},
    {0.6f, 1.8f, 1.53f, true, "blaze"},
    {0.0f, 0.0f, 0.0f, true,
     "block_display interaction item_display lightning_bolt marker text_display"},
    {0.6f, 1.99f, 1.74f, false, "bogged parched skeleton stray"},
    {0.6f, 1.77f, 1.3452f, false, "breeze"},
    {0.3125f, 0.3125f, 0.0f, false, "breeze_wind_charge wind_charge"},
    {1.7f, 2.375f, 2.275f, false, "camel camel_husk"},
    {0.6f, 0.7f, 0.35f, false, "cat"},
    {0.7f, 0.5f, 0.45f, false, "cave_spider"},
    {0.98f, 0.7f, 0.595f, true,
     "chest_minecart command_block_minecart furnace_minecart hopper_minecart minecart "
     "spawner_minecart tnt_minecart"},
    {0.4f, 0.7f, 0.644f, false, "chicken"},
    {0.5f, 0.3f, 0.195f, false, "cod"},
    {0.49f, 0.98f, 0.8125f, false, "copper_golem"},
    {0.9f, 1.4f, 1.3f, false, "cow mooshroom"},
    {0.9f, 2.7f, 2.3f, false, "creaking"},
    {0.6f, 1.7f, 1.445f, true, "creeper"},
    {0.9f, 0.6f, 0.3f, false, "dolphin"},
    {1.39648f, 1.5f, 1.425f, false, "donkey"},
    {1.0f, 1.0f, 0.85f, true, "dragon_fireball fireball"},
    {0.6f, 1.95f, 1.74f, false, "drowned husk zombie zombie_villager"},
    {0.25f, 0.25f, 0.2125f, true,
     "egg ender_pearl experience_bottle eye_of_ender firework_rocket item llama_spit "
     "ominous_item_spawner splash_potion lingering_potion snowball fishing_bobber"},
    {1.9975f, 1.9975f, 0.99875f, false, "elder_guardian"},
    {0.6f, 2.9f, 2.55f, false, "enderman"},
    {0.4f, 0.3f, 0.13f, false, "endermite silverfish"},
    {16.0f, 8.0f, 6.8f, true, "ender_dragon"},
    {2.0f, 2.0f, 1.7f, true, "end_crystal"},
    {0.6f, 1.95f, 1.6575f, true, "evoker illusioner pillager vindicator"},
    {0.5f, 0.8f, 0.68f, true, "evoker_fangs"},
    {0.5f, 0.5f, 0.425f, true, "experience_orb frog painting"},
    {0.98f, 0.98f, 0.83300006f, true, "falling_block"},
    {0.6f, 0.7f, 0.4f, false, "fox"},
    {4.0f, 4.0f, 2.6f, false, "ghast happy_ghast"},
    {3.6f, 12.0f, 10.44f, false, "giant"},
    {0.5f, 0.5f, 0.0f, false, "glow_item_frame item_frame"},
    {0.8f, 0.8f, 0.4f, false, "glow_squid squid"},
    {0.9f, 1.3f, 1.105f, true, "goat"},
    {0.85f, 0.85f, 0.425f, false, "guardian"},
    {1.39648f, 1.4f, 1.19f, true, "hoglin zoglin"},
    {1.39648f, 1.6f, 1.52f, false, "horse mule skeleton_horse zombie_horse"},
    {1.4f, 2.7f, 2.295f, true, "iron_golem"},
    {0.375f, 0.5f, 0.0625f, false, "leash_knot"},
    {0.9f, 1.87f, 1.7765f, false, "llama trader_llama"},
    {0.52f, 0.52f, 0.325f, false, "magma_cube slime"},
    {0.6f, 1.8f, 1.62f, false, "mannequin player"},
    {0.875f, 0.95f, 0.2751f, false, "nautilus zombie_nautilus"},
    {0.6f, 0.7f, 0.595f, true, "ocelot"},
    {1.3f, 1.25f, 1.0625f, true, "panda"},
    {0.5f, 0.9f, 0.54f, false, "parrot"},
    {0.9f, 0.5f, 0.175f, false, "phantom"},
    {0.9f, 0.9f, 0.765f, true, "pig"},
    {0.6f, 1.95f, 1.79f, false, "piglin piglin_brute zombified_piglin"},
    {1.4f, 1.4f, 1.19f, true, "polar_bear"},
    {0.7f, 0.7f, 0.455f, false, "pufferfish"},
    {0.49f, 0.6f, 0.59f, false, "rabbit"},
    {1.95f, 2.2f, 1.8700001f, true, "ravager"},
    {0.7f, 0.4f, 0.26f, false, "salmon"},
    {0.9f, 1.3f, 1.235f, false, "sheep"},
    {1.0f, 1.0f, 0.5f, false, "shulker"},
    {0.3125f, 0.3125f, 0.265625f, true, "shulker_bullet small_fireball wither_skull"},
    {1.9f, 1.75f, 1.05f, false, "sniffer"},
    {0.7f, 1.9f, 1.7f, false, "snow_golem"},
    {1.4f, 0.9f, 0.65f, false, "spider"},
    {0.9f, 1.7f, 1.445f, true, "strider"},
    {0.49f, 0.49f, 0.175f, false, "sulfur_cube"},
    {0.4f, 0.3f, 0.195f, false, "tadpole"},
    {0.98f, 0.98f, 0.15f, false, "tnt"},
    {0.5f, 0.4f, 0.26f, false, "tropical_fish"},
    {1.2f, 0.4f, 0.34f, true, "turtle"},
    {0.4f, 0.8f, 0.51875f, false, "vex"},
    {0.6f, 1.95f, 1.62f, false, "villager wandering_trader witch"},
    {0.9f, 2.9f, 2.4650002f, true, "warden"},
    {0.9f, 3.5f, 2.9750001f, true, "wither"},
    {0.7f, 2.4f, 2.1f, false, "wither_skeleton"},
    {0.6f, 0.85f, 0.68f, false, "wolf"},
};

TEST(EntityDimensions, EveryKindHasItsRow) {
    std::set<std::string> seen;
    for (const DimensionRow& row : kDimensionRows) {
        // Both sides are single-precision floats and must match to the last bit, which is why the
        // table has values such as 0.83300006f, the float product of 0.85f and 0.98f. Rows with
        // zero height pass as 0.85 x 0.
        if (row.derived) EXPECT_EQ(row.eye_height, 0.85f * row.height) << row.kinds;
        std::istringstream names(row.kinds);
        for (std::string name; names >> name;) {
            const auto kind =
                registries::registry_from_identifier<EntityKind>(registries::Identifier(name));
            // This has to stop the test, because the next line dereferences the result.
            ASSERT_TRUE(kind) << name;
            const EntityDimensions d = entity_dimensions_for_kind(*kind);
            EXPECT_EQ(d, (EntityDimensions{row.width, row.height, row.eye_height, 0})) << name;
            // The insert reports false for a name already seen, so a kind listed in two rows fails
            // here even if both rows agree.
            EXPECT_TRUE(seen.insert(name).second) << name;
        }
    }
    // Counts distinct names over the whole table, so a name dropped from its row is noticed
    // although the loop cannot miss it.
    EXPECT_EQ(seen.size(), 158u);
    EXPECT_EQ(entity_dimensions_for_kind(EntityKind::Player),
              entity_dimensions_for_kind(EntityKind::Mannequin));
}

// Repeats one byte through the whole id, so different arguments give different ids.
calyra_buf::Uuid uuid(std::uint8_t b) {
    calyra_buf::Uuid u;
    u.bytes.fill(b);
    return u;
}

TEST(NewEntityPhysics, FillsTheBundle) {
    EntityBundle b =
        new_entity_physics(uuid(7), {-0.5, 64, 17.2}, EntityKind::Zombie, WorldName("overworld"));
    // Chunks are 16 blocks wide and coordinates round down: -0.5 is in block -1 and so in chunk
    // -1, where rounding toward zero would give 0. For z, 17.2 is in block 17 and chunk 1.
    EXPECT_EQ(b.chunk_pos.x, -1);
    EXPECT_EQ(b.chunk_pos.z, 1);
    // The expected box starts from the float width and widens it to double, because the box is
    // compared exactly. The double 0.3 is a slightly different number from half of 0.6f and would
    // not match; the same holds for 1.95 and 1.95f.
    const double half = static_cast<double>(0.6f * 0.5f);
    EXPECT_EQ(b.physics.bounding_box, (Aabb{-0.5 - half, 64, 17.2 - half, -0.5 + half,
                                            64 + static_cast<double>(1.95f), 17.2 + half}));
    EXPECT_EQ(b.physics.delta_base, (Vec3{-0.5, 64, 17.2}));
    // The starting position is also the base for the first relative move and the start of the
    // first tick's movement. Leaving either at zero would make the entity appear to jump from the
    // origin.
    EXPECT_EQ(b.physics.old_position, b.physics.delta_base);
    EXPECT_EQ(static_cast<const Vec3&>(b.last_sent_position), b.physics.delta_base);
    EXPECT_EQ(b.physics.velocity, Vec3{});
    EXPECT_FALSE(b.physics.on_ground);
    EXPECT_EQ(b.attributes, default_attributes());
    // This is the float 0.1f widened to double, not the double 0.1.
    EXPECT_EQ(b.attributes.movement_speed.base, 0.10000000149011612);
    EXPECT_TRUE(b.active_effects.effects.empty());
    EXPECT_EQ(b.uuid.uuid, uuid(7));
    // The name was given as plain "overworld" above, so this shows that the minecraft namespace is
    // filled in.
    EXPECT_EQ(b.world_name, WorldName("minecraft:overworld"));

    // A kind without size is a point.
    const auto marker = new_entity_physics(uuid(1), {3, 4, 5}, EntityKind::Marker, WorldName("o"));
    EXPECT_EQ(marker.physics.bounding_box, (Aabb{3, 4, 5, 3, 4, 5}));

    // Outside coordinates: NaN and infinities never reach the position or the box.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad value per axis: NaN in x, infinity in y, and in z a finite number far beyond the
    // 32-bit block range.
    const auto bad =
        new_entity_physics(uuid(2), {nan, std::numeric_limits<double>::infinity(), 1e12},
                           EntityKind::Pig, WorldName("o"));
    EXPECT_EQ(bad.position.x, 0.0);
    EXPECT_EQ(bad.position.y, 0.0);
    EXPECT_TRUE(std::isfinite(bad.physics.bounding_box.min_x));
    EXPECT_EQ(bad.chunk_pos.x, 0);
    // The block coordinate stops at the largest 32-bit integer, 2147483647, and dividing that by
    // 16 and rounding down gives 134217727.
    EXPECT_EQ(bad.chunk_pos.z, 134217727);
}

TEST(ChunkOfPosition, FloorsAndSaturates) {
    struct Case {
        double x;
        std::int32_t chunk;
    };
    // 15.99 and 16.0 sit on either side of a chunk border. At the far ends the block coordinate is
    // held to the 32-bit range, so -1e12 becomes -2147483648 and then chunk -134217728. NaN counts
    // as 0.
    for (const Case& c : {Case{-0.5, -1}, Case{15.99, 0}, Case{16.0, 1}, Case{1e12, 134217727},
                          Case{-1e12, -134217728}, Case{std::nan(""), 0}})
        EXPECT_EQ(chunk_of_position({c.x, 0, c.x}).x, c.chunk) << c.x;
}

TEST(LookDirection, VectorsFromTheSineTable) {
    struct Case {
        float y_rot, x_rot;
        Vec3 expected;
    };
    // These fix the convention: yaw 0 faces +z, yaw 90 faces -x, and pitch 90 looks straight down.
    // The tolerance leaves room for the table's coarseness, as one step of 1/65536 turn is about
    // 0.000096 radians.
    for (const Case& c : {Case{0, 0, {0, 0, 1}}, Case{90, 0, {-1, 0, 0}}, Case{0, 90, {0, -1, 0}},
                          Case{180, 0, {0, 0, -1}}, Case{-90, 0, {1, 0, 0}}}) {
        const Vec3 v = look_direction_vector(c.y_rot, c.x_rot);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4) << c.y_rot << " " << c.x_rot;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4);
    }
    // Negative angles wrap around the table.
    EXPECT_EQ(look_direction_vector(-90, 0), look_direction_vector(270, 0));
    // The index is the low 16 bits of the whole number, and -1 has all of them set.
    EXPECT_EQ(sine_table_index(-1.0f), 65535);
    EXPECT_EQ(sine_table_index(std::nanf("")), 0);
    // Far beyond the integer range, where a plain cast would be undefined. The expected index
    // equals the low 16 bits of the largest integer.
    EXPECT_EQ(sine_table_index(1e30f), 65535);
}

TEST(MoveInputToVelocity, ThresholdNormaliseAndTurn) {
    Physics p;
    // Input this small is dropped altogether: even at speed 1 the velocity stays exactly zero.
    move_input_to_velocity(p, 0, 0, 1, {0.0002, 0, 0});
    EXPECT_EQ(p.velocity, Vec3{});
    // The velocity is still zero from the call before, so the result is this call's alone. Input
    // shorter than 1 keeps its length: 0.98 x 0.5 gives 0.49, where scaling it up to length 1
    // would give 0.5.
    move_input_to_velocity(p, 0, 0, 0.5f, {0, 0, 0.98});
    EXPECT_NEAR(p.velocity.z, 0.49, 1e-6);
    EXPECT_NEAR(p.velocity.x, 0.0, 1e-6);

    Physics diagonal;
    move_input_to_velocity(diagonal, 0, 0, 1, {1, 0, 1});
    // The input (1, 0, 1) is about 1.414 long and is cut to length 1, so moving diagonally is no
    // faster than moving straight. The length is measured because it does not depend on the yaw.
    EXPECT_NEAR(std::hypot(diagonal.velocity.x, diagonal.velocity.z), 1.0, 1e-6);

    // Yaw 90 turns forward into -x; the pitch plays no part.
    Physics turned, pitched;
    move_input_to_velocity(turned, 90, 0, 1, {0, 0, 1});
    move_input_to_velocity(pitched, 90, 60, 1, {0, 0, 1});
    // The same turn as in the look vectors above, where yaw 90 also points to -x, so forward input
    // moves the entity the way it faces.
    EXPECT_NEAR(turned.velocity.x, -1.0, 1e-4);
    EXPECT_EQ(turned.velocity, pitched.velocity);
}

}  // namespace
}  // namespace calyra_entity
