/*
 * Checks the hashes of components made of records, stacks, patches and registry references against
 * values put together with the h helpers. Each test fills a component, hashes it through hash_of,
 * stack_hash or component_hash, and compares the result with a map or list built from the hashes
 * of its parts. Many expected maps are shorter than the record, because a field at its default
 * often leaves no entry. Most tests hash without registries; the one on references fills a holder
 * first.
 */
#include "calyra-inventory/component_value.hpp"
#include "calyra-inventory/patch.hpp"

#include "calyra-inventory/tests/fixtures.hpp"
#include "calyra-inventory/tests/hash_support.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

namespace calyra_inventory {
namespace {

using namespace test;
using K = DataComponentKind;

// One entry is hashed three times while its display changes. A default display adds no field, a
// hidden one adds a bare string, and an override adds a map holding its text.
TEST(Hash, AttributeModifierDisplay) {
    AttributeModifiersEntry entry{
        registries::Attribute::Armor,
        AttributeModifier{Identifier("minecraft:a"), 1.0, ModifierOperation::AddValue},
        SlotGroup::Any,
        {}};
    std::vector<std::pair<std::string_view, std::uint32_t>> fields{
        {"type", h::str("minecraft:armor")},
        {"id", h::str("minecraft:a")},
        {"amount", h::f64(1.0)},
        {"operation", h::str("add_value")},
        {"slot", h::str("any")}};
    EXPECT_EQ(hash_of(components::AttributeModifiers{{entry}}), h::list({h::map(fields)}));
    entry.display = ModifierDisplay{ModifierDisplay::Hidden{}};
    fields.emplace_back("display", h::str("hidden"));
    EXPECT_EQ(hash_of(components::AttributeModifiers{{entry}}), h::list({h::map(fields)}));
    entry.display = ModifierDisplay{ModifierDisplay::Override{plain_text("t")}};
    // The last pair is the display added above, so this replaces its value and leaves the five
    // other fields alone.
    fields.back().second = h::map({{"text", h::str("t")}});
    EXPECT_EQ(hash_of(components::AttributeModifiers{{entry}}), h::list({h::map(fields)}));
}

// The outer effect and the hidden one are written by the same rules. An amplifier or duration left
// untouched has no entry, and show_particles appears only where it is true, so the outer map lacks
// it while the hidden map has it.
TEST(Hash, EffectsNestTheirHiddenDetails) {
    MobEffectInstance e;
    e.id = registries::MobEffect::Speed;
    e.details.amplifier = 1;
    e.details.show_particles = false;
    MobEffectDetails hidden;
    hidden.duration = 20;
    e.details.hidden_effect = calyra_core::Box<MobEffectDetails>(hidden);
    components::PotionContents p;
    p.custom_effects = {e};
    const std::uint32_t hidden_map = h::map({{"duration", h::i32(20)},
                                             {"show_particles", h::boolean(true)},
                                             {"show_icon", h::boolean(true)}});
    EXPECT_EQ(hash_of(p),
              h::map({{"custom_effects", h::list({h::map({{"id", h::str("minecraft:speed")},
                                                          {"amplifier", h::i32(1)},
                                                          {"show_icon", h::boolean(true)},
                                                          {"hidden_effect", hidden_map}})})}}));
}

// The compound's fields land in the same map as the id, not under a key of their own. An untouched
// kind hashes as the acacia boat.
TEST(Hash, EntityDataFlattensItsCompound) {
    auto int_entry = [](std::string_view name, std::int32_t v) {
        nbt::NbtCompound c;
        c.append(name, nbt::NbtValue::of<nbt::TagKind::Int>(v));
        return c;
    };
    components::EntityData plain;
    plain.data = int_entry("a", 1);
    const std::uint32_t expected =
        h::map({{"id", h::str("minecraft:acacia_boat")}, {"a", h::i32(1)}});
    EXPECT_EQ(hash_of(plain), expected);

    components::EntityData wrapped;
    // A lone unnamed entry that is a compound is unwrapped, so its inner field "a" joins the id
    // and the hash equals that of the plain form.
    wrapped.data.append("", nbt::NbtValue::of<nbt::TagKind::Compound>(int_entry("a", 1)));
    EXPECT_EQ(hash_of(wrapped), expected);

    components::EntityData empty;
    EXPECT_EQ(hash_of(empty), h::map({{"id", h::str("minecraft:acacia_boat")}}));

    // A lone unnamed value that is not a compound cannot be flattened: the
    // hash fails, the reason goes to the log and nothing stops.
    components::EntityData text;
    text.data.append("", nbt::to_mutf8_owned("x"));
    const ComponentValue v{text};
    // The capture must be in place before the hash is asked for, since the warning is looked up in
    // it afterwards. hash_of would not do here, as it expects success.
    platform::log::ScopedCapture cap;
    EXPECT_FALSE(component_hash(v, K::EntityData, no_registries()));
    EXPECT_TRUE(cap.contains(platform::log::Level::Warn, "calyra_inventory::components",
                             "can only flatten structs and maps (got a string)"));
    // An unnamed list fails as the string did, even though it is empty.
    components::BlockEntityData block;
    block.data.append("", nbt::NbtValue::of<nbt::TagKind::List>(nbt::NbtList{}));
    EXPECT_FALSE(component_hash(ComponentValue{block}, K::BlockEntityData, no_registries()));

    // With no data only the id remains. The expected text is looked up from kind 0, so it follows
    // the registry's own naming.
    components::BlockEntityData kind_only;
    EXPECT_EQ(
        hash_of(kind_only),
        h::map({{"id",
                 h::str(registries::registry_text(static_cast<registries::BlockEntityKind>(0)))}}));
}

TEST(Hash, ListsOfRecordsAndStacks) {
    components::Bees bees;
    bees.occupants = {BeehiveOccupant{{}, 3, 4}};
    EXPECT_EQ(hash_of(bees),
              h::list({h::map({{"ticks_in_hive", h::i32(3)}, {"min_ticks_in_hive", h::i32(4)}})}));
    // Pattern and color are both hashed as numbers here, not as names.
    EXPECT_EQ(hash_of(components::BannerPatterns{{BannerPatternLayer{0, 14}}}),
              h::list({h::map({{"pattern", h::i32(0)}, {"color", h::i32(14)}})}));

    const ItemStack stone(registries::Item::Stone, 2);
    const std::uint32_t stone_hash =
        h::map({{"id", h::str("minecraft:stone")}, {"count", h::i32(2)}});
    EXPECT_EQ(stack_hash(stone), stone_hash);
    EXPECT_EQ(stack_hash(ItemStack()), 0u);
    // An empty stack hashes to a plain 0 without a tag, and inside a bundle it still takes up its
    // place: the list holds two elements, the second being 0.
    EXPECT_EQ(hash_of(components::BundleContents{{stone, ItemStack()}}), h::list({stone_hash, 0}));

    // Unlike map fields, list elements are not sorted, so swapping two lines of lore must change
    // the hash.
    components::Lore ab{{plain_text("a"), plain_text("b")}};
    components::Lore ba{{plain_text("b"), plain_text("a")}};
    EXPECT_NE(hash_of(ab), hash_of(ba));
}

// A removed component is kept as a key with "!" in front and an empty map as value. Unbreakable
// also hashes to an empty map, so only the keys tell the two entries apart. The count is written
// even when it is 1.
TEST(Hash, PatchEntriesAndRemovals) {
    DataComponentPatch patch;
    patch.set(components::Unbreakable{});
    patch.remove(K::Lore);
    const ItemStack s(ItemStackData{registries::Item::Stone, 1, PatchBox(patch)});
    EXPECT_EQ(stack_hash(s), h::map({{"id", h::str("minecraft:stone")},
                                     {"count", h::i32(1)},
                                     {"components", h::map({{"minecraft:unbreakable", kEmptyMap},
                                                            {"!minecraft:lore", kEmptyMap}})}}));
}

TEST(Hash, TrimMaterialsUseTheAssetName) {
    DirectTrimMaterial m;
    m.assets.assert_name.suffix = "s";
    // The overrides are hashed as a list of two-element lists, key first and then asset, and not
    // as a map.
    m.assets.override_armor_assets = {{Identifier("minecraft:iron"), AssetInfo{"t"}}};
    m.description = plain_text("d");
    EXPECT_EQ(hash_of(components::ProvidesTrimMaterial{TrimMaterialHolder{m}}),
              h::map({{"asset_name", h::str("s")},
                      {"override_armor_assets",
                       h::list({h::list({h::str("minecraft:iron"), h::str("t")})})},
                      {"description", h::str("d")}}));
}

// References are stored as indexes and hashed as the identifier found at that place in the
// registry, so entry order matters: 0 gives in_fire with its namespace added, 1 gives custom:lava.
TEST(Hash, ReferencesResolveThroughTheRegistries) {
    HashContext holder;
    std::vector<calyra_core::RegistryDataEntry> entries;
    entries.emplace_back(Identifier("in_fire"), nbt::NbtCompound{});
    entries.emplace_back(Identifier("custom:lava"), nbt::NbtCompound{});
    calyra_core::registry_holder_append(holder, Identifier("minecraft:damage_type"),
                                        std::move(entries));

    EXPECT_EQ(hash_of(components::DamageType{0}, holder), h::str("minecraft:in_fire"));
    EXPECT_EQ(hash_of(components::DamageType{1}, holder), h::str("custom:lava"));
    // The holder has two entries, so index 2 is out of range; the wolf variant's registry was not
    // added at all. Both lookups still succeed and give the same hash.
    EXPECT_EQ(hash_of(components::DamageType{2}, holder), h::str(""));
    EXPECT_EQ(hash_of(components::WolfVariant{0}, holder), h::str(""));

    // No registries are passed here, so neither 7 nor 8 resolves and both levels get the same key
    // hash. Both pairs must survive, and their order then rests on the value hashes alone, which
    // is why the swapped input has to give the same result.
    components::Enchantments missing;
    missing.levels = EnchantmentLevels::from_pairs({{7, 1}, {8, 2}});
    components::Enchantments swapped;
    swapped.levels = EnchantmentLevels::from_pairs({{8, 2}, {7, 1}});
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs{{h::str(""), h::i32(1)},
                                                               {h::str(""), h::i32(2)}};
    std::sort(pairs.begin(), pairs.end());
    Bytes expected{2};
    for (auto [k, v] : pairs) {
        h::le(expected, k);
        h::le(expected, v);
    }
    expected.push_back(3);
    EXPECT_EQ(hash_of(missing), h::crc(expected));
    EXPECT_EQ(hash_of(swapped), hash_of(missing));
    EXPECT_EQ(hash_of(components::Enchantments{}), kEmptyMap);

    components::ProvidesBannerPatterns one;
    // A direct set of one element hashes as that element, without a list around it.
    one.key = HolderSet<std::uint32_t>::direct({0});
    EXPECT_EQ(hash_of(one), h::str(""));
    components::ProvidesBannerPatterns tag;
    // A named set hashes its own identifier, so it needs no registry.
    tag.key = HolderSet<std::uint32_t>::named(Identifier("patterns"));
    EXPECT_EQ(hash_of(tag), h::str("minecraft:patterns"));
}

TEST(Hash, Profiles) {
    components::Profile partial;
    EXPECT_EQ(hash_of(partial), kEmptyMap);
    // A default profile holds the partial form; std::get would throw for any other. The reference
    // points into the profile, so the edits below show up in its next hash.
    auto& p = std::get<PartialProfile>(*partial.value.unpack);
    p.name = "n";
    // Properties are stored by name but hashed as a list of maps, each with its name as a field.
    // The missing second member adds no entry.
    p.properties.insert_or_assign("textures", ProfilePropertyValue{"v", std::nullopt});
    // The skin patch gets no map of its own: its model sits beside the name and properties.
    partial.value.skin_patch->model = SkinModel::Slim;
    EXPECT_EQ(hash_of(partial),
              h::map({{"name", h::str("n")},
                      {"properties",
                       h::list({h::map({{"name", h::str("textures")}, {"value", h::str("v")}})})},
                      {"model", h::str("slim")}}));
}

}  // namespace
}  // namespace calyra_inventory
