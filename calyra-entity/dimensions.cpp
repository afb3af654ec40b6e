#include "calyra-entity/dimensions.hpp"

#include <array>

namespace calyra_entity {

namespace {

struct Row {
    float width, height, eye_height;
    std::uint32_t count;
    std::uint8_t kinds[20];
};

// One row per distinct triple, kinds by registry id. Eye heights are stored,
// never derived from the height at run time.
constexpr Row kRows[] = {
    {1.375f,
     0.5625f,
     0.5625f,
     20,
     {0,  1,  8,  9,  12, 13, 23, 24, 33,  34,
      74, 75, 81, 82, 89, 90, 94, 95, 125, 126}},  // acacia_boat, acacia_chest_boat,
                                                   // bamboo_chest_raft...
    {0.35f, 0.6f, 0.36f, 1, {2}},                  // allay
    {6.0f, 0.5f, 0.425f, 1, {3}},                  // area_effect_cloud
    {0.7f, 0.65f, 0.26f, 1, {4}},                  // armadillo
    {0.5f, 1.975f, 1.7775f, 1, {5}},               // armor_stand
    {0.5f, 0.5f, 0.13f, 3, {6, 123, 136}},         // arrow, spectral_arrow, trident
    {0.75f, 0.42f, 0.2751f, 1, {7}},               // axolotl
    {0.5f, 0.9f, 0.45f, 1, {10}},                  // bat
    {0.55f, 0.5f, 0.3f, 1, {11}},                  // bee
    {0.6f, 1.8f, 1.53f, 1, {14}},                  // blaze
    {0.0f,
     0.0f,
     0.0f,
     6,
     {15, 69, 72, 77, 84, 132}},                  // block_display, interaction, item_display...
    {0.6f, 1.99f, 1.74f, 4, {16, 97, 115, 128}},  // bogged, parched, skeleton...
    {0.6f, 1.77f, 1.3452f, 1, {17}},              // breeze
    {0.3125f, 0.3125f, 0.0f, 2, {18, 144}},       // breeze_wind_charge, wind_charge
    {1.7f, 2.375f, 2.275f, 2, {19, 20}},          // camel, camel_husk
    {0.6f, 0.7f, 0.35f, 1, {21}},                 // cat
    {0.7f, 0.5f, 0.45f, 1, {22}},                 // cave_spider
    {0.98f,
     0.7f,
     0.595f,
     7,
     {25, 29, 56, 65, 85, 122,
      134}},                        // chest_minecart, command_block_minecart, furnace_minecart...
    {0.4f, 0.7f, 0.644f, 1, {26}},  // chicken
    {0.5f, 0.3f, 0.195f, 1, {27}},  // cod
    {0.49f, 0.98f, 0.8125f, 1, {28}},             // copper_golem
    {0.9f, 1.4f, 1.3f, 2, {30, 86}},              // cow, mooshroom
    {0.9f, 2.7f, 2.3f, 1, {31}},                  // creaking
    {0.6f, 1.7f, 1.445f, 1, {32}},                // creeper
    {0.9f, 0.6f, 0.3f, 1, {35}},                  // dolphin
    {1.39648f, 1.5f, 1.425f, 1, {36}},            // donkey
    {1.0f, 1.0f, 0.85f, 2, {37, 52}},             // dragon_fireball, fireball
    {0.6f, 1.95f, 1.74f, 4, {38, 67, 151, 154}},  // drowned, husk, zombie...
    {0.25f,
     0.25f,
     0.2125f,
     12,
     {39, 44, 48, 50, 53, 71, 79, 92, 105, 106, 120,
      157}},                                         // egg, ender_pearl, experience_bottle...
    {1.9975f, 1.9975f, 0.99875f, 1, {40}},           // elder_guardian
    {0.6f, 2.9f, 2.55f, 1, {41}},                    // enderman
    {0.4f, 0.3f, 0.13f, 2, {42, 114}},               // endermite, silverfish
    {16.0f, 8.0f, 6.8f, 1, {43}},                    // ender_dragon
    {2.0f, 2.0f, 1.7f, 1, {45}},                     // end_crystal
    {0.6f, 1.95f, 1.6575f, 4, {46, 68, 103, 141}},   // evoker, illusioner, pillager...
    {0.5f, 0.8f, 0.68f, 1, {47}},                    // evoker_fangs
    {0.5f, 0.5f, 0.425f, 3, {49, 55, 93}},           // experience_orb, frog, painting
    {0.98f, 0.98f, 0.83300006f, 1, {51}},            // falling_block
    {0.6f, 0.7f, 0.4f, 1, {54}},                     // fox
    {4.0f, 4.0f, 2.6f, 2, {57, 58}},                 // ghast, happy_ghast
    {3.6f, 12.0f, 10.44f, 1, {59}},                  // giant
    {0.5f, 0.5f, 0.0f, 2, {60, 73}},                 // glow_item_frame, item_frame
    {0.8f, 0.8f, 0.4f, 2, {61, 127}},                // glow_squid, squid
    {0.9f, 1.3f, 1.105f, 1, {62}},                   // goat
    {0.85f, 0.85f, 0.425f, 1, {63}},                 // guardian
    {1.39648f, 1.4f, 1.19f, 2, {64, 150}},           // hoglin, zoglin
    {1.39648f, 1.6f, 1.52f, 4, {66, 87, 116, 152}},  // horse, mule, skeleton_horse...
    {1.4f, 2.7f, 2.295f, 1, {70}},                   // iron_golem
    {0.375f, 0.5f, 0.0625f, 1, {76}},                // leash_knot
    {0.9f, 1.87f, 1.7765f, 2, {78, 135}},            // llama, trader_llama
    {0.52f, 0.52f, 0.325f, 2, {80, 117}},            // magma_cube, slime
    {0.6f, 1.8f, 1.62f, 2, {83, 156}},               // mannequin, player
    {0.875f, 0.95f, 0.2751f, 2, {88, 153}},          // nautilus, zombie_nautilus
    {0.6f, 0.7f, 0.595f, 1, {91}},                   // ocelot
    {1.3f, 1.25f, 1.0625f, 1, {96}},                 // panda
    {0.5f, 0.9f, 0.54f, 1, {98}},                    // parrot
    {0.9f, 0.5f, 0.175f, 1, {99}},                   // phantom
    {0.9f, 0.9f, 0.765f, 1, {100}},                  // pig
    {0.6f, 1.95f, 1.79f, 3, {101, 102, 155}},        // piglin, piglin_brute, zombified_piglin
    {1.4f, 1.4f, 1.19f, 1, {104}},                   // polar_bear
    {0.7f, 0.7f, 0.455f, 1, {107}},                  // pufferfish
    {0.49f, 0.6f, 0.59f, 1, {108}},                  // rabbit
    {1.95f, 2.2f, 1.8700001f, 1, {109}},             // ravager
    {0.7f, 0.4f, 0.26f, 1, {110}},                   // salmon
    {0.9f, 1.3f, 1.235f, 1, {111}},                  // sheep
    {1.0f, 1.0f, 0.5f, 1, {112}},                    // shulker
    {0.3125f,
     0.3125f,
     0.265625f,
     3,
     {113, 118, 148}},                         // shulker_bullet, small_fireball, wither_skull
    {1.9f, 1.75f, 1.05f, 1, {119}},            // sniffer
    {0.7f, 1.9f, 1.7f, 1, {121}},              // snow_golem
    {1.4f, 0.9f, 0.65f, 1, {124}},             // spider
    {0.9f, 1.7f, 1.445f, 1, {129}},            // strider
    {0.49f, 0.49f, 0.175f, 1, {130}},          // sulfur_cube
    {0.4f, 0.3f, 0.195f, 1, {131}},            // tadpole
    {0.98f, 0.98f, 0.15f, 1, {133}},           // tnt
    {0.5f, 0.4f, 0.26f, 1, {137}},             // tropical_fish
    {1.2f, 0.4f, 0.34f, 1, {138}},             // turtle
    {0.4f, 0.8f, 0.51875f, 1, {139}},          // vex
    {0.6f, 1.95f, 1.62f, 3, {140, 142, 145}},  // villager, wandering_trader, witch
    {0.9f, 2.9f, 2.4650002f, 1, {143}},        // warden
    {0.9f, 3.5f, 2.9750001f, 1, {146}},        // wither
    {0.7f, 2.4f, 2.1f, 1, {147}},              // wither_skeleton
    {0.6f, 0.85f, 0.68f, 1, {149}},            // wolf
};

constexpr std::array<EntityDimensions, registries::RegistryTraits<registries::EntityKind>::count>
make_table() {
    std::array<EntityDimensions, registries::RegistryTraits<registries::EntityKind>::count> t{};
    for (const Row& r : kRows)
        for (std::uint32_t i = 0; i < r.count; ++i)
            t[r.kinds[i]] = {r.width, r.height, r.eye_height, 0};
    return t;
}

constexpr auto kTable = make_table();

}  // namespace

EntityDimensions entity_dimensions_for_kind(registries::EntityKind kind) {
    const auto i = static_cast<std::uint32_t>(kind);
    return i < kTable.size() ? kTable[i] : EntityDimensions{};
}

}  // namespace calyra_entity
