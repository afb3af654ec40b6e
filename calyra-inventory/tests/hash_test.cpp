#include "calyra-inventory/component_value.hpp"
#include "calyra-inventory/patch.hpp"

#include "calyra-inventory/tests/fixtures.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_inventory {
namespace {

using namespace test;
using K = DataComponentKind;

const HashContext& no_registries() {
    static const HashContext holder;
    return holder;
}

template <class R>
std::uint32_t hash_of(R record, const HashContext& ctx = no_registries()) {
    const ComponentValue v{std::move(record)};
    auto r = component_hash(v, v.kind(), ctx);
    EXPECT_TRUE(r);
    return r ? *r : 0;
}

std::uint32_t stack_hash(const ItemStack& s) {
    return *hash_fresh([&](ComponentHasher& h) { return hash_item_stack(h, no_registries(), s); });
}

const std::uint32_t kEmptyMap = h::map({});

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
    EXPECT_EQ(hash_of(components::CustomData{}), h::empty());
    EXPECT_EQ(hash_of(components::UseRemainder{}), 0u);
    EXPECT_EQ(hash_of(components::ItemModel{Identifier("stone")}), h::str("minecraft:stone"));
    EXPECT_EQ(hash_of(components::CustomName{plain_text("a")}), h::str("a"));

    components::CustomData ints;
    ints.nbt.emplace();
    ints.nbt->append("", nbt::NbtValue::of<nbt::TagKind::IntArray>({1, 2}));
    EXPECT_EQ(hash_of(ints), h::list({h::i32(1), h::i32(2)}));
}

TEST(Hash, TextsAreStringsOnlyWhenPlain) {
    using namespace calyra_chat;
    auto name = [](FormattedText t) { return hash_of(components::CustomName{std::move(t)}); };

    FormattedText with_sibling = plain_text("a");
    append_sibling(with_sibling, plain_text("b"));
    EXPECT_EQ(name(with_sibling),
              h::map({{"text", h::str("a")}, {"extra", h::list({h::str("b")})}}));

    FormattedText bold = plain_text("a");
    bold.style().bold = false;
    bold.style().color = TextColor{0xff0000, std::string("Red")};
    bold.style().hover_event = HoverEvent{hover::ShowItem{}};
    EXPECT_EQ(name(bold), h::map({{"text", h::str("a")},
                                  {"bold", h::boolean(false)},
                                  {"color", h::str("red")},
                                  {"hover_event", h::map({{"action", h::str("show_item")}})}}));

    FormattedText green = plain_text("g");
    green.style().color = TextColor{65280, std::nullopt};
    green.style().click_event = ClickEvent{click::Custom{"x:y", std::nullopt}};
    EXPECT_EQ(name(green), h::map({{"text", h::str("g")},
                                   {"color", h::str("#00FF00")},
                                   {"click_event", h::map({{"action", h::str("custom")},
                                                           {"id", h::str("x:y")},
                                                           {"payload", h::empty()}})}}));

    EXPECT_EQ(name(new_translatable_component("k", std::nullopt, {})),
              h::map({{"translate", h::str("k")}, {"with", h::list({})}}));
    EXPECT_EQ(name(new_translatable_component(
                  "k", std::string("f"), {PrimitiveOrComponent{std::int32_t{5}}, plain_text("t")})),
              h::map({{"translate", h::str("k")},
                      {"fallback", h::str("f")},
                      {"with", h::list({h::i32(5), h::str("t")})}}));
}

TEST(Hash, OmittedFieldsOfConsumable) {
    components::Consumable c;
    c.consume_seconds = 0.0f;
    c.animation = ItemUseAnimation::None;
    c.has_consume_particles = false;
    EXPECT_EQ(hash_of(c), kEmptyMap);

    struct Case {
        void (*change)(components::Consumable&);
        std::vector<std::pair<std::string_view, std::uint32_t>> fields;
    };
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
        components::Consumable changed = c;
        tc.change(changed);
        EXPECT_EQ(hash_of(changed), h::map(tc.fields));
    }
}

TEST(Hash, RecordsWithFixedKeys) {
    components::PiercingWeapon piercing;
    EXPECT_EQ(hash_of(piercing), h::map({{"deals_knockback", h::boolean(false)},
                                         {"dismounts", h::boolean(false)},
                                         {"sound", h::empty()},
                                         {"hit_sound", h::empty()}}));

    components::KineticWeapon kinetic;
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
    blocks.item_damage.factor = 2.0f;
    EXPECT_EQ(
        hash_of(blocks),
        h::map({{"item_damage",
                 h::map({{"threshold", h::f32(1)}, {"base", h::f32(0)}, {"factor", h::f32(2)}})}}));

    components::Equippable e;
    e.swappable = true;
    EXPECT_EQ(hash_of(e), h::map({{"slot", h::str("head")}}));
    e.dispensable = false;
    EXPECT_EQ(hash_of(e), h::map({{"slot", h::str("head")}, {"dispensable", h::boolean(false)}}));

    components::SwingAnimation swing;
    swing.kind_ = SwingType::Stab;
    swing.duration = 4;
    EXPECT_EQ(hash_of(swing), h::map({{"type", h::str("stab")}, {"duration", h::i32(4)}}));
}

TEST(Hash, ToolRulesAreOneRuleOrAList) {
    const ToolRule stone{HolderSet<registries::BlockKind>::direct({registries::BlockKind::Stone}),
                         2.0f, std::nullopt};
    const std::uint32_t rule =
        h::map({{"blocks", h::str("minecraft:stone")}, {"speed", h::f32(2.0f)}});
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

    components::CanBreak can_break;
    EXPECT_EQ(hash_of(can_break), h::list({}));
    can_break.predicate.predicates = {BlockPredicate{}};
    EXPECT_EQ(hash_of(can_break), kEmptyMap);
    can_break.predicate.predicates.push_back(BlockPredicate{});
    EXPECT_EQ(hash_of(can_break), h::list({kEmptyMap, kEmptyMap}));
}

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
    fields.back().second = h::map({{"text", h::str("t")}});
    EXPECT_EQ(hash_of(components::AttributeModifiers{{entry}}), h::list({h::map(fields)}));
}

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
    wrapped.data.append("", nbt::NbtValue::of<nbt::TagKind::Compound>(int_entry("a", 1)));
    EXPECT_EQ(hash_of(wrapped), expected);

    components::EntityData empty;
    EXPECT_EQ(hash_of(empty), h::map({{"id", h::str("minecraft:acacia_boat")}}));

    // A lone unnamed value that is not a compound cannot be flattened: the
    // hash fails, the reason goes to the log and nothing stops.
    components::EntityData text;
    text.data.append("", nbt::to_mutf8_owned("x"));
    const ComponentValue v{text};
    platform::log::ScopedCapture cap;
    EXPECT_FALSE(component_hash(v, K::EntityData, no_registries()));
    EXPECT_TRUE(cap.contains(platform::log::Level::Warn, "calyra_inventory::components",
                             "can only flatten structs and maps (got a string)"));
    components::BlockEntityData block;
    block.data.append("", nbt::NbtValue::of<nbt::TagKind::List>(nbt::NbtList{}));
    EXPECT_FALSE(component_hash(ComponentValue{block}, K::BlockEntityData, no_registries()));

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
    EXPECT_EQ(hash_of(components::BannerPatterns{{BannerPatternLayer{0, 14}}}),
              h::list({h::map({{"pattern", h::i32(0)}, {"color", h::i32(14)}})}));

    const ItemStack stone(registries::Item::Stone, 2);
    const std::uint32_t stone_hash =
        h::map({{"id", h::str("minecraft:stone")}, {"count", h::i32(2)}});
    EXPECT_EQ(stack_hash(stone), stone_hash);
    EXPECT_EQ(stack_hash(ItemStack()), 0u);
    EXPECT_EQ(hash_of(components::BundleContents{{stone, ItemStack()}}), h::list({stone_hash, 0}));

    components::Lore ab{{plain_text("a"), plain_text("b")}};
    components::Lore ba{{plain_text("b"), plain_text("a")}};
    EXPECT_NE(hash_of(ab), hash_of(ba));
}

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
    m.assets.override_armor_assets = {{Identifier("minecraft:iron"), AssetInfo{"t"}}};
    m.description = plain_text("d");
    EXPECT_EQ(hash_of(components::ProvidesTrimMaterial{TrimMaterialHolder{m}}),
              h::map({{"asset_name", h::str("s")},
                      {"override_armor_assets",
                       h::list({h::list({h::str("minecraft:iron"), h::str("t")})})},
                      {"description", h::str("d")}}));
}

TEST(Hash, ReferencesResolveThroughTheRegistries) {
    HashContext holder;
    std::vector<calyra_core::RegistryDataEntry> entries;
    entries.emplace_back(Identifier("in_fire"), nbt::NbtCompound{});
    entries.emplace_back(Identifier("custom:lava"), nbt::NbtCompound{});
    calyra_core::registry_holder_append(holder, Identifier("minecraft:damage_type"),
                                        std::move(entries));

    EXPECT_EQ(hash_of(components::DamageType{0}, holder), h::str("minecraft:in_fire"));
    EXPECT_EQ(hash_of(components::DamageType{1}, holder), h::str("custom:lava"));
    EXPECT_EQ(hash_of(components::DamageType{2}, holder), h::str(""));
    EXPECT_EQ(hash_of(components::WolfVariant{0}, holder), h::str(""));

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
    one.key = HolderSet<std::uint32_t>::direct({0});
    EXPECT_EQ(hash_of(one), h::str(""));
    components::ProvidesBannerPatterns tag;
    tag.key = HolderSet<std::uint32_t>::named(Identifier("patterns"));
    EXPECT_EQ(hash_of(tag), h::str("minecraft:patterns"));
}

TEST(Hash, Profiles) {
    components::Profile partial;
    EXPECT_EQ(hash_of(partial), kEmptyMap);
    auto& p = std::get<PartialProfile>(*partial.value.unpack);
    p.name = "n";
    p.properties.insert_or_assign("textures", ProfilePropertyValue{"v", std::nullopt});
    partial.value.skin_patch->model = SkinModel::Slim;
    EXPECT_EQ(hash_of(partial),
              h::map({{"name", h::str("n")},
                      {"properties",
                       h::list({h::map({{"name", h::str("textures")}, {"value", h::str("v")}})})},
                      {"model", h::str("slim")}}));
}

}  // namespace
}  // namespace calyra_inventory
