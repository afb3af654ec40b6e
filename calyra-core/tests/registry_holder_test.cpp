/*
 * Appends lists of named entries to a RegistryHolder and checks which store takes them, in what
 * order they are kept and what is logged when one fails. The registry identifier selects the store
 * on the way in: dimension types and enchantments are parsed into typed values, and other
 * registries keep their NBT. On the way out, entries are found by index, so the position left by
 * each merge is part of the contract. Log checks need a ScopedCapture that is alive before the
 * append they observe.
 */
#include "calyra-core/registry_holder.hpp"
#include "calyra-core/tests/nbt_fixture.hpp"

#include "platform/log/log.hpp"

#include <gtest/gtest.h>

using namespace calyra_core;
using namespace fixture;
using platform::log::Level;
using registries::EffectComponentKind;
using registries::Identifier;

namespace {

constexpr std::string_view holder_target = "calyra_core::registry_holder";

RegistryDataEntry with(std::string_view name, NbtCompound data) {
    return {Identifier(name), std::move(data)};
}
// No data is different from an empty compound. An entry with an empty compound is stored, while
// one made here removes the name if it is present and stores nothing if it is not.
RegistryDataEntry without(std::string_view name) {
    return {Identifier(name), std::nullopt};
}

// Carries both height and min_y because a dimension element without either of them fails to parse
// and would not be stored.
NbtCompound dim(std::int32_t height) {
    return compound({{"height", i32(height)}, {"min_y", i32(-64)}});
}

// Walks the indexes from 0 until the lookup gives null, so the result shows index order. An
// unknown registry and an empty one both give an empty vector; a test that must tell them apart
// has to look into other_registries.
std::vector<std::string> names(const RegistryHolder& h, std::string_view registry) {
    std::vector<std::string> out;
    const Identifier reg(registry);
    for (std::uint32_t i = 0;; ++i) {
        const Identifier* n = registry_holder_get(h, reg, i);
        if (!n) break;
        out.push_back(n->to_string());
    }
    return out;
}

using Names = std::vector<std::string>;

TEST(RegistryHolder, ChoosesTheStoreByIdentifier) {
    RegistryHolder h;
    // A missing namespace means minecraft, so this append and the next reach the same store.
    // srv:enchantment shares only the path and minecraft:enchantments only the namespace, so both
    // go to other_registries, which ends with 2 registries.
    registry_holder_append(h, Identifier("minecraft:enchantment"),
                           {with("sharpness", compound({}))});
    registry_holder_append(h, Identifier("enchantment"), {with("smite", compound({}))});
    registry_holder_append(h, Identifier("srv:enchantment"), {with("x", compound({}))});
    registry_holder_append(h, Identifier("minecraft:enchantments"), {with("y", compound({}))});
    registry_holder_append(h, Identifier("dimension_type"), {with("overworld", dim(384))});
    EXPECT_EQ(h.enchantment.size(), 2u);
    EXPECT_EQ(h.dimension_type.size(), 1u);
    EXPECT_EQ(h.other_registries.size(), 2u);
    EXPECT_EQ(names(h, "srv:enchantment"), Names{"minecraft:x"});
    EXPECT_EQ(names(h, "minecraft:enchantment"), (Names{"minecraft:sharpness", "minecraft:smite"}));
    EXPECT_EQ(names(h, "enchantments"), Names{"minecraft:y"});
}

TEST(RegistryHolder, MergesEntriesByTheRules) {
    RegistryHolder h;
    const Identifier cats("cat_variant");
    // zz was never stored, so its removal has no effect and leaves no gap: c gets index 2.
    registry_holder_append(h, cats,
                           {with("a", compound({{"v", i32(1)}})), with("b", compound({})),
                            without("zz"), with("c", compound({}))});
    EXPECT_EQ(names(h, "cat_variant"), (Names{"minecraft:a", "minecraft:b", "minecraft:c"}));

    // Twice in one list: first position, last value; a later removal wins.
    registry_holder_append(
        h, cats, {with("d", compound({{"v", i32(1)}})), with("d", compound({{"v", i32(2)}}))});
    // This pointer is used again after two more appends to the same registry, so the test relies
    // on those appends changing the map in place.
    const auto* map = h.other_registries.find(cats);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(*map->find(Identifier("d")), compound({{"v", i32(2)}}));
    registry_holder_append(h, cats, {with("e", compound({})), without("e")});
    EXPECT_EQ(names(h, "cat_variant"),
              (Names{"minecraft:a", "minecraft:b", "minecraft:c", "minecraft:d"}));

    // A second packet: new names appended, known names replaced in place,
    // names without data removed with the later ones moving forward.
    registry_holder_append(
        h, cats,
        {with("f", compound({})), with("minecraft:a", compound({{"v", i32(9)}})), without("b")});
    // Replacing a keeps its index 0. Removing b moves c from 2 to 1 and d from 3 to 2, and f takes
    // 3. An index obtained before an append may therefore name another entry afterwards.
    EXPECT_EQ(names(h, "cat_variant"),
              (Names{"minecraft:a", "minecraft:c", "minecraft:d", "minecraft:f"}));
    EXPECT_EQ(*map->find(Identifier("a")), compound({{"v", i32(9)}}));
    // Four entries remain at 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(registry_holder_get(h, cats, 4), nullptr);
    EXPECT_EQ(registry_holder_get(h, Identifier("no_such"), 0), nullptr);

    // A registry with nothing stored is listed and empty.
    registry_holder_append(h, Identifier("wolf_variant"), {without("x")});
    EXPECT_NE(h.other_registries.find(Identifier("wolf_variant")), nullptr);
    EXPECT_EQ(registry_holder_get(h, Identifier("wolf_variant"), 0), nullptr);
}

TEST(RegistryHolder, FailedTypedEntriesAreLoggedAndSkipped) {
    platform::log::ScopedCapture capture(Level::Error);
    RegistryHolder h;
    registry_holder_append(h, Identifier("dimension_type"),
                           {with("overworld", dim(384)), with("nether", dim(256))});
    // Drops whatever the setup logged, so the count below covers the second append alone.
    capture.clear();
    registry_holder_append(
        h, Identifier("dimension_type"),
        {with("overworld", compound({{"height", str("tall")}})), with("end", dim(128))});
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].target, holder_target);
    // The message names the registry and the entry in full form, then the error, and puts the
    // rejected compound on a second line.
    EXPECT_EQ(records[0].message,
              "Error deserializing minecraft:dimension_type entry minecraft:overworld: "
              "DeserializeError(MismatchedFieldType(\"DimensionKindElement::height\"))\n"
              "NbtCompound { values: [(m\"height\", String(m\"tall\"))] }");
    // The bad overworld is skipped, not removed, so the earlier value with height 384 stays at
    // index 0. The rest of the list is still processed: end follows nether and gets index 2.
    auto overworld =
        RegistryDeserializesTo<DimensionKindElement>::get_for_registry(h, "dimension_type", 0);
    ASSERT_TRUE(overworld);
    EXPECT_EQ(overworld->first->to_string(), "minecraft:overworld");
    EXPECT_EQ(overworld->second->height, 384);
    EXPECT_EQ(RegistryDeserializesTo<DimensionKindElement>::get_for_registry(h, "dimension_type", 2)
                  ->second->height,
              128);
    EXPECT_FALSE(
        RegistryDeserializesTo<DimensionKindElement>::get_for_registry(h, "dimension_type", 3));
}

TEST(RegistryHolder, WrongRegistryNameIsLoggedButServed) {
    platform::log::ScopedCapture capture(Level::Error);
    RegistryHolder h;
    registry_holder_append(h, Identifier("enchantment"), {with("sharpness", compound({}))});
    EXPECT_TRUE(capture.records().empty());
    // The template type chooses the store, so even dimension_type returns the enchantment. The
    // full form minecraft:enchantment is logged as wrong too: the name is compared as text with
    // the short form, which passes silently below.
    for (std::string_view name : {"dimension_type", "minecraft:enchantment"}) {
        capture.clear();
        auto e = RegistryDeserializesTo<Enchantment>::get_for_registry(h, name, 0);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->first->path(), "sharpness");
        EXPECT_TRUE(capture.contains(
            Level::Error, holder_target,
            fmt::format(
                "called RegistryDeserializesTo::get_for_registry with the wrong registry: {}",
                name)));
    }
    capture.clear();
    EXPECT_TRUE(RegistryDeserializesTo<Enchantment>::get_for_registry(h, "enchantment", 0));
    EXPECT_TRUE(capture.records().empty());
}

// The Doc is destroyed on return, so the callers rely on the Enchantment holding no view into it.
DeResult<Enchantment> enchantment(const NbtCompound& c) {
    const Doc d(c);
    return read_enchantment(d.compound());
}

NbtCompound attribute(float amount) {
    return compound({{"id", str("srv:bonus")},
                     {"attribute", str("attack_damage")},
                     {"amount", f32(amount)},
                     {"operation", str("add_value")}});
}

TEST(Enchantment, EffectsMap) {
    EXPECT_TRUE(enchantment(compound({}))->effects.empty());
    // An effects field that is not a compound is treated as absent. Once it is a compound, a bad
    // entry inside it fails the whole enchantment, as the next two cases show.
    EXPECT_TRUE(enchantment(compound({{"effects", str("x")}}))->effects.empty());
    auto unknown = enchantment(compound({{"effects", cval({{"no_such_kind", cval({})}})}}));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), DeserializeError::unknown_field("no_such_kind"));
    // The error names effects, the outer field, and not the damage entry whose value has the wrong
    // type.
    EXPECT_EQ(enchantment(compound({{"effects", cval({{"damage", i32(1)}})}})).error(),
              DeserializeError::mismatched_field_type("effects"));

    // attributes appears twice, first as a list of two and then as a bare compound. The bare
    // compound counts as a list of one, so the result has a single effect with amount 5.
    auto e = enchantment(compound(
        {{"effects", cval({{"attributes", compound_list({attribute(1), attribute(2)})},
                           {"prevent_armor_change", cval({})},
                           {"minecraft:damage", compound_list({})},
                           {"attributes", NbtValue::of<TagKind::Compound>(attribute(5))}})}}));
    ASSERT_TRUE(e);
    // "attributes" keeps its first position and takes the later list.
    EXPECT_EQ(*e->effects.position_of(EffectComponentKind::Attributes), 0u);
    auto attrs = lookup_effect_list<AttributeEffect>(e->effects, EffectComponentKind::Attributes);
    ASSERT_TRUE(attrs);
    ASSERT_EQ(attrs->size(), 1u);
    EXPECT_EQ(level_based_value_eval((*attrs)[0]->amount, 1), 5.0f);
    // The kind is present with an empty compound, which gives a list without elements.
    EXPECT_TRUE(
        lookup_effect_list<EffectMarker>(e->effects, EffectComponentKind::PreventArmorChange)
            ->empty());
    // A present kind with an empty list gives an empty result, while the absent Knockback gives
    // none. Callers can tell the two apart.
    EXPECT_TRUE(lookup_effect_list<ValueEffect>(e->effects, EffectComponentKind::Damage)->empty());
    EXPECT_FALSE(lookup_effect_list<ValueEffect>(e->effects, EffectComponentKind::Knockback));

    // A failed enchantment is not stored.
    platform::log::ScopedCapture capture(Level::Error);
    RegistryHolder h;
    registry_holder_append(
        h, Identifier("enchantment"),
        {with("bad", compound({{"effects", cval({{"no_such_kind", cval({})}})}})),
         with("good", compound({{"effects", cval({{"attributes", NbtValue::of<TagKind::Compound>(
                                                                     attribute(3))}})}}))});
    // The failed entry takes no index, so good is at 0, and the failure leaves exactly one log
    // record.
    EXPECT_EQ(names(h, "enchantment"), Names{"minecraft:good"});
    EXPECT_EQ(capture.records().size(), 1u);
}

}  // namespace
