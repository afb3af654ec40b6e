// The entity data each kind starts with.

#include "calyra-entity/metadata/generated/components.hpp"
#include "calyra-entity/tests/metadata_store.hpp"

#include <gtest/gtest.h>

namespace calyra_entity::metadata {
namespace {

using namespace testing;
using data::EntityDataItem;
using data::EntityDataKind;
using data::EntityDataValue;

// Store::get gives a null pointer for a component the entity lacks, so the non-null checks show
// that the kind's own marker and those of its whole chain were inserted. A zombie's baby flag is
// ZombieBaby, a component of its own, which is why AbstractAgeableBaby must stay absent.
TEST(DefaultMetadata, ZombieCarriesItsChainAndDefaults) {
    Store s;
    s.defaults(kZombie);
    EXPECT_NE(s.get<metadata::Zombie>(), nullptr);
    EXPECT_NE(s.get<AbstractMonster>(), nullptr);
    EXPECT_NE(s.get<AbstractCreature>(), nullptr);
    EXPECT_NE(s.get<AbstractInsentient>(), nullptr);
    EXPECT_NE(s.get<AbstractLiving>(), nullptr);
    EXPECT_NE(s.get<AbstractEntity>(), nullptr);
    EXPECT_EQ(s.get<AbstractAgeableBaby>(), nullptr);
    EXPECT_EQ(s.get<Health>()->value, 1.0f);
    EXPECT_EQ(s.get<AirSupply>()->value, 300);
    // The pose is a component in its own right, the bare enum with no value field around it.
    EXPECT_EQ(*s.get<data::Pose>(), data::Pose::Standing);
    EXPECT_FALSE(s.get<ZombieBaby>()->value);
    EXPECT_EQ(s.get<SpecialType>()->value, 0);
}

// A fresh Store for each kind keeps one kind's components from showing up in the checks of the
// next.
TEST(DefaultMetadata, KindsWithDefaultsOfTheirOwn) {
    Store boat;
    boat.defaults(kAcaciaBoat);
    EXPECT_NE(boat.get<AcaciaBoat>(), nullptr);
    EXPECT_NE(boat.get<AbstractVehicle>(), nullptr);
    EXPECT_EQ(boat.get<Hurtdir>()->value, 1);
    // A boat's chain does not pass through AbstractLiving, so it must have no health at all rather
    // than a zero.
    EXPECT_EQ(boat.get<Health>(), nullptr);

    Store player;
    player.defaults(kPlayer);
    EXPECT_EQ(player.get<PlayerMainHand>()->value, data::HumanoidArm::Right);

    Store cloud;
    cloud.defaults(kAreaEffectCloud);
    EXPECT_EQ(cloud.get<Radius>()->value, 3.0f);
    EXPECT_EQ(cloud.get<particle::Particle>()->kind, registries::ParticleKind::EntityEffect);

    Store text;
    text.defaults(kTextDisplay);
    EXPECT_EQ(text.get<LineWidth>()->value, 200);
    EXPECT_EQ(text.get<BackgroundColor>()->value, 1073741824);
    EXPECT_EQ(text.get<TextOpacity>()->value, 127);
    EXPECT_EQ(text.get<metadata::Scale>()->value, (data::Vec3f32{1, 1, 1}));
    EXPECT_EQ(text.get<ViewRange>()->value, 1.0f);
    EXPECT_EQ(text.get<ShadowStrength>()->value, 1.0f);
    EXPECT_EQ(text.get<BrightnessOverride>()->value, -1);
    EXPECT_EQ(text.get<GlowColorOverride>()->value, -1);

    Store villager;
    villager.defaults(kVillager);
    EXPECT_EQ(villager.get<VillagerVillagerData>()->value,
              (data::VillagerData{registries::VillagerKind::Plains,
                                  registries::VillagerProfession::None, 0}));
}

// Defaults overwrite what is already there: health goes from 20 back to 1. They therefore have to
// be applied before an entity's received items, or they would wipe them.
TEST(DefaultMetadata, DefaultsReplaceEarlierData) {
    Store s;
    ASSERT_TRUE(s.apply(kPlayer, {item(9, EntityDataKind::Float, 20.0f)}));
    s.defaults(kPlayer);
    EXPECT_EQ(s.get<Health>()->value, 1.0f);
}

}  // namespace
}  // namespace calyra_entity::metadata
