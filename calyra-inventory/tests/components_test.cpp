#include "calyra-inventory/component_value.hpp"
#include "calyra-inventory/patch.hpp"

#include "calyra-inventory/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_inventory {
namespace {

using namespace test;
using K = DataComponentKind;

std::string describe(const ComponentValue& v) {
    return describe_to_string([&](Describer& d) { describe_component_value(d, v, v.kind()); });
}

// Every kind's default record survives the wire and consumes exactly its
// own bytes, and its table agrees with the dispatch by kind.
TEST(ComponentValue, EveryKindRoundTrips) {
    for (std::size_t i = 0; i < kComponentKindCount; ++i) {
        const auto kind = static_cast<DataComponentKind>(i);
        const ComponentValue v = default_component_value(kind);
        ASSERT_EQ(v.kind(), kind);
        WriteBuf bytes;
        ASSERT_TRUE(write_data_component_value(kind, v, bytes)) << i;
        bytes.push_back(0xEE);
        Cursor c(bytes);
        auto back = read_data_component_value(kind, c);
        ASSERT_TRUE(back) << i << ": " << back.error().display();
        EXPECT_TRUE(data_component_value_eq(v, *back, kind)) << i;
        EXPECT_EQ(c.position() + 1, bytes.size()) << i;
        WriteBuf via_table;
        ASSERT_TRUE(component_operations_of(v, kind).encode(via_table));
        bytes.pop_back();
        EXPECT_EQ(via_table, bytes) << i;
    }
}

struct WireCase {
    K kind;
    Bytes in;
    // A part of the value's description, or of the error's message.
    std::string expect;
    // The bytes written back; empty means the input itself.
    Bytes out = {};
    bool fails = false;
};

WireCase fails(K kind, Bytes in, std::string message) {
    return WireCase{kind, std::move(in), std::move(message), {}, true};
}

const Bytes kStone = hex("01 01 00 00");

std::vector<WireCase> wire_cases() {
    const Bytes x = wire_string("minecraft:x");
    const Bytes facing = wire_string("facing");
    return {
        {K::Rarity, hex("04"), "Common", hex("00")},
        {K::ParrotVariant, hex("04"), "variant: Gray"},
        {K::ParrotVariant, hex("05"), "variant: RedBlue", hex("00")},
        {K::ParrotVariant, hex("ff ff ff ff 0f"), "variant: RedBlue", hex("00")},
        {K::FoxVariant, hex("01"), "variant: Snow"},
        {K::FoxVariant, hex("02"), "variant: Red", hex("00")},
        {K::AxolotlVariant, hex("04"), "variant: Blue"},
        {K::SalmonSize, hex("03"), "Small", hex("00")},
        {K::SalmonSize, hex("02"), "Large"},
        {K::TropicalFishPattern, hex("0c"), "Kob", hex("00")},
        {K::TropicalFishPattern, hex("0b"), "Clayfish"},
        {K::SheepColor, hex("10"), "color: White", hex("00")},
        {K::SheepColor, hex("0f"), "color: Black"},
        {K::Dye, hex("ff ff ff ff 0f"), "color: White", hex("00")},
        {K::VillagerVariant, hex("07"), "variant: Desert", hex("00")},
        {K::WolfVariant, hex("ff ff ff ff 0f"),
         "WolfVariant { variant: WolfVariant { id: 4294967295 } }"},
        {K::ChickenVariant, hex("00"), "ChickenVariant { data: ChickenVariant { id: 0 } }"},
        {K::PigSoundVariant, hex("03"), "PigSoundVariant { value: PigSoundVariant { id: 3 } }"},
        {K::MapPostProcessing, hex("07"), "Lock", hex("00")},
        fails(K::MinimumAttackCharge, hex("3f 80 00"), "failed to fill whole buffer"),
        fails(K::MapDecorations, hex("00"), "Expected compound tag"),
        fails(K::MapDecorations, {}, "Expected compound tag"),
        {K::CustomData, hex("00"), "CustomData { nbt: None }"},
        fails(K::CustomData, hex("08 00 00"), ""),
        {K::Consumable, hex("00000000 0a 01 00 00"), "animation: None",
         hex("00000000 00 01 00 00")},
        {K::Consumable, hex("00000000 09 01 00 00"), "animation: Brush"},
        {K::Consumable, hex("00000000 03 01 00 00"), "animation: BlockKind"},
        {K::Equippable, hex("08 d0 0f 00 00 00 01 00 01 00 00 01"),
         "slot: Mainhand, equip_sound: EntityAllayAmbientWithItem",
         hex("00 00 00 00 00 01 00 01 00 00 01")},
        {K::CanBreak, hex("01 00 01 01 01 61 02 01 62 00"), "value_matcher: Exact(\"b\")",
         hex("01 00 01 01 01 61 00 01 62 00")},
        {K::CanBreak, hex("01 00 00 00"),
         "predicates: [BlockPredicate { blocks: None, properties: None, nbt: None }]"},
        fails(K::AttackRange, Bytes(20, 0), "failed to fill whole buffer"),
        {K::Food, hex("ff ff ff ff 0f 00000000 00"), "nutrition: -1"},
        {K::CustomModelData, hex("00 00 00 01 000000ff"), "colors: [255]"},
        {K::TooltipDisplay, hex("00 01 c8 01"), "hidden_components: [CustomData]", hex("00 01 00")},
        {K::Tool, hex("01 01 00 01 00 3f800000 01 01"),
         "speed: None, correct_for_drops: Some(false)"},
        {K::Lore, hex("00"), "lines: []"},
        {K::DeathProtection, hex("00"), "death_effects: []"},
        {K::DeathProtection, hex("01 05 00 3f800000"),
         "ApplyEffects { effects: [], probability: 1.0 }", hex("01 00 00 3f800000")},
        {K::DeathProtection, hex("01 02"), "[ClearAllEffects]"},
        {K::UseRemainder, hex("00"), "convert_into: Empty"},
        {K::UseRemainder, hex("ff ff ff ff 0f"), "convert_into: Empty", hex("00")},
        {K::SwingAnimation, hex("05 0a"), "kind: None, duration: 10", hex("00 0a")},
        {K::BlocksAttacks, hex("00000000 3f800000 00 3f800000 00000000 3f800000 00 00 00"),
         "damage_reductions: []"},
        {K::KineticWeapon, hex("01 02 00 00 00 00000000 00000000 00 00"),
         "dismount_conditions: None, knockback_conditions: None, damage_conditions: None"},
        {K::DyedColor, hex("ff ff ff ff"), "rgb: -1"},
        {K::MapId, hex("ff ff ff ff 0f"), "id: -1"},
        fails(K::AdditionalTradeCost, hex("80"), "failed to fill whole buffer"),
        fails(K::PiercingWeapon, hex("00 00 01 b1 0f 00"), "Unexpected enum variant 1968"),
        {K::PiercingWeapon, hex("00 00 01 b0 0f 00"), "sound: Some(Reference("},
        {K::PotionContents, hex("01 7f 00 00 00"), "potion: Some(Water)", hex("01 00 00 00 00")},
        {K::PotionContents, hex("00 00 01 28 00 00 00 00 00 00 00"), "id: Speed",
         hex("00 00 01 00 00 00 00 00 00 00 00")},
        {K::PotionContents,
         hex("00 00 01 01 02 03 01 01 01 01 04 05 00 01 00 01 06 07 01 00 00 00 00"),
         "hidden_effect: Some(MobEffectDetails { amplifier: 4"},
        {K::SuspiciousStewEffects, hex("01 c8 01 05"), "effect: Speed, duration: 5",
         hex("01 00 05")},
        {K::BlockEntityData, hex("05 0a 00"), "BlockEntityData { kind: "},
        {K::BlockEntityData, hex("f4 03 0a 00"), "BlockEntityData { kind: ", hex("00 0a 00")},
        {K::EntityData, hex("f4 03 0a 00"), "EntityData { kind: AcaciaBoat", hex("00 0a 00")},
        {K::FireworkExplosion, hex("09 00 00 00 00"), "shape: SmallBall", hex("00 00 00 00 00")},
        fails(K::Fireworks, hex("00 81 02"),
              "The received Vec length is longer than maximum allowed (257 > 256)"),
        {K::BlockState, hex("02") + facing + wire_string("north") + facing + wire_string("south"),
         "{\"facing\": \"south\"}", hex("01") + facing + wire_string("south")},
        {K::PotDecorations, hex("01 88 27"), "items: [Air]", hex("01 00")},
        {K::BannerPatterns, hex("01 00 63"), "color: 99"},
        {K::LodestoneTracker, hex("00 01"), "target: None, tracked: true"},
        {K::PaintingVariant, hex("00 01 02") + x + hex("00 00"),
         "Direct(PaintingVariantData { width: 1, height: 2, asset_id: minecraft:x, title: None, "
         "author: None })"},
        {K::PaintingVariant, hex("05"), "Reference(PaintingVariant { id: 4 })"},
        {K::DamageResistant, hex("00") + x, "types: Named { key: minecraft:x, contents: [] }"},
        {K::DamageResistant, hex("00") + wire_string("x"), "key: minecraft:x", hex("00") + x},
        {K::DamageResistant, hex("01"), "types: []"},
        {K::DamageResistant, hex("03 05 07"),
         "types: [DamageKind { id: 5 }, DamageKind { id: 7 }]"},
        {K::DamageResistant, hex("ff ff ff ff 0f"), "types: []", hex("01")},
        fails(K::DamageResistant, hex("80 80 80 80 08"), "failed to fill whole buffer"),
        {K::Repairable, hex("02 88 27"), "items: [Air]", hex("02 00")},
        {K::Instrument, hex("01"), "Reference(Instrument { id: 0 })"},
        {K::Instrument, hex("2a"), "Reference(Instrument { id: 41 })"},
        {K::BreakSound, hex("00") + x + hex("00"),
         "Direct(CustomSound { sound_id: minecraft:x, range: None })"},
        {K::BreakSound, hex("00") + x + hex("01 41 80 00 00"), "range: Some(16.0)"},
        {K::BreakSound, hex("b0 0f"), "Reference("},
        fails(K::BreakSound, hex("b1 0f"), "Unexpected enum variant 1968"),
        {K::ChargedProjectiles, hex("02") + kStone + hex("00"),
         "items: [Present(ItemStackData { kind: Stone, count: 1, component_patch: {} }), Empty]"},
        fails(K::BundleContents, hex("a0 8d 06") + kStone + kStone + kStone,
              "failed to fill whole buffer"),
        {K::Enchantments, hex("02 05 01 05 03"), "levels: {5: 3}", hex("01 05 03")},
        {K::AttributeModifiers, hex("01 01") + x + hex("3ff0000000000000 00 0a 07"),
         "slot: Any, display: Default", hex("01 01") + x + hex("3ff0000000000000 00 00 00")},
        fails(K::AttributeModifiers, hex("01 01") + x + hex("3ff00000 00"),
              "failed to fill whole buffer"),
        {K::Profile, hex("00 00 00 00 00 00 00 00"), "Partial(PartialProfile { name: None"},
        fails(K::Profile, hex("01") + Bytes(16, 0) + wire_string("a") + hex("11"),
              "The received Vec length is longer than maximum allowed (17 > 16)"),
        {K::Profile, hex("02 00 00 00 00 00 00 00"), "Partial(", hex("00 00 00 00 00 00 00 00")},
        {K::Profile, hex("00 00 00 00 00 00 00 01 05"), "Partial(",
         hex("00 00 00 00 00 00 00 01 00")},
    };
}

TEST(ComponentValue, WireExamples) {
    for (const WireCase& tc : wire_cases()) {
        SCOPED_TRACE(fmt::format("kind {} input {}",
                                 registries::data_component_kind_identifier(tc.kind),
                                 fmt::join(tc.in, " ")));
        Cursor c(tc.in);
        auto v = read_data_component_value(tc.kind, c);
        if (tc.fails) {
            ASSERT_FALSE(v) << describe(*v);
            EXPECT_NE(v.error().display().find(tc.expect), std::string::npos)
                << v.error().display();
            continue;
        }
        ASSERT_TRUE(v) << v.error().display();
        EXPECT_TRUE(c.at_end());
        EXPECT_NE(describe(*v).find(tc.expect), std::string::npos) << describe(*v);
        WriteBuf out;
        ASSERT_TRUE(write_data_component_value(tc.kind, *v, out));
        EXPECT_EQ(out, tc.out.empty() ? tc.in : tc.out);
    }
}

TEST(ComponentValue, ShortReadLeavesTheCursorAtTheEnd) {
    const Bytes b = hex("3f 80 00");
    Cursor c(b);
    ASSERT_FALSE(read_data_component_value(K::MinimumAttackCharge, c));
    EXPECT_TRUE(c.at_end());
}

TEST(ComponentValue, BookTitleLimitCountsFourBytesACharacter) {
    for (std::size_t length : {100u, 128u, 129u}) {
        const Bytes b =
            wire_string(std::string(length, 't')) + hex("00") + wire_string("a") + hex("00 00 00");
        Cursor c(b);
        auto v = read_data_component_value(K::WrittenBookContent, c);
        EXPECT_EQ(v.has_value(), length <= 128) << length;
    }
}

TEST(ComponentValue, OversizedStringsAreRefusedWithoutTouchingTheOutput) {
    components::Lock lock;
    lock.key = std::string(40000, 'k');
    const ComponentValue v{lock};
    WriteBuf out{0xAB};
    auto r = write_data_component_value(K::Lock, v, out);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "String too big (was 40000 bytes encoded, max 32767)");
    EXPECT_EQ(out, Bytes{0xAB});
}

TEST(ComponentValue, FloatsCompareAsNumbers) {
    const ComponentValue nan{components::MinimumAttackCharge{std::nanf("")}};
    EXPECT_FALSE(data_component_value_eq(nan, nan, K::MinimumAttackCharge));
    EXPECT_FALSE(
        component_operations_of(nan, nan.kind()).equals(component_operations_of(nan, nan.kind())));
    const ComponentValue zero{components::MinimumAttackCharge{0.0f}};
    const ComponentValue negative_zero{components::MinimumAttackCharge{-0.0f}};
    EXPECT_TRUE(data_component_value_eq(zero, negative_zero, K::MinimumAttackCharge));

    DataComponentPatch patch;
    patch.set(nan);
    EXPECT_FALSE(patch == DataComponentPatch(patch));
}

TEST(ComponentValue, MapsIgnoreOrderCompoundsDoNot) {
    components::Enchantments a, b;
    a.levels = EnchantmentLevels::from_pairs({{1, 2}, {3, 4}});
    b.levels = EnchantmentLevels::from_pairs({{3, 4}, {1, 2}});
    EXPECT_TRUE(data_component_value_eq(ComponentValue{a}, ComponentValue{b}, K::Enchantments));

    components::MapDecorations c, d;
    c.decorations.append("a", nbt::NbtValue::of<nbt::TagKind::Int>(1));
    c.decorations.append("b", nbt::NbtValue::of<nbt::TagKind::Int>(2));
    d.decorations.append("b", nbt::NbtValue::of<nbt::TagKind::Int>(2));
    d.decorations.append("a", nbt::NbtValue::of<nbt::TagKind::Int>(1));
    EXPECT_FALSE(data_component_value_eq(ComponentValue{c}, ComponentValue{d}, K::MapDecorations));
}

TEST(ComponentValue, EqualityChecksTheRecordType) {
    const ComponentValue max_damage{components::MaxDamage{5}};
    const ComponentValue damage{components::Damage{5}};
    const ComponentValue also_max{components::MaxDamage{5}};
    const auto view = [](const ComponentValue& v) { return component_operations_of(v, v.kind()); };
    EXPECT_FALSE(view(max_damage).equals(view(damage)));
    EXPECT_TRUE(view(max_damage).equals(view(also_max)));
    EXPECT_FALSE(view(ComponentValue{components::CanPlaceOn{}})
                     .equals(view(ComponentValue{components::CanBreak{}})));
    EXPECT_FALSE(view(ComponentValue{components::Unbreakable{}})
                     .equals(view(ComponentValue{components::Glider{}})));
    EXPECT_TRUE(view(ComponentValue{components::Glider{}})
                    .equals(view(ComponentValue{components::Glider{}})));
    // A typed lookup that expects another kind's record sees nothing.
    EXPECT_EQ(view(max_damage).as<components::Damage>(), nullptr);
    ASSERT_NE(view(max_damage).as<components::MaxDamage>(), nullptr);
    EXPECT_EQ(view(max_damage).as<components::MaxDamage>()->amount, 5);

    // The 111 record types have 111 identities.
    std::vector<TypeIdentity> ids;
    for (std::uint32_t k = 0; k < kComponentKindCount; ++k)
        ids.push_back(component_operations_table(static_cast<K>(k)).type_identity());
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
}

TEST(ComponentValue, BoxedCopiesAreIndependent) {
    components::Lore lore;
    lore.lines = {plain_text("a")};
    const ComponentValue v{lore};
    BoxedComponentValue box = component_operations_of(v, K::Lore).clone_boxed();
    EXPECT_TRUE(component_operations_of(v, K::Lore).equals(box.view()));
    EXPECT_EQ(box.view().type_identity(), type_identity_of<components::Lore>());
    static_cast<components::Lore*>(box.storage())->lines.push_back(plain_text("b"));
    EXPECT_EQ(v.get_if<components::Lore>()->lines.size(), 1u);
    EXPECT_FALSE(component_operations_of(v, K::Lore).equals(box.view()));

    // A unit record's box takes no storage of its own.
    const ComponentValue unit{components::Unbreakable{}};
    BoxedComponentValue a = component_operations_of(unit, K::Unbreakable).clone_boxed();
    BoxedComponentValue b = component_operations_of(unit, K::Unbreakable).clone_boxed();
    EXPECT_EQ(a.storage(), b.storage());
    EXPECT_EQ(component_operations_table(K::Unbreakable).size, 0u);
}

TEST(ComponentValue, EncodeGivesTheShortestVarInt) {
    WriteBuf out;
    ASSERT_TRUE(
        component_operations_of(ComponentValue{components::MaxStackSize{300}}, K::MaxStackSize)
            .encode(out));
    EXPECT_EQ(out, hex("ac 02"));
    WriteBuf nothing;
    ASSERT_TRUE(
        component_operations_of(ComponentValue{components::Glider{}}, K::Glider).encode(nothing));
    EXPECT_TRUE(nothing.empty());
}

TEST(ComponentValue, TypedComponentsNameTheirKind) {
    const Bytes b = hex("06") + hex("08") + hex("00 01 61");
    Cursor c(b);
    auto t = read_typed_data_component(c);
    ASSERT_TRUE(t) << t.error().display();
    EXPECT_EQ(t->kind, K::CustomName);
    EXPECT_EQ(describe_to_string([&](Describer& d) { describe_typed_data_component(d, *t); }),
              "TypedDataComponent { kind: CustomName }");
    const Bytes unknown = hex("6f 00");
    Cursor u(unknown);
    auto e = read_typed_data_component(u);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().display(), "Unknown data component kind 111");
}

}  // namespace
}  // namespace calyra_inventory
