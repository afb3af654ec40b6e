/*
 * Checks how attribute modifiers combine into a value, which modifier an effect brings, and how
 * effect data is read from bytes. An AttributeRecord holds a base and modifiers keyed by id, and
 * works out its value from them in passes that ignore insertion order. The effect table gives an
 * attribute together with a modifier for one level, so a caller scales the amount by the amplifier
 * before inserting it into the matching record of Attributes. The digging amplifier is derived
 * separately, from the active effects alone.
 */
#include "calyra-entity/effects.hpp"
#include "calyra-entity/attributes.hpp"

#include <gtest/gtest.h>

namespace calyra_entity {
namespace {

using registries::Attribute;
using registries::Identifier;
using registries::MobEffect;

TEST(Attributes, ModifiersApplyInFixedPasses) {
    // Whatever order they come in: (base + adds + base x multiplied-base adds) x totals.
    const AttributeModifier total{Identifier("a"), 0.5, ModifierOperation::AddMultipliedTotal};
    const AttributeModifier add{Identifier("b"), 3.0, ModifierOperation::AddValue};
    const AttributeModifier base{Identifier("c"), 0.5, ModifierOperation::AddMultipliedBase};
    AttributeRecord one(2.0), other(2.0);
    for (const auto& m : {total, add, base}) (void)one.insert(m);
    for (const auto& m : {base, add, total}) (void)other.insert(m);
    // The multiplied-base modifier takes its share of the base alone: 2.0 x 0.5 = 1.0, not half of
    // 5.0. The sum 6.0 is then scaled by 1.5 to give 9.0.
    EXPECT_DOUBLE_EQ(one.value(), (2.0 + 3.0 + 1.0) * 1.5);
    EXPECT_DOUBLE_EQ(other.value(), one.value());

    // A second modifier of an id replaces the first.
    EXPECT_EQ(one.insert({Identifier("b"), 1.0, ModifierOperation::AddValue}), add);
    // The insert above handed back the modifier it displaced, and the 3.0 no longer counts: (2 + 1
    // + 1) x 1.5 = 6.0.
    EXPECT_DOUBLE_EQ(one.value(), (2.0 + 1.0 + 1.0) * 1.5);
    // An id without a namespace equals the same id under minecraft, so this removes the modifier
    // inserted as plain b. The second removal then finds nothing and gives an empty optional.
    EXPECT_EQ(one.remove(Identifier("minecraft:b"))->amount, 1.0);
    EXPECT_EQ(one.remove(Identifier("b")), std::nullopt);

    // Speed at amplifier 1 alone.
    Attributes attributes = default_attributes();
    auto speed = effect_attribute_modifier(MobEffect::Speed);
    ASSERT_TRUE(speed);
    // Amplifiers count from zero, so amplifier 1 is the second level and takes twice the table's
    // amount.
    speed->second.amount *= 2;
    (void)attributes.record(speed->first)->insert(speed->second);
    // The long decimals are the floats 0.1 and 0.2 widened to double. The result is about 0.14.
    EXPECT_DOUBLE_EQ(attributes.movement_speed.value(),
                     0.10000000149011612 * (1 + 2 * 0.20000000298023224));
}

TEST(Attributes, EffectModifierTable) {
    struct Case {
        MobEffect effect;
        Attribute attribute;
        const char* id;
        double amount;
        ModifierOperation op;
        // Whether Attributes keeps a record for the attribute. record returns null for the others,
        // so a modifier from the table can't be inserted without checking that pointer.
        bool stored;
    };
    using O = ModifierOperation;
    // Amounts are compared exactly, so a fraction has to be written as the widened float; a plain
    // double -0.1 would not equal the -0.1f of mining fatigue.
    for (const Case& c :
         {Case{MobEffect::Speed, Attribute::MovementSpeed, "effect.speed", 0.20000000298023224,
               O::AddMultipliedTotal, true},
          Case{MobEffect::Slowness, Attribute::MovementSpeed, "effect.slowness",
               -0.15000000596046448, O::AddMultipliedTotal, true},
          Case{MobEffect::Haste, Attribute::AttackSpeed, "effect.haste", 0.10000000149011612,
               O::AddMultipliedTotal, true},
          Case{MobEffect::MiningFatigue, Attribute::AttackSpeed, "effect.mining_fatigue",
               static_cast<double>(-0.1f), O::AddMultipliedTotal, true},
          Case{MobEffect::Strength, Attribute::AttackDamage, "effect.strength", 3.0, O::AddValue,
               false},
          Case{MobEffect::Invisibility, Attribute::WaypointTransmitRange,
               "effect.waypoint_transmit_range_hide", -1.0, O::AddMultipliedTotal, false},
          Case{MobEffect::Unluck, Attribute::Luck, "effect.unluck", -1.0, O::AddValue, false}}) {
        const auto m = effect_attribute_modifier(c.effect);
        ASSERT_TRUE(m) << c.id;
        EXPECT_EQ(m->first, c.attribute) << c.id;
        EXPECT_EQ(m->second, (AttributeModifier{Identifier(c.id), c.amount, c.op}));
        Attributes a;
        EXPECT_EQ(a.record(c.attribute) != nullptr, c.stored) << c.id;
    }
    // An effect that changes no attribute gives an empty optional, not a modifier of zero.
    EXPECT_FALSE(effect_attribute_modifier(MobEffect::Regeneration));
}

TEST(Effects, DigSpeedAmplifier) {
    auto with = [](std::initializer_list<std::pair<MobEffect, std::int32_t>> list) {
        ActiveEffects e;
        for (auto [effect, amplifier] : list) e.effects[effect] = MobEffectData{amplifier, 100, {}};
        return dig_speed_amplifier(e);
    };
    // The larger of the two amplifiers wins: haste 1 beats conduit power 0. Conduit power at 0
    // still counts as an effect, unlike the empty list, which gives no value.
    EXPECT_EQ(with({{MobEffect::Haste, 1}, {MobEffect::ConduitPower, 0}}), 1);
    EXPECT_EQ(with({{MobEffect::ConduitPower, 0}}), 0);
    EXPECT_EQ(with({}), std::nullopt);
    // A negative amplifier is treated as if there were no effect.
    EXPECT_EQ(with({{MobEffect::Haste, -1}}), std::nullopt);
    // The amplifier comes back as it is, not turned into a level, so the largest value must not
    // overflow.
    EXPECT_EQ(with({{MobEffect::Haste, INT32_MAX}}), INT32_MAX);
}

TEST(Effects, WireForm) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        MobEffectData expected;
    };
    // Layout: amplifier varint, duration varint, one flag byte. 0xC8 0x01 is 72 + 1 x 128 = 200.
    // The low four bits of the last byte are the flags, lowest first, so 0x05 sets the first and
    // third, and 0xF0 sets none because the high bits are ignored.
    for (const Case& c : {Case{{0x02, 0xC8, 0x01, 0x0F}, {2, 200, {true, true, true, true}}},
                          Case{{0x00, 0x05, 0xF0}, {0, 5, {}}},
                          Case{{0x00, 0x05, 0x05}, {0, 5, {true, false, true, false}}}}) {
        calyra_buf::Cursor cur(c.bytes);
        const auto d = read_two_varints_and_flags(cur);
        ASSERT_TRUE(d);
        EXPECT_EQ(*d, c.expected);
        EXPECT_TRUE(cur.at_end());
    }
    // The 0x80 promises another byte that never comes, so the duration fails after the amplifier
    // was read. The cursor has used up its input even though the read failed.
    const std::vector<std::uint8_t> cut{0x01, 0x80};
    calyra_buf::Cursor cur(cut);
    const auto d = read_two_varints_and_flags(cur);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().display(), "failed to fill whole buffer");
    EXPECT_TRUE(cur.at_end());
}

}  // namespace
}  // namespace calyra_entity
