// Entity data items applied to an entity: flags, kinds, indices and payloads.

#include "calyra-entity/metadata/generated/components.hpp"
#include "calyra-entity/tests/metadata_store.hpp"

#include <gtest/gtest.h>

namespace calyra_entity::metadata {
namespace {

using namespace testing;
using data::EntityDataItem;
using data::EntityDataKind;
using data::EntityDataValue;

// One byte at index 0 becomes seven separate boolean components, and the clear bits are written as
// false rather than left out.
TEST(ApplyMetadata, EntityFlagsSplitIntoTheirBits) {
    Store s;
    // 0x21 is 0x01 + 0x20, the bits for fire and invisibility.
    ASSERT_TRUE(s.apply(kMarker, {byte(0, 0x21)}));
    EXPECT_TRUE(s.get<OnFire>()->value);
    EXPECT_TRUE(s.get<Invisible>()->value);
    for (bool v :
         {s.get<AbstractEntityShiftKeyDown>()->value, s.get<Sprinting>()->value,
          s.get<Swimming>()->value, s.get<CurrentlyGlowing>()->value, s.get<FallFlying>()->value})
        EXPECT_FALSE(v);
}

// Items are applied in order up to the first whose kind does not fit its index. Health at index 9
// is kept, the Int at index 0 fails because a byte belongs there, and the air supply at index 1 is
// never reached although it is valid.
TEST(ApplyMetadata, WrongKindStopsTheListAndKeepsEarlierItems) {
    Store s;
    auto r = s.apply(kPlayer, {item(9, EntityDataKind::Float, 20.0f),
                               item(0, EntityDataKind::Int, std::int32_t{5}),
                               item(1, EntityDataKind::Int, std::int32_t{300})});
    ASSERT_FALSE(r);
    const auto& wrong = std::get<apply_error::WrongType>(r.error().value);
    EXPECT_EQ(wrong.value.kind, EntityDataKind::Int);
    // The message shows the offending value with its kind, not the index it came for.
    EXPECT_EQ(r.error().display(), "Wrong type (Int(5))");
    EXPECT_EQ(s.get<Health>()->value, 20.0f);
    EXPECT_EQ(s.get<AirSupply>(), nullptr);

    // No index expects a global position.
    EXPECT_FALSE(
        s.apply(kPlayer, {item(1, EntityDataKind::OptionalGlobalPos,
                               std::optional<calyra_core::Box<calyra_core::GlobalPos>>{})}));
}

TEST(ApplyMetadata, IndicesAboveTheKindsHighestAreIgnored) {
    // Each index is past the last one its kind knows, so the item is skipped and the call still
    // succeeds. The payload's kind doesn't matter there: no wrong type is reported.
    for (auto [kind, index] : {std::pair{kPlayer, 30}, {kAcaciaBoat, 14}, {kMarker, 8}}) {
        Store s;
        EXPECT_TRUE(
            s.apply(kind, {item(static_cast<std::uint8_t>(index), EntityDataKind::Boolean, true)}));
    }
    Store empty;
    EXPECT_TRUE(empty.apply(kPlayer, {}));
}

// Index 16 has no meaning of its own; the entity's kind decides which component it fills. Calling
// apply with the wrong kind would therefore write the wrong component, often without an error,
// since all three here take a boolean.
TEST(ApplyMetadata, OneIndexMeansWhatTheKindsChainSays) {
    Store cod, puffer, slime;
    ASSERT_TRUE(cod.apply(kCod, {item(16, EntityDataKind::Boolean, true)}));
    ASSERT_TRUE(puffer.apply(kPufferfish, {item(16, EntityDataKind::Boolean, true)}));
    ASSERT_TRUE(slime.apply(kSlime, {item(16, EntityDataKind::Boolean, true)}));
    EXPECT_TRUE(cod.get<AbstractFishFromBucket>()->value);
    EXPECT_TRUE(puffer.get<PufferfishFromBucket>()->value);
    // The pufferfish has its own flag for this, and the one cod uses must stay absent.
    EXPECT_EQ(puffer.get<AbstractFishFromBucket>(), nullptr);
    EXPECT_TRUE(slime.get<AbstractAgeableBaby>()->value);
}

TEST(ApplyMetadata, FlagBytesKeepOnlyTheirNamedBits) {
    Store sheep;
    // Shearing is bit 0x10: 0x1F has it, 0x0F does not. The low four bits are set both times and
    // must not influence the flag.
    ASSERT_TRUE(sheep.apply(kSheep, {byte(18, 0x1F)}));
    EXPECT_TRUE(sheep.get<SheepSheared>()->value);
    // The same entity is used again, so this also shows a later byte turning true back into false.
    ASSERT_TRUE(sheep.apply(kSheep, {byte(18, 0x0F)}));
    EXPECT_FALSE(sheep.get<SheepSheared>()->value);

    Store panda;
    // 0x1E has bits 1 to 4 set. The four booleans report them, while PandaFlags keeps the whole
    // byte.
    ASSERT_TRUE(panda.apply(kPanda, {byte(21, 0x1E), byte(23, 0x1E)}));
    EXPECT_TRUE(panda.get<Sneezing>()->value);
    EXPECT_TRUE(panda.get<PandaRolling>()->value);
    EXPECT_TRUE(panda.get<PandaSitting>()->value);
    EXPECT_TRUE(panda.get<OnBack>()->value);
    EXPECT_EQ(panda.get<PandaFlags>()->value, 0x1E);

    Store stand;
    // With 0x08 alone, one of the four flags is set and the others are written as false, so they
    // don't share a bit.
    ASSERT_TRUE(stand.apply(kArmorStand, {byte(15, 0x08)}));
    EXPECT_TRUE(stand.get<ShowBasePlate>()->value);
    EXPECT_FALSE(stand.get<Small>()->value);
    EXPECT_FALSE(stand.get<ShowArms>()->value);
    EXPECT_FALSE(stand.get<ArmorStandMarker>()->value);
}

TEST(ApplyMetadata, LaterItemOfAnIndexWinsAndPayloadsMove) {
    Store s;
    // The name is moved into its item and on through the list, so the check further down shows
    // that the payload arrives and isn't lost on the way.
    auto name = calyra_core::Box<calyra_chat::FormattedText>(calyra_chat::FormattedText{});
    ASSERT_TRUE(s.apply(
        kZombie, {item(1, EntityDataKind::Int, std::int32_t{1}),
                  item(1, EntityDataKind::Int, std::int32_t{2}),
                  item(2, EntityDataKind::OptionalFormattedText, std::optional(std::move(name))),
                  item(6, EntityDataKind::Pose, data::Pose::Crouching)}));
    // Index 1 came twice, as 1 and then 2. Items are applied in list order, so the second replaces
    // the first without an error.
    EXPECT_EQ(s.get<AirSupply>()->value, 2);
    EXPECT_TRUE(s.get<CustomName>()->value.has_value());
    EXPECT_EQ(*s.get<data::Pose>(), data::Pose::Crouching);
}

}  // namespace
}  // namespace calyra_entity::metadata
