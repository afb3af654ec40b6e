/*
 * Checks how enchantment data in NBT becomes typed entity effects and effect component values, and
 * which error each malformed input gives. Small helpers build a tape document from a literal
 * value, run the reader and hand back its result; tables pair bad inputs with the expected error,
 * and accepted inputs are inspected through the variant they produce. Log captures count the
 * records as well, since a failing effect of a known kind logs once per nesting level, while an
 * unknown kind logs nothing.
 */
#include "calyra-core/effect_component.hpp"
#include "calyra-core/entity_effect.hpp"
#include "calyra-core/tests/nbt_fixture.hpp"

#include "platform/log/log.hpp"

#include <gtest/gtest.h>

using namespace calyra_core;
using namespace fixture;
namespace ee = calyra_core::entity_effect;
using platform::log::Level;
using registries::EffectComponentKind;

namespace {

constexpr std::string_view effect_target = "calyra_core::registry_holder::entity_effect";

DeserializeError missing() {
    return DeserializeError::missing_field();
}
DeserializeError mismatched(std::string s) {
    return DeserializeError::mismatched_field_type(std::move(s));
}

// The Doc ends with this function while the tests go on using the result, so an EntityEffect must
// not point into the tape it was read from.
DeResult<EntityEffect> effect(const NbtCompound& c) {
    const Doc d(c);
    return read_entity_effect(d.compound());
}

TEST(EntityEffect, TypeSelectsTheKind) {
    platform::log::ScopedCapture capture(Level::Trace);
    EXPECT_EQ(effect(compound({{"type", str("explode")}}))->kind(),
              registries::EntityEffectKind::Explode);
    EXPECT_EQ(effect(compound({{"type", str("minecraft:explode")}}))->kind(),
              registries::EntityEffectKind::Explode);
    // A foreign namespace, a type that is not a String and an absent type are reported alike, as a
    // missing field.
    for (const NbtCompound& c :
         {compound({{"type", str("other:explode")}}), compound({{"type", i32(4)}}),
          compound({{"effects", compound_list({})}})})
        EXPECT_EQ(effect(c).error(), missing());
    EXPECT_TRUE(capture.records().empty());
}

TEST(EntityEffect, ExplodeFieldsAreOptional) {
    auto all_absent = effect(compound({{"type", str("explode")}}));
    EXPECT_EQ(std::get<ee::Explode>(all_absent->value), ee::Explode{});
    // Both fields are present but malformed: an Int for damage_type and two numbers for a
    // three-part offset. Optional fields drop such values, so the result equals an effect with
    // nothing set.
    auto bad = effect(compound(
        {{"type", str("explode")}, {"damage_type", i32(1)}, {"offset", float_list({1, 2})}}));
    ASSERT_TRUE(bad);
    EXPECT_EQ(std::get<ee::Explode>(bad->value), ee::Explode{});
    // The Byte 1 reads as true, the name srv:blast is kept as a custom damage kind, and a lone
    // block name becomes a list of one.
    auto good = effect(compound({{"type", str("explode")},
                                 {"attribute_to_user", i8(1)},
                                 {"damage_type", str("srv:blast")},
                                 {"immune_blocks", str("minecraft:bedrock")},
                                 {"offset", double_list({0, 1, 0})}}));
    const auto& e = std::get<ee::Explode>(good->value);
    EXPECT_EQ(e.attribute_to_user, true);
    EXPECT_TRUE(e.damage_kind->is_custom());
    EXPECT_EQ(e.immune_blocks->size(), 1u);
    EXPECT_EQ(e.offset, (Vec3{0, 1, 0}));
}

TEST(EntityEffect, RequiredFieldsFailWithTheirContextAndLog) {
    platform::log::ScopedCapture capture(Level::Error);
    // A bare Float is accepted for radius, height, volume, pitch and similar fields, so this one
    // value fills those that a row is not about.
    const NbtValue lbv = f32(1);
    struct Row {
        NbtCompound c;
        DeserializeError error;
    };
    // Rows whose error names a field hold a value there that could not be read; the others lack a
    // required field or name an unknown sound, which is reported as missing too. The apply_impulse
    // rows also leave out magnitude, yet direction is what gets reported. In the damage_entity row
    // the context says damage_kind although the NBT key is damage_type. An Int damage_type is
    // ignored in explode, where the field is optional; here a Byte fails the effect.
    const Row rows[] = {
        {compound({{"type", str("apply_impulse")}, {"direction", int_list({1, 2, 3})}}),
         mismatched("ApplyEntityImpulse::direction")},
        {compound({{"type", str("apply_impulse")}, {"direction", float_list({1, 2, 3, 4})}}),
         mismatched("ApplyEntityImpulse::direction")},
        {compound({{"type", str("replace_disk")},
                   {"radius", lbv},
                   {"height", lbv},
                   {"block_state", str("stone")}}),
         mismatched("ReplaceDisk::block_state")},
        {compound({{"type", str("all_of")}, {"effects", empty_list()}}),
         mismatched("AllOf::effects")},
        {compound({{"type", str("play_sound")},
                   {"sound", str("no.such")},
                   {"volume", lbv},
                   {"pitch", lbv}}),
         missing()},
        {compound({{"type", str("play_sound")},
                   {"sound", string_list({"music.end", "no.such"})},
                   {"volume", lbv},
                   {"pitch", lbv}}),
         missing()},
        {compound({{"type", str("play_sound")}, {"sound", str("music.end")}, {"volume", lbv}}),
         missing()},
        {compound({{"type", str("spawn_particles")}, {"particle", str("minecraft:flame")}}),
         mismatched("SpawnParticles::particle")},
        {compound({{"type", str("set_block_properties")}, {"properties", cval({{"age", i32(1)}})}}),
         mismatched("SetBlockProperties::properties")},
        {compound({{"type", str("damage_entity")},
                   {"min_damage", lbv},
                   {"max_damage", lbv},
                   {"damage_type", i8(1)}}),
         mismatched("DamageEntity::damage_kind")},
        {compound({{"type", str("ignite")}}), missing()},
    };
    for (const auto& r : rows) {
        // Without this the records of earlier rows would add up and the count of one below would
        // fail from the second row on.
        capture.clear();
        auto got = effect(r.c);
        ASSERT_FALSE(got) << nbt::debug(r.c);
        EXPECT_EQ(got.error(), r.error) << nbt::debug(r.c);
        EXPECT_EQ(capture.records().size(), 1u);
    }
    capture.clear();
    EXPECT_FALSE(effect(rows[0].c));
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    const auto& rec = records[0];
    EXPECT_EQ(rec.target, effect_target);
    // The message gives the kind with its namespace, though the input said just apply_impulse,
    // followed by a dump of the compound.
    EXPECT_TRUE(rec.message.starts_with(
        "Error deserializing EntityEffect minecraft:apply_impulse: NbtCompound {"))
        << rec.message;
}

TEST(EntityEffect, AcceptedForms) {
    const NbtValue lbv = f32(1);
    // Vectors may be lists of Double or of Float; the Int list and the four-element list are
    // refused in the failing rows above.
    auto impulse = effect(compound({{"type", str("apply_impulse")},
                                    {"direction", double_list({0, 1, 0})},
                                    {"coordinate_scale", float_list({1, 1, 1})},
                                    {"magnitude", lbv}}));
    ASSERT_TRUE(impulse);

    // An IntArray is not a list of Int: the offset, being optional, is left out without failing
    // the effect. The next case gives the same numbers as a list and gets a position.
    auto rb = effect(compound({{"type", str("replace_block")},
                               {"offset", NbtValue::of<TagKind::IntArray>({0, 1, 0})},
                               {"block_state", cval({})}}));
    ASSERT_TRUE(rb);
    EXPECT_EQ(std::get<ee::ReplaceBlock>(rb->value).offset, std::nullopt);
    auto rb2 = effect(compound({{"type", str("replace_block")},
                                {"offset", int_list({0, 1, 0})},
                                {"predicate", cval({{"x", i8(1)}})},
                                {"block_state", cval({})},
                                {"trigger_game_event", str("block_place")}}));
    const auto& r2 = std::get<ee::ReplaceBlock>(rb2->value);
    EXPECT_EQ(r2.offset, (BlockPos{0, 1, 0}));
    EXPECT_TRUE(r2.predicate);
    EXPECT_EQ(r2.trigger_game_event, registries::GameEvent::BlockPlace);

    EXPECT_TRUE(effect(compound({{"type", str("replace_disk")},
                                 {"radius", lbv},
                                 {"height", lbv},
                                 {"block_state", cval({})}})));
    // An empty list made as a list of compounds is accepted, unlike the one from empty_list() in
    // the failing rows.
    EXPECT_TRUE(
        std::get<ee::AllOf>(
            effect(compound({{"type", str("all_of")}, {"effects", compound_list({})}}))->value)
            .effects.empty());

    // to_apply takes one name or a list of names, and an empty list is valid and stays empty.
    auto mob = effect(compound({{"type", str("apply_mob_effect")},
                                {"to_apply", str("minecraft:speed")},
                                {"min_duration", lbv},
                                {"max_duration", lbv},
                                {"min_amplifier", lbv},
                                {"max_amplifier", lbv}}));
    EXPECT_EQ(std::get<ee::ApplyMobEffect>(mob->value).to_apply.size(), 1u);
    auto mob_empty = effect(compound({{"type", str("apply_mob_effect")},
                                      {"to_apply", string_list({})},
                                      {"min_duration", lbv},
                                      {"max_duration", lbv},
                                      {"min_amplifier", lbv},
                                      {"max_amplifier", lbv}}));
    EXPECT_TRUE(std::get<ee::ApplyMobEffect>(mob_empty->value).to_apply.empty());

    const NbtValue pos = cval({{"type", str("in_bounding_box")}, {"offset", f32(0.5f)}});
    const NbtValue vel = cval({{"movement_scale", f32(1)}});
    // Some odd input is tolerated: the extra key in particle is ignored, the empty velocity
    // compound is accepted, and speed, given as a String, is left unset.
    auto particles =
        effect(compound({{"type", str("spawn_particles")},
                         {"particle", cval({{"type", str("flame")}, {"extra", i32(1)}})},
                         {"horizontal_position", pos},
                         {"vertical_position", pos},
                         {"horizontal_velocity", vel},
                         {"vertical_velocity", cval({})},
                         {"speed", str("fast")}}));
    ASSERT_TRUE(particles);
    const auto& sp = std::get<ee::SpawnParticles>(particles->value);
    EXPECT_EQ(sp.particle.kind, registries::ParticleKind::Flame);
    EXPECT_EQ(sp.speed, std::nullopt);
    EXPECT_EQ(sp.horizontal_position.offset, 0.5f);

    auto summon = effect(compound(
        {{"type", str("summon_entity")}, {"entity", str("zombie")}, {"join_team", i8(0)}}));
    EXPECT_EQ(std::get<ee::SummonEntity>(summon->value).join_team, false);
    // A Byte serves as the boolean, so the 0 above is false and not absent; an Int 1 is not taken
    // as one and leaves the field unset.
    auto summon_int = effect(compound(
        {{"type", str("summon_entity")}, {"entity", str("zombie")}, {"join_team", i32(1)}}));
    EXPECT_EQ(std::get<ee::SummonEntity>(summon_int->value).join_team, std::nullopt);

    auto sound = effect(compound({{"type", str("play_sound")},
                                  {"sound", cval({{"sound_id", str("srv:boom")}})},
                                  {"volume", lbv},
                                  {"pitch", lbv}}));
    ASSERT_TRUE(sound);
    EXPECT_TRUE(
        std::holds_alternative<CustomSound>(std::get<ee::PlaySound>(sound->value).sound[0].value));
}

// The ignite effect fails first because its duration is a String, and all_of then reports its own
// field in place of the inner error. The log keeps the inner cause: two records, innermost first.
TEST(EntityEffect, NestedFailureLogsEachLevel) {
    platform::log::ScopedCapture capture(Level::Error);
    const NbtCompound bad = compound({{"type", str("ignite")}, {"duration", str("x")}});
    auto got = effect(compound({{"type", str("all_of")}, {"effects", compound_list({bad})}}));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), mismatched("AllOf::effects"));
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(
        records[0].message.starts_with("Error deserializing EntityEffect minecraft:ignite"));
    EXPECT_TRUE(
        records[1].message.starts_with("Error deserializing EntityEffect minecraft:all_of"));
}

// Wraps a single tag rather than a compound, since component values can be lists as well.
DeResult<EffectComponentValue> value(EffectComponentKind kind, NbtValue v) {
    const Val val(std::move(v));
    return read_effect_component_value(kind, val.tag());
}

const NbtValue attribute_compound(std::string_view op) {
    return cval({{"id", str("srv:bonus")},
                 {"attribute", str("attack_damage")},
                 {"amount", f32(2)},
                 {"operation", str(op)}});
}

TEST(EffectComponent, FormsAndErrors) {
    auto attr = value(EffectComponentKind::Attributes, attribute_compound("add_value"));
    ASSERT_TRUE(attr);
    const auto& a = std::get<AttributeEffect>(attr->value);
    EXPECT_EQ(a.attribute, registries::Attribute::AttackDamage);
    EXPECT_EQ(a.operation, AttributeOperation::AddValue);
    EXPECT_EQ(std::get<AttributeEffect>(
                  value(EffectComponentKind::Attributes, attribute_compound("add_multiplied_total"))
                      ->value)
                  .operation,
              AttributeOperation::AddMultipliedTotal);

    struct Row {
        EffectComponentKind kind;
        NbtValue v;
        DeserializeError error;
    };
    const NbtValue add = cval({{"type", str("add")}, {"value", f32(1)}});
    // A tag of the wrong shape is named after what was expected, so HitBlock says
    // ConditionalEffect. Inside a compound, an absent or unreadable "effect" is a missing field.
    // Operation names match by exact case and in full: neither ADD_VALUE nor add stands for
    // add_value. Where several fields are wrong, the row shows which one is reported: with no id,
    // the Int attribute and amount go unmentioned. With id and attribute in order, an Int amount
    // is refused where a Float passes.
    const Row rows[] = {
        {EffectComponentKind::Attributes, int_list({1}), mismatched("AttributeEffect")},
        {EffectComponentKind::Damage, string_list({"a"}), mismatched("Damage")},
        {EffectComponentKind::HitBlock, int_list({1}), mismatched("ConditionalEffect")},
        {EffectComponentKind::Damage, cval({{"x", i32(1)}}), missing()},
        {EffectComponentKind::Damage, cval({{"effect", str("add")}}), missing()},
        {EffectComponentKind::Damage, cval({{"effect", cval({{"type", str("nope")}})}}), missing()},
        {EffectComponentKind::DamageImmunity, cval({{"requirements", cval({})}}), missing()},
        {EffectComponentKind::TridentSound, string_list({"music.end", "no.such"}),
         mismatched("TridentSound")},
        {EffectComponentKind::TridentSound, cval({{"a", i32(1)}}), mismatched("TridentSound")},
        {EffectComponentKind::Attributes, attribute_compound("ADD_VALUE"),
         mismatched("AttributeEffect::operation")},
        {EffectComponentKind::Attributes, attribute_compound("add"),
         mismatched("AttributeEffect::operation")},
        {EffectComponentKind::Attributes,
         cval({{"id", str("x")}, {"attribute", str("attack_damage")}, {"amount", f32(1)}}),
         missing()},
        {EffectComponentKind::Attributes, cval({{"attribute", i32(1)}, {"amount", i32(1)}}),
         missing()},
        {EffectComponentKind::Attributes,
         cval({{"id", str("x")},
               {"attribute", str("no_such")},
               {"amount", f32(1)},
               {"operation", str("add_value")}}),
         mismatched("AttributeEffect::attribute")},
        {EffectComponentKind::Attributes,
         cval({{"id", str("x")},
               {"attribute", str("armor")},
               {"amount", i32(1)},
               {"operation", str("add_value")}}),
         mismatched("AttributeEffect::amount")},
        {EffectComponentKind::CrossbowChargingSounds, string_list({"x"}),
         mismatched("CrossbowChargingSounds")},
    };
    for (const auto& r : rows) {
        auto got = value(r.kind, r.v);
        ASSERT_FALSE(got) << nbt::debug(r.v);
        EXPECT_EQ(got.error(), r.error) << nbt::debug(r.v);
    }

    // An Int under requirements does not make the read fail.
    EXPECT_TRUE(
        value(EffectComponentKind::Damage, cval({{"effect", add}, {"requirements", i32(1)}})));
    // Marker kinds carry no data. PreventArmorChange accepts a compound with an unrelated key,
    // whereas DamageImmunity needs "effect" to be there, even if empty.
    EXPECT_TRUE(std::holds_alternative<EffectMarker>(
        value(EffectComponentKind::PreventArmorChange, cval({{"x", i32(1)}}))->value));
    EXPECT_TRUE(std::holds_alternative<EffectMarker>(
        value(EffectComponentKind::DamageImmunity, cval({{"effect", cval({})}}))->value));
    auto trident =
        value(EffectComponentKind::TridentSound, string_list({"music.end", "music.game"}));
    // music.end and music.game have the ids 1052 and 1053 in the generated sound table, so these
    // numbers must move with it. The result keeps the list's order.
    EXPECT_EQ(std::get<TridentSound>(trident->value).sounds,
              (std::vector<registries::SoundEvent>{registries::SoundEvent(1052),
                                                   registries::SoundEvent(1053)}));
    // An unknown sound name leaves mid unset instead of failing, unlike an unknown name in the
    // trident list. A single compound still gives a list, here with one entry in which nothing is
    // set.
    auto crossbow =
        value(EffectComponentKind::CrossbowChargingSounds, cval({{"mid", str("no.such")}}));
    EXPECT_EQ(std::get<CrossbowChargingSounds>(crossbow->value).sounds,
              std::vector<CrossbowChargingSound>{{}});
    auto crossbow2 =
        value(EffectComponentKind::CrossbowChargingSounds, cval({{"start", str("music.end")}}));
    EXPECT_EQ(std::get<CrossbowChargingSounds>(crossbow2->value).sounds[0].start,
              registries::SoundEvent(1052));
    // The charge time is a value effect directly, without the "effect" wrapper that Damage needs;
    // an unknown type gives a missing field.
    EXPECT_TRUE(std::holds_alternative<ValueEffect>(
        value(EffectComponentKind::CrossbowChargeTime, add)->value));
    EXPECT_EQ(value(EffectComponentKind::CrossbowChargeTime, cval({{"type", str("x")}})).error(),
              missing());
}

}  // namespace
