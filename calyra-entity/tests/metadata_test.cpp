#include "calyra-entity/metadata/apply.hpp"
#include "calyra-entity/metadata/generated/components.hpp"

#include <gtest/gtest.h>

namespace calyra_entity::metadata {
namespace {

using data::EntityDataItem;
using data::EntityDataKind;
using data::EntityDataValue;
using registries::EntityKind;

EntityDataItem item(std::uint8_t index, EntityDataKind kind, data::EntityDataPayload payload) {
    return EntityDataItem{index, EntityDataValue{kind, std::move(payload)}};
}
EntityDataItem byte(std::uint8_t index, std::uint8_t v) {
    return item(index, EntityDataKind::Byte, v);
}

// An entity of a kind in a store, with its queue applied after each call.
struct Store {
    platform::ecs::World world;
    platform::ecs::CommandQueue queue;
    platform::ecs::Entity entity = world.spawn_empty();

    platform::ecs::EntityCommands commands() {
        cmds.emplace(&queue, &world);
        return cmds->entity(entity);
    }
    ApplyResult apply(EntityKind kind, std::vector<EntityDataItem> items) {
        auto e = commands();
        auto r = apply_metadata(e, kind, std::move(items));
        queue.apply(world);
        return r;
    }
    void defaults(EntityKind kind) {
        auto e = commands();
        apply_default_metadata(e, kind);
        queue.apply(world);
    }
    template <class T>
    const T* get() const {
        return world.get<T>(entity);
    }
    std::optional<platform::ecs::Commands> cmds;
};

constexpr auto kPlayer = EntityKind{156};
constexpr auto kAcaciaBoat = EntityKind{0};
constexpr auto kMarker = EntityKind{84};
constexpr auto kCod = EntityKind{27};
constexpr auto kPufferfish = EntityKind{107};
constexpr auto kSlime = EntityKind{117};
constexpr auto kSheep = EntityKind{111};
constexpr auto kPanda = EntityKind{96};
constexpr auto kArmorStand = EntityKind{5};
constexpr auto kZombie = EntityKind{151};
constexpr auto kTextDisplay = EntityKind{132};
constexpr auto kAreaEffectCloud = EntityKind{3};
constexpr auto kVillager = EntityKind{140};

TEST(ApplyMetadata, EntityFlagsSplitIntoTheirBits) {
    Store s;
    ASSERT_TRUE(s.apply(kMarker, {byte(0, 0x21)}));
    EXPECT_TRUE(s.get<OnFire>()->value);
    EXPECT_TRUE(s.get<Invisible>()->value);
    for (bool v :
         {s.get<AbstractEntityShiftKeyDown>()->value, s.get<Sprinting>()->value,
          s.get<Swimming>()->value, s.get<CurrentlyGlowing>()->value, s.get<FallFlying>()->value})
        EXPECT_FALSE(v);
}

TEST(ApplyMetadata, WrongKindStopsTheListAndKeepsEarlierItems) {
    Store s;
    auto r = s.apply(kPlayer, {item(9, EntityDataKind::Float, 20.0f),
                               item(0, EntityDataKind::Int, std::int32_t{5}),
                               item(1, EntityDataKind::Int, std::int32_t{300})});
    ASSERT_FALSE(r);
    const auto& wrong = std::get<apply_error::WrongType>(r.error().value);
    EXPECT_EQ(wrong.value.kind, EntityDataKind::Int);
    EXPECT_EQ(r.error().display(), "Wrong type (Int(5))");
    EXPECT_EQ(s.get<Health>()->value, 20.0f);
    EXPECT_EQ(s.get<AirSupply>(), nullptr);

    // No index expects a global position.
    EXPECT_FALSE(
        s.apply(kPlayer, {item(1, EntityDataKind::OptionalGlobalPos,
                               std::optional<calyra_core::Box<calyra_core::GlobalPos>>{})}));
}

TEST(ApplyMetadata, IndicesAboveTheKindsHighestAreIgnored) {
    for (auto [kind, index] : {std::pair{kPlayer, 30}, {kAcaciaBoat, 14}, {kMarker, 8}}) {
        Store s;
        EXPECT_TRUE(
            s.apply(kind, {item(static_cast<std::uint8_t>(index), EntityDataKind::Boolean, true)}));
    }
    Store empty;
    EXPECT_TRUE(empty.apply(kPlayer, {}));
}

TEST(ApplyMetadata, OneIndexMeansWhatTheKindsChainSays) {
    Store cod, puffer, slime;
    ASSERT_TRUE(cod.apply(kCod, {item(16, EntityDataKind::Boolean, true)}));
    ASSERT_TRUE(puffer.apply(kPufferfish, {item(16, EntityDataKind::Boolean, true)}));
    ASSERT_TRUE(slime.apply(kSlime, {item(16, EntityDataKind::Boolean, true)}));
    EXPECT_TRUE(cod.get<AbstractFishFromBucket>()->value);
    EXPECT_TRUE(puffer.get<PufferfishFromBucket>()->value);
    EXPECT_EQ(puffer.get<AbstractFishFromBucket>(), nullptr);
    EXPECT_TRUE(slime.get<AbstractAgeableBaby>()->value);
}

TEST(ApplyMetadata, FlagBytesKeepOnlyTheirNamedBits) {
    Store sheep;
    ASSERT_TRUE(sheep.apply(kSheep, {byte(18, 0x1F)}));
    EXPECT_TRUE(sheep.get<SheepSheared>()->value);
    ASSERT_TRUE(sheep.apply(kSheep, {byte(18, 0x0F)}));
    EXPECT_FALSE(sheep.get<SheepSheared>()->value);

    Store panda;
    ASSERT_TRUE(panda.apply(kPanda, {byte(21, 0x1E), byte(23, 0x1E)}));
    EXPECT_TRUE(panda.get<Sneezing>()->value);
    EXPECT_TRUE(panda.get<PandaRolling>()->value);
    EXPECT_TRUE(panda.get<PandaSitting>()->value);
    EXPECT_TRUE(panda.get<OnBack>()->value);
    EXPECT_EQ(panda.get<PandaFlags>()->value, 0x1E);

    Store stand;
    ASSERT_TRUE(stand.apply(kArmorStand, {byte(15, 0x08)}));
    EXPECT_TRUE(stand.get<ShowBasePlate>()->value);
    EXPECT_FALSE(stand.get<Small>()->value);
    EXPECT_FALSE(stand.get<ShowArms>()->value);
    EXPECT_FALSE(stand.get<ArmorStandMarker>()->value);
}

TEST(ApplyMetadata, LaterItemOfAnIndexWinsAndPayloadsMove) {
    Store s;
    auto name = calyra_core::Box<calyra_chat::FormattedText>(calyra_chat::FormattedText{});
    ASSERT_TRUE(s.apply(
        kZombie, {item(1, EntityDataKind::Int, std::int32_t{1}),
                  item(1, EntityDataKind::Int, std::int32_t{2}),
                  item(2, EntityDataKind::OptionalFormattedText, std::optional(std::move(name))),
                  item(6, EntityDataKind::Pose, data::Pose::Crouching)}));
    EXPECT_EQ(s.get<AirSupply>()->value, 2);
    EXPECT_TRUE(s.get<CustomName>()->value.has_value());
    EXPECT_EQ(*s.get<data::Pose>(), data::Pose::Crouching);
}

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
    EXPECT_EQ(*s.get<data::Pose>(), data::Pose::Standing);
    EXPECT_FALSE(s.get<ZombieBaby>()->value);
    EXPECT_EQ(s.get<SpecialType>()->value, 0);
}

TEST(DefaultMetadata, KindsWithDefaultsOfTheirOwn) {
    Store boat;
    boat.defaults(kAcaciaBoat);
    EXPECT_NE(boat.get<AcaciaBoat>(), nullptr);
    EXPECT_NE(boat.get<AbstractVehicle>(), nullptr);
    EXPECT_EQ(boat.get<Hurtdir>()->value, 1);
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

TEST(DefaultMetadata, DefaultsReplaceEarlierData) {
    Store s;
    ASSERT_TRUE(s.apply(kPlayer, {item(9, EntityDataKind::Float, 20.0f)}));
    s.defaults(kPlayer);
    EXPECT_EQ(s.get<Health>()->value, 1.0f);
}

}  // namespace
}  // namespace calyra_entity::metadata
