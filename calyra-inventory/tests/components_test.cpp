/*
 * Exercises the component values of a stack as records, as wire bytes and through the type-erased
 * operations of their tables. Bytes are read through a Cursor, compared or described, and written
 * back to a WriteBuf, so input that reading normalizes shows up as changed output. The functions
 * that dispatch on a kind and the table reached through component_operations_of are held against
 * each other. kWireCases carries the bulk of the format examples, one row per input, and
 * WireExamples runs them. The tests share no mutable state, so their order does not matter.
 */
#include "calyra-inventory/component_value.hpp"
#include "calyra-inventory/patch.hpp"

#include "calyra-inventory/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_inventory {
namespace {

using namespace test;
using K = DataComponentKind;

// The value's own kind selects the description, so a caller cannot pair a value with the wrong
// kind.
std::string describe(const ComponentValue& v) {
    return describe_to_string([&](Describer& d) { describe_component_value(d, v, v.kind()); });
}

// Every kind's default record survives the wire and consumes exactly its
// own bytes, and its table agrees with the dispatch by kind.
TEST(ComponentValue, EveryKindRoundTrips) {
    // The cast from a plain counter relies on the kinds being numbered from 0 without gaps up to
    // kComponentKindCount.
    for (std::size_t i = 0; i < kComponentKindCount; ++i) {
        const auto kind = static_cast<DataComponentKind>(i);
        const ComponentValue v = default_component_value(kind);
        ASSERT_EQ(v.kind(), kind);
        WriteBuf bytes;
        ASSERT_TRUE(write_data_component_value(kind, v, bytes)) << i;
        // A stray byte after the value catches a read that takes too much: the cursor must stop
        // just before it, so position + 1 equals the buffer's size.
        bytes.push_back(0xEE);
        Cursor c(bytes);
        auto back = read_data_component_value(kind, c);
        ASSERT_TRUE(back) << i << ": " << back.error().display();
        EXPECT_TRUE(data_component_value_eq(v, *back, kind)) << i;
        EXPECT_EQ(c.position() + 1, bytes.size()) << i;
        WriteBuf via_table;
        ASSERT_TRUE(component_operations_of(v, kind).encode(via_table));
        // The sentinel has to come off again before the two encodings are compared, since the
        // table's output never had it.
        bytes.pop_back();
        EXPECT_EQ(via_table, bytes) << i;
    }
}

// The bytes of a wire text: hex digits, with each length-prefixed string
// given as its text in single quotes ("00 'minecraft:x' 00").
Bytes wire(std::string_view text) {
    // Works through the text from the left. For "00 'a' 05" the first pass appends the byte 00 and
    // then the length-prefixed "a", and the second pass finds no quote and appends 05.
    Bytes out;
    while (!text.empty()) {
        const std::size_t quote = text.find('\'');
        out = out + hex(text.substr(0, quote));
        // Without another quote, substr(0, npos) has already taken the whole rest as hex, so
        // nothing is left to do.
        if (quote == std::string_view::npos) break;
        // Each opening quote needs its closing one, because the text to drop is measured from it.
        const std::size_t close = text.find('\'', quote + 1);
        out = out + wire_string(text.substr(quote + 1, close - quote - 1));
        text.remove_prefix(close + 1);
    }
    return out;
}

// One input and what reading it must give. The trailing fields have defaults, so a row of three
// values expects success and the same bytes back.
struct WireCase {
    K kind;
    // Wire texts (see wire()).
    std::string_view in;
    // A part of the value's description, or of the error's message.
    std::string_view expect;
    // The bytes written back; empty means the input itself.
    std::string_view out = {};
    // Set for inputs that must be refused; expect is then looked for in the error, and out is not
    // used.
    bool fails = false;
};

// Spells out the empty out field because fails is the last member and an aggregate is filled in
// order.
constexpr WireCase fails(K kind, std::string_view in, std::string_view message) {
    return WireCase{kind, in, message, {}, true};
}

// A row has an out text where reading normalizes. ParrotVariant 05 falls back to RedBlue and is
// written as 00, while a WolfVariant id is kept as sent. Of two Enchantments entries for 5 the
// last one wins. ff ff ff ff 0f is the VarInt 4294967295, shown as -1 by signed fields. A sound
// reference is sent as id + 1: b0 0f is 48 + 15 * 128 = 1968 and is accepted, b1 0f is 1969 and is
// reported as variant 1968. BundleContents announces 100000 entries, holds three, and fails for
// lack of bytes.
constexpr WireCase kWireCases[] = {
    {K::Rarity, "04", "Common", "00"},
    {K::ParrotVariant, "04", "variant: Gray"},
    {K::ParrotVariant, "05", "variant: RedBlue", "00"},
    {K::ParrotVariant, "ff ff ff ff 0f", "variant: RedBlue", "00"},
    {K::FoxVariant, "01", "variant: Snow"},
    {K::FoxVariant, "02", "variant: Red", "00"},
    {K::AxolotlVariant, "04", "variant: Blue"},
    {K::SalmonSize, "03", "Small", "00"},
    {K::SalmonSize, "02", "Large"},
    {K::TropicalFishPattern, "0c", "Kob", "00"},
    {K::TropicalFishPattern, "0b", "Clayfish"},
    {K::SheepColor, "10", "color: White", "00"},
    {K::SheepColor, "0f", "color: Black"},
    {K::Dye, "ff ff ff ff 0f", "color: White", "00"},
    {K::VillagerVariant, "07", "variant: Desert", "00"},
    {K::WolfVariant, "ff ff ff ff 0f", "WolfVariant { variant: WolfVariant { id: 4294967295 } }"},
    {K::ChickenVariant, "00", "ChickenVariant { data: ChickenVariant { id: 0 } }"},
    {K::PigSoundVariant, "03", "PigSoundVariant { value: PigSoundVariant { id: 3 } }"},
    {K::MapPostProcessing, "07", "Lock", "00"},
    fails(K::MinimumAttackCharge, "3f 80 00", "failed to fill whole buffer"),
    fails(K::MapDecorations, "00", "Expected compound tag"),
    fails(K::MapDecorations, "", "Expected compound tag"),
    {K::CustomData, "00", "CustomData { nbt: None }"},
    fails(K::CustomData, "08 00 00", ""),
    {K::Consumable, "00000000 0a 01 00 00", "animation: None", "00000000 00 01 00 00"},
    {K::Consumable, "00000000 09 01 00 00", "animation: Brush"},
    {K::Consumable, "00000000 03 01 00 00", "animation: BlockKind"},
    {K::Equippable, "08 d0 0f 00 00 00 01 00 01 00 00 01",
     "slot: Mainhand, equip_sound: EntityAllayAmbientWithItem", "00 00 00 00 00 01 00 01 00 00 01"},
    {K::CanBreak, "01 00 01 01 01 61 02 01 62 00", "value_matcher: Exact(\"b\")",
     "01 00 01 01 01 61 00 01 62 00"},
    {K::CanBreak, "01 00 00 00",
     "predicates: [BlockPredicate { blocks: None, properties: None, nbt: None }]"},
    fails(K::AttackRange, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "failed to fill whole buffer"),
    {K::Food, "ff ff ff ff 0f 00000000 00", "nutrition: -1"},
    {K::CustomModelData, "00 00 00 01 000000ff", "colors: [255]"},
    {K::TooltipDisplay, "00 01 c8 01", "hidden_components: [CustomData]", "00 01 00"},
    {K::Tool, "01 01 00 01 00 3f800000 01 01", "speed: None, correct_for_drops: Some(false)"},
    {K::Lore, "00", "lines: []"},
    {K::DeathProtection, "00", "death_effects: []"},
    {K::DeathProtection, "01 05 00 3f800000", "ApplyEffects { effects: [], probability: 1.0 }",
     "01 00 00 3f800000"},
    {K::DeathProtection, "01 02", "[ClearAllEffects]"},
    {K::UseRemainder, "00", "convert_into: Empty"},
    {K::UseRemainder, "ff ff ff ff 0f", "convert_into: Empty", "00"},
    {K::SwingAnimation, "05 0a", "kind: None, duration: 10", "00 0a"},
    {K::BlocksAttacks, "00000000 3f800000 00 3f800000 00000000 3f800000 00 00 00",
     "damage_reductions: []"},
    {K::KineticWeapon, "01 02 00 00 00 00000000 00000000 00 00",
     "dismount_conditions: None, knockback_conditions: None, damage_conditions: None"},
    {K::DyedColor, "ff ff ff ff", "rgb: -1"},
    {K::MapId, "ff ff ff ff 0f", "id: -1"},
    fails(K::AdditionalTradeCost, "80", "failed to fill whole buffer"),
    fails(K::PiercingWeapon, "00 00 01 b1 0f 00", "Unexpected enum variant 1968"),
    {K::PiercingWeapon, "00 00 01 b0 0f 00", "sound: Some(Reference("},
    {K::PotionContents, "01 7f 00 00 00", "potion: Some(Water)", "01 00 00 00 00"},
    {K::PotionContents, "00 00 01 28 00 00 00 00 00 00 00", "id: Speed",
     "00 00 01 00 00 00 00 00 00 00 00"},
    {K::PotionContents, "00 00 01 01 02 03 01 01 01 01 04 05 00 01 00 01 06 07 01 00 00 00 00",
     "hidden_effect: Some(MobEffectDetails { amplifier: 4"},
    {K::SuspiciousStewEffects, "01 c8 01 05", "effect: Speed, duration: 5", "01 00 05"},
    {K::BlockEntityData, "05 0a 00", "BlockEntityData { kind: "},
    {K::BlockEntityData, "f4 03 0a 00", "BlockEntityData { kind: ", "00 0a 00"},
    {K::EntityData, "f4 03 0a 00", "EntityData { kind: AcaciaBoat", "00 0a 00"},
    {K::FireworkExplosion, "09 00 00 00 00", "shape: SmallBall", "00 00 00 00 00"},
    fails(K::Fireworks, "00 81 02",
          "The received Vec length is longer than maximum allowed (257 > 256)"),
    {K::BlockState, "02 'facing' 'north' 'facing' 'south'", "{\"facing\": \"south\"}",
     "01 'facing' 'south'"},
    {K::PotDecorations, "01 88 27", "items: [Air]", "01 00"},
    {K::BannerPatterns, "01 00 63", "color: 99"},
    {K::LodestoneTracker, "00 01", "target: None, tracked: true"},
    {K::PaintingVariant, "00 01 02 'minecraft:x' 00 00",
     "Direct(PaintingVariantData { width: 1, height: 2, asset_id: minecraft:x, title: None, "
     "author: None })"},
    {K::PaintingVariant, "05", "Reference(PaintingVariant { id: 4 })"},
    {K::DamageResistant, "00 'minecraft:x'", "types: Named { key: minecraft:x, contents: [] }"},
    {K::DamageResistant, "00 'x'", "key: minecraft:x", "00 'minecraft:x'"},
    {K::DamageResistant, "01", "types: []"},
    {K::DamageResistant, "03 05 07", "types: [DamageKind { id: 5 }, DamageKind { id: 7 }]"},
    {K::DamageResistant, "ff ff ff ff 0f", "types: []", "01"},
    fails(K::DamageResistant, "80 80 80 80 08", "failed to fill whole buffer"),
    {K::Repairable, "02 88 27", "items: [Air]", "02 00"},
    {K::Instrument, "01", "Reference(Instrument { id: 0 })"},
    {K::Instrument, "2a", "Reference(Instrument { id: 41 })"},
    {K::BreakSound, "00 'minecraft:x' 00",
     "Direct(CustomSound { sound_id: minecraft:x, range: None })"},
    {K::BreakSound, "00 'minecraft:x' 01 41 80 00 00", "range: Some(16.0)"},
    {K::BreakSound, "b0 0f", "Reference("},
    fails(K::BreakSound, "b1 0f", "Unexpected enum variant 1968"),
    {K::ChargedProjectiles, "02 01 01 00 00 00",
     "items: [Present(ItemStackData { kind: Stone, count: 1, component_patch: {} }), Empty]"},
    fails(K::BundleContents, "a0 8d 06 01 01 00 00 01 01 00 00 01 01 00 00",
          "failed to fill whole buffer"),
    {K::Enchantments, "02 05 01 05 03", "levels: {5: 3}", "01 05 03"},
    {K::AttributeModifiers, "01 01 'minecraft:x' 3ff0000000000000 00 0a 07",
     "slot: Any, display: Default", "01 01 'minecraft:x' 3ff0000000000000 00 00 00"},
    fails(K::AttributeModifiers, "01 01 'minecraft:x' 3ff00000 00", "failed to fill whole buffer"),
    {K::Profile, "00 00 00 00 00 00 00 00", "Partial(PartialProfile { name: None"},
    fails(K::Profile, "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 'a' 11",
          "The received Vec length is longer than maximum allowed (17 > 16)"),
    {K::Profile, "02 00 00 00 00 00 00 00", "Partial(", "00 00 00 00 00 00 00 00"},
    {K::Profile, "00 00 00 00 00 00 00 01 05", "Partial(", "00 00 00 00 00 00 00 01 00"},
};

// Runs each row through read, description and write. Matching only a part of the text keeps the
// rows short and leaves the rest of a description free to change.
TEST(ComponentValue, WireExamples) {
    for (const WireCase& tc : kWireCases) {
        // Names the kind and input in each failure message, as the rows share the same assertions.
        SCOPED_TRACE(fmt::format("kind {} input {}",
                                 registries::data_component_kind_identifier(tc.kind), tc.in));
        // The cursor reads from this buffer, so it is a named variable that lives as long as the
        // cursor.
        const Bytes in = wire(tc.in);
        Cursor c(in);
        auto v = read_data_component_value(tc.kind, c);
        if (tc.fails) {
            ASSERT_FALSE(v) << describe(*v);
            EXPECT_NE(v.error().display().find(tc.expect), std::string::npos)
                << v.error().display();
            // A refused input has no value to describe or write, so the remaining checks are
            // skipped.
            continue;
        }
        ASSERT_TRUE(v) << v.error().display();
        // Leftover bytes would mean that the value was read as shorter than it is, even if its
        // description matched.
        EXPECT_TRUE(c.at_end());
        EXPECT_NE(describe(*v).find(tc.expect), std::string::npos) << describe(*v);
        WriteBuf out;
        ASSERT_TRUE(write_data_component_value(tc.kind, *v, out));
        // With no out text the value has to reproduce its input exactly; otherwise it has to give
        // the normalized form.
        EXPECT_EQ(out, tc.out.empty() ? in : wire(tc.out));
    }
}

// Three bytes are one short of a float. The failed read still uses up what is there instead of
// leaving the cursor at the start of the field.
TEST(ComponentValue, ShortReadLeavesTheCursorAtTheEnd) {
    const Bytes b = hex("3f 80 00");
    Cursor c(b);
    ASSERT_FALSE(read_data_component_value(K::MinimumAttackCharge, c));
    EXPECT_TRUE(c.at_end());
}

// The limit applies to encoded bytes: 32 characters of up to four bytes make 128. A title of 100
// one-byte letters therefore passes although it has more than 32 characters, 128 still passes, and
// 129 is refused.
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
    // Starts with one byte in place, so the last check tells an untouched buffer from one that was
    // cleared or that got a length prefix before the error.
    WriteBuf out{0xAB};
    auto r = write_data_component_value(K::Lock, v, out);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "String too big (was 40000 bytes encoded, max 32767)");
    EXPECT_EQ(out, Bytes{0xAB});
}

// Equality follows floating-point rules and not the bits, both in the dispatch by kind and in the
// table. A NaN therefore differs even from itself, when the same object is passed twice.
TEST(ComponentValue, FloatsCompareAsNumbers) {
    const ComponentValue nan{components::MinimumAttackCharge{std::nanf("")}};
    EXPECT_FALSE(data_component_value_eq(nan, nan, K::MinimumAttackCharge));
    EXPECT_FALSE(
        component_operations_of(nan, nan.kind()).equals(component_operations_of(nan, nan.kind())));
    // 0.0 and -0.0 differ in their sign bit but compare equal, which a bytewise comparison would
    // get wrong.
    const ComponentValue zero{components::MinimumAttackCharge{0.0f}};
    const ComponentValue negative_zero{components::MinimumAttackCharge{-0.0f}};
    EXPECT_TRUE(data_component_value_eq(zero, negative_zero, K::MinimumAttackCharge));

    // Patch equality goes through the values, so a patch holding a NaN is unequal to its own copy.
    // Code must not take such a result as proof that a patch was changed.
    DataComponentPatch patch;
    patch.set(nan);
    EXPECT_FALSE(patch == DataComponentPatch(patch));
}

// Enchantment levels are a map, so the order in which the pairs arrive has no effect on equality.
TEST(ComponentValue, MapsIgnoreOrderCompoundsDoNot) {
    components::Enchantments a, b;
    a.levels = EnchantmentLevels::from_pairs({{1, 2}, {3, 4}});
    b.levels = EnchantmentLevels::from_pairs({{3, 4}, {1, 2}});
    EXPECT_TRUE(data_component_value_eq(ComponentValue{a}, ComponentValue{b}, K::Enchantments));

    // A compound keeps its entries in the order of the appends, and that order counts: a, b is not
    // equal to b, a although names and numbers agree.
    components::MapDecorations c, d;
    c.decorations.append("a", nbt::NbtValue::of<nbt::TagKind::Int>(1));
    c.decorations.append("b", nbt::NbtValue::of<nbt::TagKind::Int>(2));
    d.decorations.append("b", nbt::NbtValue::of<nbt::TagKind::Int>(2));
    d.decorations.append("a", nbt::NbtValue::of<nbt::TagKind::Int>(1));
    EXPECT_FALSE(data_component_value_eq(ComponentValue{c}, ComponentValue{d}, K::MapDecorations));
}

// Comparing type-erased values has to check the record type before the contents. MaxDamage and
// Damage both hold 5 here, and Unbreakable and Glider have no contents at all, so only the type
// can tell them apart.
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
    // Must stop the test on failure, because the next line dereferences the same lookup.
    ASSERT_NE(view(max_damage).as<components::MaxDamage>(), nullptr);
    EXPECT_EQ(view(max_damage).as<components::MaxDamage>()->amount, 5);

    // The 111 record types have 111 identities.
    std::vector<TypeIdentity> ids;
    // Takes the identities straight from the tables by kind, with no value needed.
    for (std::uint32_t k = 0; k < kComponentKindCount; ++k)
        ids.push_back(component_operations_table(static_cast<K>(k)).type_identity());
    // Starting j at i + 1 compares each pair once and no identity with itself, which makes 111 *
    // 110 / 2 = 6105 comparisons.
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
}

// A boxed clone has storage of its own for the record: it starts out equal, and a change to the
// box does not reach the value it came from.
TEST(ComponentValue, BoxedCopiesAreIndependent) {
    components::Lore lore;
    lore.lines = {plain_text("a")};
    const ComponentValue v{lore};
    BoxedComponentValue box = component_operations_of(v, K::Lore).clone_boxed();
    EXPECT_TRUE(component_operations_of(v, K::Lore).equals(box.view()));
    EXPECT_EQ(box.view().type_identity(), type_identity_of<components::Lore>());
    // storage() is untyped, so the cast is only valid because the identity check above has shown
    // that the box holds a Lore.
    static_cast<components::Lore*>(box.storage())->lines.push_back(plain_text("b"));
    EXPECT_EQ(v.get_if<components::Lore>()->lines.size(), 1u);
    EXPECT_FALSE(component_operations_of(v, K::Lore).equals(box.view()));

    // A unit record's box takes no storage of its own.
    const ComponentValue unit{components::Unbreakable{}};
    // Two boxes of a record without data share one address, so a storage pointer cannot serve as
    // the identity of a box.
    BoxedComponentValue a = component_operations_of(unit, K::Unbreakable).clone_boxed();
    BoxedComponentValue b = component_operations_of(unit, K::Unbreakable).clone_boxed();
    EXPECT_EQ(a.storage(), b.storage());
    EXPECT_EQ(component_operations_table(K::Unbreakable).size, 0u);
}

// A VarInt carries seven bits a byte, lowest first, with the high bit set when more follow. 300 is
// 2 * 128 + 44, so it becomes 44 + 128 = ac and then 02. A record without data encodes to no
// bytes.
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

// A typed component puts its kind id before the value. Here 06 selects CustomName, and the value
// is a string tag (08) with the two-byte length 00 01 and the letter 61.
TEST(ComponentValue, TypedComponentsNameTheirKind) {
    const Bytes b = hex("06") + hex("08") + hex("00 01 61");
    Cursor c(b);
    auto t = read_typed_data_component(c);
    ASSERT_TRUE(t) << t.error().display();
    EXPECT_EQ(t->kind, K::CustomName);
    EXPECT_EQ(describe_to_string([&](Describer& d) { describe_typed_data_component(d, *t); }),
              "TypedDataComponent { kind: CustomName }");
    // 6f is 111, one past the last kind, since 111 kinds take the ids 0 to 110.
    const Bytes unknown = hex("6f 00");
    Cursor u(unknown);
    auto e = read_typed_data_component(u);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().display(), "Unknown data component kind 111");
}

}  // namespace
}  // namespace calyra_inventory
