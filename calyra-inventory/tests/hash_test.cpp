/*
 * Checks how single values, chat texts and records with optional or fixed fields are hashed. Every
 * test builds a component, passes it to hash_of without registries, and compares the result with
 * one made from the h helpers. The main question throughout is which fields appear: some records
 * drop a field at its default, others always write it, with the empty tag for a missing value.
 * Lists of rules or predicates also change shape with their length.
 */
#include "calyra-inventory/component_value.hpp"

#include "calyra-inventory/tests/fixtures.hpp"
#include "calyra-inventory/tests/hash_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_inventory {
namespace {

using namespace test;

// Most of these components hash as their one value with nothing around it. Enchantable and Lock
// are the exceptions, each putting its value in a map under a fixed key.
TEST(Hash, LeafKindsHashBare) {
    EXPECT_EQ(hash_of(components::MaxStackSize{64}), h::i32(64));
    EXPECT_EQ(hash_of(components::Unbreakable{}), kEmptyMap);
    EXPECT_EQ(hash_of(components::Enchantable{15}), h::map({{"value", h::i32(15)}}));
    EXPECT_EQ(hash_of(components::Lock{"k"}), h::map({{"key", h::str("k")}}));
    EXPECT_EQ(hash_of(components::SalmonSize{SalmonSize::Large}), h::str("large"));
    EXPECT_EQ(hash_of(components::MapPostProcessing{MapPostProcessing::Lock}), h::str("lock"));
    EXPECT_EQ(hash_of(components::ParrotVariant{ParrotVariant::YellowBlue}),
              h::str("minecraft:yellow_blue"));
    EXPECT_EQ(hash_of(components::CatCollar{DyeColor::LightBlue}), h::str("light_blue"));
    // Absence has more than one form: custom data without a compound gives the hash of the empty
    // tag, while a remainder with no stack gives a plain 0.
    EXPECT_EQ(hash_of(components::CustomData{}), h::empty());
    EXPECT_EQ(hash_of(components::UseRemainder{}), 0u);
    EXPECT_EQ(hash_of(components::ItemModel{Identifier("stone")}), h::str("minecraft:stone"));
    EXPECT_EQ(hash_of(components::CustomName{plain_text("a")}), h::str("a"));

    components::CustomData ints;
    // The compound must be created before anything is appended to it. Its lone unnamed entry then
    // stands for the whole value, so the int array hashes as a list of two ints and not as a map.
    ints.nbt.emplace();
    ints.nbt->append("", nbt::NbtValue::of<nbt::TagKind::IntArray>({1, 2}));
    EXPECT_EQ(hash_of(ints), h::list({h::i32(1), h::i32(2)}));
}

TEST(Hash, TextsAreStringsOnlyWhenPlain) {
    using namespace calyra_chat;
    // Wraps a text in a custom name, which adds nothing to the hash, so the cases below see the
    // text's own form.
    auto name = [](FormattedText t) { return hash_of(components::CustomName{std::move(t)}); };

    // A sibling turns the text from a string into a map. The sibling itself is plain and so stays
    // a string inside the extra list.
    FormattedText with_sibling = plain_text("a");
    append_sibling(with_sibling, plain_text("b"));
    EXPECT_EQ(name(with_sibling),
              h::map({{"text", h::str("a")}, {"extra", h::list({h::str("b")})}}));

    FormattedText bold = plain_text("a");
    // A style flag set to false is not the same as one left unset: it is written, and it alone
    // would be enough to make the text a map.
    bold.style().bold = false;
    // When a color has a name, the name is hashed in lower case and the number is not used.
    bold.style().color = TextColor{0xff0000, std::string("Red")};
    bold.style().hover_event = HoverEvent{hover::ShowItem{}};
    EXPECT_EQ(name(bold), h::map({{"text", h::str("a")},
                                  {"bold", h::boolean(false)},
                                  {"color", h::str("red")},
                                  {"hover_event", h::map({{"action", h::str("show_item")}})}}));

    FormattedText green = plain_text("g");
    // Without a name the number is written as six upper-case hex digits: 65280 is 0x00FF00, giving
    // "#00FF00".
    green.style().color = TextColor{65280, std::nullopt};
    // The missing payload is still written, as the empty tag.
    green.style().click_event = ClickEvent{click::Custom{"x:y", std::nullopt}};
    EXPECT_EQ(name(green), h::map({{"text", h::str("g")},
                                   {"color", h::str("#00FF00")},
                                   {"click_event", h::map({{"action", h::str("custom")},
                                                           {"id", h::str("x:y")},
                                                           {"payload", h::empty()}})}}));

    // The argument list is written even when empty, whereas the fallback appears only when given.
    // In the next case a number argument hashes as an int and a plain text argument as a string.
    EXPECT_EQ(name(new_translatable_component("k", std::nullopt, {})),
              h::map({{"translate", h::str("k")}, {"with", h::list({})}}));
    EXPECT_EQ(name(new_translatable_component(
                  "k", std::string("f"), {PrimitiveOrComponent{std::int32_t{5}}, plain_text("t")})),
              h::map({{"translate", h::str("k")},
                      {"fallback", h::str("f")},
                      {"with", h::list({h::i32(5), h::str("t")})}}));
}

TEST(Hash, OmittedFieldsOfConsumable) {
    // These three values are the ones left out of the hash, so this consumable hashes to an empty
    // map and each case below adds at most one field.
    components::Consumable c;
    c.consume_seconds = 0.0f;
    c.animation = ItemUseAnimation::None;
    c.has_consume_particles = false;
    EXPECT_EQ(hash_of(c), kEmptyMap);

    struct Case {
        void (*change)(components::Consumable&);
        std::vector<std::pair<std::string_view, std::uint32_t>> fields;
    };
    // Fields are left out by comparing values, not bits: -0.0f equals 0.0f and adds nothing, while
    // NaN equals nothing and is written. The 1.6f and Eat cases show that these are written like
    // any other value.
    const Case cases[] = {
        {[](components::Consumable& x) { x.consume_seconds = -0.0f; }, {}},
        {[](components::Consumable& x) { x.consume_seconds = 1.6f; },
         {{"consume_seconds", h::f32(1.6f)}}},
        {[](components::Consumable& x) { x.consume_seconds = std::nanf(""); },
         {{"consume_seconds", h::f32(std::nanf(""))}}},
        {[](components::Consumable& x) { x.animation = ItemUseAnimation::Eat; },
         {{"animation", h::str("eat")}}},
        {[](components::Consumable& x) { x.animation = ItemUseAnimation::BlockKind; },
         {{"animation", h::str("block")}}},
        {[](components::Consumable& x) { x.has_consume_particles = true; },
         {{"has_consume_particles", h::boolean(true)}}},
        // Only the reference to the eating sound is left out, never an inline sound.
        {[](components::Consumable& x) {
             // The inline sound has no range, and its map says so with the empty tag instead of
             // dropping the key.
             x.sound =
                 SoundEventHolder{CustomSound{Identifier("minecraft:entity.generic.eat"), {}}};
         },
         {{"sound",
           h::map({{"sound_id", h::str("minecraft:entity.generic.eat")}, {"range", h::empty()}})}}},
        {[](components::Consumable& x) {
             x.on_consume_effects = {ConsumeEffect{ClearAllEffects{}}};
         },
         {{"on_consume_effects", h::list({h::map({{"type", h::str("clear_all_effects")}})})}}},
    };
    for (const Case& tc : cases) {
        // Each case changes its own copy, so no change carries over into the next.
        components::Consumable changed = c;
        tc.change(changed);
        EXPECT_EQ(hash_of(changed), h::map(tc.fields));
    }
}

// The piercing and kinetic weapons write every field listed here even when it is false, zero or
// missing. The three records after them leave defaults out, so the two styles must not be mixed up
// when a field is added.
TEST(Hash, RecordsWithFixedKeys) {
    components::PiercingWeapon piercing;
    EXPECT_EQ(hash_of(piercing), h::map({{"deals_knockback", h::boolean(false)},
                                         {"dismounts", h::boolean(false)},
                                         {"sound", h::empty()},
                                         {"hit_sound", h::empty()}}));

    components::KineticWeapon kinetic;
    // The three numbers are, in order, the longest duration in ticks, the least speed and the
    // least relative speed. The other two conditions stay missing and hash as the empty tag.
    kinetic.damage_conditions = KineticWeaponCondition{3, 1.5f, 2.5f};
    EXPECT_EQ(hash_of(kinetic),
              h::map({{"contact_cooldown_ticks", h::i32(0)},
                      {"delay_ticks", h::i32(0)},
                      {"dismount_conditions", h::empty()},
                      {"knockback_conditions", h::empty()},
                      {"damage_conditions", h::map({{"max_duration_ticks", h::i32(3)},
                                                    {"min_speed", h::f32(1.5f)},
                                                    {"min_relative_speed", h::f32(2.5f)}})},
                      {"forward_movement", h::f32(0)},
                      {"damage_multiplier", h::f32(0)},
                      {"sound", h::empty()},
                      {"hit_sound", h::empty()}}));

    components::BlocksAttacks blocks;
    EXPECT_EQ(hash_of(blocks), kEmptyMap);
    // Changing one member brings in the whole item_damage map: threshold 1 and base 0 are written
    // along with factor 2, although they still have their defaults.
    blocks.item_damage.factor = 2.0f;
    EXPECT_EQ(
        hash_of(blocks),
        h::map({{"item_damage",
                 h::map({{"threshold", h::f32(1)}, {"base", h::f32(0)}, {"factor", h::f32(2)}})}}));

    components::Equippable e;
    // True is the value left out for swappable, so setting it adds no field. Dispensable works the
    // same way and is written only once it is false below.
    e.swappable = true;
    EXPECT_EQ(hash_of(e), h::map({{"slot", h::str("head")}}));
    e.dispensable = false;
    EXPECT_EQ(hash_of(e), h::map({{"slot", h::str("head")}, {"dispensable", h::boolean(false)}}));

    components::SwingAnimation swing;
    swing.kind_ = SwingType::Stab;
    swing.duration = 4;
    EXPECT_EQ(hash_of(swing), h::map({{"type", h::str("stab")}, {"duration", h::i32(4)}}));
}

// The shape depends on the number of rules: none gives an empty list, one gives the rule itself,
// two give a list of both, even when they are equal.
TEST(Hash, ToolRulesAreOneRuleOrAList) {
    const ToolRule stone{HolderSet<registries::BlockKind>::direct({registries::BlockKind::Stone}),
                         2.0f, std::nullopt};
    // The single block hashes as a bare string, and the unset third member adds no field.
    const std::uint32_t rule =
        h::map({{"blocks", h::str("minecraft:stone")}, {"speed", h::f32(2.0f)}});
    // Only the rules vary between the cases. The other three fields are written at their defaults,
    // so a changed default would break all three checks.
    const auto tool_hash = [](std::uint32_t rules) {
        return h::map({{"rules", rules},
                       {"default_mining_speed", h::f32(1.0f)},
                       {"damage_per_block", h::i32(1)},
                       {"can_destroy_blocks_in_creative", h::boolean(true)}});
    };
    components::Tool tool;
    EXPECT_EQ(hash_of(tool), tool_hash(h::list({})));
    tool.rules = {stone};
    EXPECT_EQ(hash_of(tool), tool_hash(rule));
    tool.rules = {stone, stone};
    EXPECT_EQ(hash_of(tool), tool_hash(h::list({rule, rule})));

    // Block predicates follow the same pattern as the rules: an empty list, then the predicate
    // itself, then a list. A predicate without conditions is an empty map, so one such predicate
    // and none at all hash differently.
    components::CanBreak can_break;
    EXPECT_EQ(hash_of(can_break), h::list({}));
    can_break.predicate.predicates = {BlockPredicate{}};
    EXPECT_EQ(hash_of(can_break), kEmptyMap);
    can_break.predicate.predicates.push_back(BlockPredicate{});
    EXPECT_EQ(hash_of(can_break), h::list({kEmptyMap, kEmptyMap}));
}

}  // namespace
}  // namespace calyra_inventory
