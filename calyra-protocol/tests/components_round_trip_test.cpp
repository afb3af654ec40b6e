// One value of each of the 111 data-component kinds: written alone and in one
// stack in both stack forms the client sends (the plain one and the creative
// slot's length-prefixed one), read back by the item reader, equal, and
// described with every kind's name in entry order.
//
// The samples hold no default where a kind has fields: numbers of several
// VarInt bytes and negative ones, distinct floats, options both present and
// absent, holders by reference and inline, so a field written in the wrong
// order or width shows.

#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/patch.hpp"
#include "calyra-protocol/serverbound/forms.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <utility>

namespace calyra_protocol {
namespace {

using namespace calyra_inventory;
using namespace calyra_inventory::components;
using registries::BlockKind;
using registries::EntityKind;
using registries::Identifier;
using registries::Item;
using registries::MobEffect;
using registries::SoundEvent;

nbt::NbtCompound compound(std::string_view name, std::int32_t n) {
    nbt::NbtCompound inner;
    inner.append("deep", nbt::NbtValue::of<nbt::TagKind::Long>(-5'000'000'000));
    nbt::NbtCompound c;
    c.append(name, nbt::NbtValue::of<nbt::TagKind::Int>(n));
    c.append("metin", nbt::to_mutf8_owned("çığ"));
    c.append("inner", nbt::NbtValue::of<nbt::TagKind::Compound>(std::move(inner)));
    return c;
}

FormattedText styled(std::string text) {
    FormattedText t = plain_text(std::move(text));
    t.style().bold = true;
    t.style().insertion = "ek";
    append_sibling(t, plain_text(" ve"));
    return t;
}

// A plain unstyled text argument reads back as a string argument, so the
// text argument here carries a style.
FormattedText translated(std::string key) {
    calyra_chat::TranslatableComponent t;
    t.key = std::move(key);
    t.fallback = "yedek";
    t.args = {calyra_chat::PrimitiveOrComponent{std::int32_t{-7}},
              calyra_chat::PrimitiveOrComponent{std::string("dize")},
              calyra_chat::PrimitiveOrComponent{styled("arg")}};
    return FormattedText(std::move(t));
}

ItemStack stack(Item kind, std::int32_t count) {
    ItemStackData data;
    data.kind = kind;
    data.count = count;
    data.patch_mut().set(Damage{300});
    data.patch_mut().remove(DataComponentKind::Glider);
    return ItemStack(std::move(data));
}

SoundEventHolder custom_sound(std::string_view id, std::optional<float> range) {
    return SoundEventHolder{CustomSound{Identifier(id), range}};
}

// The samples are built in place rather than assigned field by field, so
// that this file compiles no assignment of their field types.
MobEffectDetails details(std::int32_t amplifier, std::int32_t duration) {
    return MobEffectDetails{
        .amplifier = amplifier,
        .duration = duration,
        .ambient = true,
        .show_particles = false,
        .show_icon = true,
        .hidden_effect = calyra_core::Box<MobEffectDetails>(MobEffectDetails{
            .amplifier = 2, .duration = 160, .show_icon = false, .hidden_effect = std::nullopt}),
    };
}

std::vector<ConsumeEffect> consume_effects() {
    return {
        ConsumeEffect{
            ApplyEffects{{MobEffectInstance{MobEffect::Regeneration, details(1, 400)}}, 0.5f}},
        ConsumeEffect{RemoveEffects{HolderSet<MobEffect>::direct({MobEffect::Poison})}},
        ConsumeEffect{ClearAllEffects{}},
        ConsumeEffect{TeleportRandomly{8.5f}},
        ConsumeEffect{PlaySound{SoundEvent::EntityPlayerHurt}},
    };
}

AttributeModifiersEntry modifier(registries::Attribute kind, std::string_view id, double amount,
                                 ModifierOperation op, SlotGroup slot, ModifierDisplay display) {
    return AttributeModifiersEntry{kind, AttributeModifier{Identifier(id), amount, op}, slot,
                                   std::move(display)};
}

// Every field of a record set away from its default.
Equippable equippable() {
    return Equippable{
        .slot = EquipmentSlot::Chest,
        .equip_sound = SoundEvent::ItemArmorEquipDiamond,
        .asset_id = Identifier("quenk:zirh"),
        .camera_overlay = Identifier("minecraft:misc/pumpkinblur"),
        .allowed_entities = HolderSet<EntityKind>::direct({EntityKind::Zombie, EntityKind::Player}),
        .dispensable = false,
        .swappable = true,
        .damage_on_hurt = false,
        .equip_on_interact = true,
        .can_be_sheared = true,
        .shearing_sound = SoundEvent::ItemTridentHit,
    };
}

BlocksAttacks blocks_attacks() {
    return BlocksAttacks{
        .block_delay_seconds = 0.25f,
        .disable_cooldown_scale = 2.5f,
        .damage_reductions = {DamageReduction{45.0f, DamageKindSet::direct({1, 200}), 1.5f, 0.75f},
                              DamageReduction{120.0f, std::nullopt, -1.0f, 3.0f}},
        .item_damage = ItemDamageFunction{3.0f, 1.25f, 2.0f},
        .bypassed_by = DamageKindSet::named(Identifier("minecraft:bypasses_shield")),
        .block_sound = SoundEventHolder{SoundEvent::ItemTridentHit},
        .disabled_sound = custom_sound("quenk:kirildi", 24.0f),
    };
}

KineticWeapon kinetic_weapon() {
    return KineticWeapon{
        .contact_cooldown_ticks = 10,
        .delay_ticks = 300,
        .dismount_conditions = KineticWeaponCondition{20, 1.5f, 0.5f},
        .knockback_conditions = std::nullopt,
        .damage_conditions = KineticWeaponCondition{-1, 0.25f, 4.0f},
        .forward_movement = 0.375f,
        .damage_multiplier = 1.25f,
        .sound = SoundEventHolder{SoundEvent::EntityPlayerHurt},
        .hit_sound = std::nullopt,
    };
}

PotionContents potion_contents() {
    return PotionContents{
        .potion = registries::Potion::Swiftness,
        .custom_color = 0x00ff0000,
        .custom_effects = {MobEffectInstance{MobEffect::Strength, details(3, 1200)}},
        .custom_name = "hız",
    };
}

WrittenBookContent written_book() {
    return WrittenBookContent{
        .title = {"Kitap", "Kitap*"},
        .author = "Oyuncu_1",
        .generation = 2,
        .pages = {{styled("bir"), plain_text("b*r")}, {translated("book.page"), std::nullopt}},
        .resolved = true,
    };
}

Profile profile() {
    auto properties = std::make_shared<GameProfileProperties>();
    properties->insert_or_assign("textures", ProfilePropertyValue{"dmFsdWU=", "c2lnbg=="});
    GameProfile full;
    full.uuid = calyra_buf::Uuid::from_halves(0x0123456789abcdefull, 0xfedcba9876543210ull);
    full.name = "Oyuncu_1";
    full.properties = std::move(properties);
    PlayerSkinPatch skin;
    skin.body = calyra_core::ResourceTexture{Identifier("quenk:deri")};
    skin.elytra = calyra_core::ResourceTexture{Identifier("quenk:kanat")};
    skin.model = SkinModel::Slim;
    return Profile{ResolvableProfile(std::move(full), std::move(skin))};
}

FireworkExplosion firework_explosion() {
    return FireworkExplosion{{
        .shape = FireworkShape::Creeper,
        .colors = {0x112233, -1},
        .fade_colors = {0x445566},
        .has_trail = true,
    }};
}

// The table: one sample per kind, in kind-id order.
std::vector<ComponentValue> samples() {
    BlockPredicate exact;
    exact.blocks = HolderSet<BlockKind>::direct({BlockKind::Stone, BlockKind::Chest});
    exact.properties = {{"facing", ValueMatcher{ValueMatcher::Exact{"north"}}},
                        {"age", ValueMatcher{ValueMatcher::Range{"1", std::nullopt}}},
                        {"power", ValueMatcher{ValueMatcher::Range{std::nullopt, "15"}}}};
    exact.nbt = compound("a", 1);
    BlockPredicate tagged;
    tagged.blocks = HolderSet<BlockKind>::named(Identifier("minecraft:logs"));

    std::vector<ComponentValue> v;
    v.push_back(ComponentValue(CustomData{compound("custom", 42)}));
    v.push_back(ComponentValue(MaxStackSize{99}));
    v.push_back(ComponentValue(MaxDamage{1561}));
    v.push_back(ComponentValue(Damage{-2}));
    v.push_back(ComponentValue(Unbreakable{}));
    v.push_back(ComponentValue(UseEffects{true, false, 0.75f}));
    v.push_back(ComponentValue(CustomName{styled("Tüfek")}));
    v.push_back(ComponentValue(MinimumAttackCharge{0.9f}));
    v.push_back(ComponentValue(DamageType{200}));
    v.push_back(ComponentValue(ItemName{translated("item.quenk.rifle")}));
    v.push_back(ComponentValue(ItemModel{Identifier("quenk:weapons/rifle")}));
    v.push_back(ComponentValue(Lore{{plain_text("ilk"), styled("ikinci")}}));
    v.push_back(ComponentValue(components::Rarity{calyra_inventory::Rarity::Epic}));
    v.push_back(ComponentValue(Enchantments{EnchantmentLevels::from_pairs({{200, 255}, {3, -1}})}));
    v.push_back(ComponentValue(CanPlaceOn{AdventureModePredicate{{exact}}}));
    v.push_back(ComponentValue(CanBreak{AdventureModePredicate{{tagged, BlockPredicate{}}}}));
    v.push_back(ComponentValue(AttributeModifiers{
        {modifier(registries::Attribute::Armor, "quenk:zirh", 2.5,
                  ModifierOperation::AddMultipliedTotal, SlotGroup::Chest,
                  ModifierDisplay{ModifierDisplay::Hidden{}}),
         modifier(registries::Attribute::MovementSpeed, "quenk:hiz", -0.125,
                  ModifierOperation::AddMultipliedBase, SlotGroup::Mainhand,
                  ModifierDisplay{ModifierDisplay::Override{plain_text("yavaş")}})}}));
    v.push_back(ComponentValue(
        CustomModelData{{1.5f, -2.0f}, {true, false, true}, {"a", "ğ"}, {0x00ff00ff, -1}}));
    v.push_back(
        ComponentValue(TooltipDisplay{true,
                                      {DataComponentKind::Lore, DataComponentKind::Enchantments,
                                       DataComponentKind::ShulkerColor}}));
    v.push_back(ComponentValue(RepairCost{1000}));
    v.push_back(ComponentValue(CreativeSlotLock{}));
    v.push_back(ComponentValue(EnchantmentGlintOverride{true}));
    v.push_back(ComponentValue(IntangibleProjectile{}));
    v.push_back(ComponentValue(Food{8, 12.8f, true}));
    v.push_back(
        ComponentValue(Consumable{2.5f, ItemUseAnimation::Drink, custom_sound("quenk:icmek", 16.0f),
                                  false, consume_effects()}));
    v.push_back(ComponentValue(UseRemainder{stack(Item::Arrow, 5)}));
    v.push_back(ComponentValue(UseCooldown{1.25f, Identifier("quenk:rifle")}));
    v.push_back(ComponentValue(DamageResistant{DamageKindSet::direct({3, 150})}));
    v.push_back(ComponentValue(Tool{
        {ToolRule{HolderSet<BlockKind>::direct({BlockKind::Stone, BlockKind::Chest}), 8.0f, true},
         ToolRule{HolderSet<BlockKind>::named(Identifier("minecraft:mineable/pickaxe")),
                  std::nullopt, false}},
        2.0f,
        300,
        false}));
    v.push_back(ComponentValue(Weapon{200, 5.0f}));
    v.push_back(ComponentValue(AttackRange{0.5f, 4.5f, 0.25f, 6.0f, 0.125f, 1.5f}));
    v.push_back(ComponentValue(Enchantable{150}));
    v.push_back(ComponentValue(equippable()));
    v.push_back(
        ComponentValue(Repairable{HolderSet<Item>::direct({Item::Diamond, Item::DiamondSword})}));
    v.push_back(ComponentValue(Glider{}));
    v.push_back(ComponentValue(TooltipStyle{Identifier("quenk:ipucu")}));
    v.push_back(ComponentValue(DeathProtection{consume_effects()}));
    v.push_back(ComponentValue(blocks_attacks()));
    v.push_back(
        ComponentValue(PiercingWeapon{true, false, std::nullopt, custom_sound("quenk:vurus", {})}));
    v.push_back(ComponentValue(kinetic_weapon()));
    v.push_back(ComponentValue(SwingAnimation{SwingType::Stab, 12}));
    v.push_back(ComponentValue(AdditionalTradeCost{-3}));
    v.push_back(
        ComponentValue(StoredEnchantments{EnchantmentLevels::from_pairs({{7, 2}, {130, 5}})}));
    v.push_back(ComponentValue(Dye{DyeColor::Purple}));
    v.push_back(ComponentValue(DyedColor{0x3366cc}));
    v.push_back(ComponentValue(MapColor{-16777216}));
    v.push_back(ComponentValue(MapId{4242}));
    v.push_back(ComponentValue(MapDecorations{compound("decoration", 3)}));
    v.push_back(
        ComponentValue(components::MapPostProcessing{calyra_inventory::MapPostProcessing::Scale}));
    v.push_back(ComponentValue(ChargedProjectiles{{stack(Item::Arrow, 1), stack(Item::Stone, 3)}}));
    v.push_back(
        ComponentValue(BundleContents{{stack(Item::Diamond, 12), stack(Item::Chest, 200)}}));
    v.push_back(ComponentValue(potion_contents()));
    v.push_back(ComponentValue(PotionDurationScale{0.25f}));
    v.push_back(ComponentValue(SuspiciousStewEffects{
        {SuspiciousStewEffect{MobEffect::Regeneration, 160}, {MobEffect::Slowness, 400}}}));
    v.push_back(
        ComponentValue(WritableBookContent{{{"sayfa", "s*yfa"}, {"ikinci", std::nullopt}}}));
    v.push_back(ComponentValue(written_book()));
    v.push_back(ComponentValue(Trim{3, 200}));
    v.push_back(ComponentValue(DebugStickState{compound("minecraft:oak_stairs", 1)}));
    v.push_back(ComponentValue(EntityData{EntityKind::Zombie, compound("Health", 20)}));
    v.push_back(ComponentValue(BucketEntityData{compound("BucketVariantTag", 7)}));
    v.push_back(
        ComponentValue(BlockEntityData{registries::BlockEntityKind::Barrel, compound("Lock", 1)}));
    v.push_back(ComponentValue(Instrument{InstrumentHolder{InstrumentData{
        SoundEventHolder{SoundEvent::BlockNoteBlockHarp}, 7.0f, 256.0f, plain_text("boru")}}}));
    v.push_back(ComponentValue(ProvidesTrimMaterial{TrimMaterialHolder{DirectTrimMaterial{
        MaterialAssetGroup{AssetInfo{"iron"}, {{Identifier("minecraft:iron"), {"iron_darker"}}}},
        translated("trim_material.iron")}}}));
    v.push_back(ComponentValue(OminousBottleAmplifier{4}));
    v.push_back(ComponentValue(JukeboxPlayable{JukeboxSongHolder{std::uint32_t{17}}}));
    v.push_back(ComponentValue(ProvidesBannerPatterns{
        HolderSet<std::uint32_t>::named(Identifier("minecraft:pattern_item/globe"))}));
    v.push_back(
        ComponentValue(Recipes{{Identifier("minecraft:stick"), Identifier("quenk:mermi")}}));
    v.push_back(ComponentValue(LodestoneTracker{
        calyra_core::GlobalPos{Identifier("minecraft:the_nether"), {1, -60, 300000}}, false}));
    v.push_back(ComponentValue(firework_explosion()));
    v.push_back(ComponentValue(
        Fireworks{3,
                  {FireworkExplosionData{FireworkShape::Star, {0xff}, {}, false, true},
                   FireworkExplosionData{FireworkShape::Burst, {}, {0x10, 0x20}, true, false}}}));
    v.push_back(ComponentValue(profile()));
    v.push_back(ComponentValue(NoteBlockSound{Identifier("minecraft:block.note_block.harp")}));
    v.push_back(
        ComponentValue(BannerPatterns{{BannerPatternLayer{5, 14}, BannerPatternLayer{130, -2}}}));
    v.push_back(ComponentValue(BaseColor{DyeColor::Red}));
    v.push_back(
        ComponentValue(PotDecorations{{Item::Diamond, Item::Stone, Item::Chest, Item::Arrow}}));
    v.push_back(
        ComponentValue(Container{{stack(Item::Chest, 1), ItemStack(), stack(Item::Diamond, 64)}}));
    v.push_back(
        ComponentValue(BlockState{StringMap::from_pairs({{"facing", "east"}, {"open", "true"}})}));
    v.push_back(ComponentValue(Bees{{BeehiveOccupant{compound("HasNectar", 1), 1200, 600},
                                     BeehiveOccupant{nbt::NbtCompound{}, -1, 300}}}));
    v.push_back(ComponentValue(SulfurCubeContent{stack(Item::Stone, 2)}));
    v.push_back(ComponentValue(Lock{"anahtar"}));
    v.push_back(ComponentValue(ContainerLoot{compound("LootTable", 9)}));
    v.push_back(ComponentValue(BreakSound{custom_sound("quenk:kirilma", 2.5f)}));
    v.push_back(ComponentValue(VillagerVariant{registries::VillagerKind::Swamp}));
    v.push_back(ComponentValue(WolfVariant{7}));
    v.push_back(ComponentValue(WolfSoundVariant{300}));
    v.push_back(ComponentValue(WolfCollar{DyeColor::Lime}));
    v.push_back(ComponentValue(components::FoxVariant{calyra_inventory::FoxVariant::Snow}));
    v.push_back(ComponentValue(components::SalmonSize{calyra_inventory::SalmonSize::Large}));
    v.push_back(ComponentValue(components::ParrotVariant{calyra_inventory::ParrotVariant::Gray}));
    v.push_back(ComponentValue(
        components::TropicalFishPattern{calyra_inventory::TropicalFishPattern::Clayfish}));
    v.push_back(ComponentValue(TropicalFishBaseColor{DyeColor::Cyan}));
    v.push_back(ComponentValue(TropicalFishPatternColor{DyeColor::Black}));
    v.push_back(
        ComponentValue(components::MooshroomVariant{calyra_inventory::MooshroomVariant::Brown}));
    v.push_back(ComponentValue(components::RabbitVariant{calyra_inventory::RabbitVariant::Evil}));
    v.push_back(ComponentValue(PigVariant{2}));
    v.push_back(ComponentValue(PigSoundVariant{129}));
    v.push_back(ComponentValue(CowVariant{2}));
    v.push_back(ComponentValue(CowSoundVariant{1}));
    v.push_back(ComponentValue(ChickenVariant{2}));
    v.push_back(ComponentValue(ChickenSoundVariant{1}));
    v.push_back(ComponentValue(ZombieNautilusVariant{1}));
    v.push_back(ComponentValue(FrogVariant{2}));
    v.push_back(
        ComponentValue(components::HorseVariant{calyra_inventory::HorseVariant::DarkBrown}));
    v.push_back(ComponentValue(PaintingVariant{PaintingVariantHolder{
        PaintingVariantData{4, 2, Identifier("quenk:tablo"), plain_text("Tablo"), std::nullopt}}}));
    v.push_back(ComponentValue(components::LlamaVariant{calyra_inventory::LlamaVariant::Gray}));
    v.push_back(ComponentValue(components::AxolotlVariant{calyra_inventory::AxolotlVariant::Blue}));
    v.push_back(ComponentValue(CatVariant{10}));
    v.push_back(ComponentValue(CatSoundVariant{1}));
    v.push_back(ComponentValue(CatCollar{DyeColor::Orange}));
    v.push_back(ComponentValue(SheepColor{DyeColor::Pink}));
    v.push_back(ComponentValue(ShulkerColor{DyeColor::Magenta}));
    return v;
}

bool has_no_value(DataComponentKind kind) {
    return kind == DataComponentKind::Unbreakable || kind == DataComponentKind::CreativeSlotLock ||
           kind == DataComponentKind::IntangibleProjectile || kind == DataComponentKind::Glider;
}

ItemStack stack_with_every_kind() {
    ItemStackData data;
    data.kind = Item::Stone;
    data.count = 3;
    for (auto& sample : samples()) data.patch_mut().set(std::move(sample));
    return ItemStack(std::move(data));
}

TEST(ComponentRoundTrip, TheTableHasOneNonDefaultSamplePerKindInOrder) {
    const auto table = samples();
    ASSERT_EQ(table.size(), kComponentKindCount);
    for (std::size_t id = 0; id < table.size(); ++id) {
        const auto kind = static_cast<DataComponentKind>(id);
        SCOPED_TRACE(registries::registry_value_name(kind));
        ASSERT_EQ(table[id].kind(), kind);
        const ComponentValue plain = default_component_value(kind);
        ASSERT_EQ(plain.kind(), kind);
        if (!has_no_value(kind)) {
            EXPECT_FALSE(data_component_value_eq(table[id], plain, kind));
        }
    }
}

TEST(ComponentRoundTrip, EachSampleReadsBackAlone) {
    for (const auto& sample : samples()) {
        const DataComponentKind kind = sample.kind();
        SCOPED_TRACE(registries::registry_value_name(kind));
        calyra_buf::WriteBuf buf;
        ASSERT_TRUE(write_data_component_value(kind, sample, buf));
        EXPECT_EQ(buf.empty(), has_no_value(kind));
        calyra_buf::Cursor c{std::span<const std::uint8_t>(buf)};
        auto back = read_data_component_value(kind, c);
        ASSERT_TRUE(back) << back.error().display();
        EXPECT_TRUE(c.at_end()) << c.remaining() << " bytes left";
        EXPECT_TRUE(data_component_value_eq(*back, sample, kind))
            << describe_to_string([&](Describer& d) { describe_component_value(d, *back, kind); },
                                  false)
            << "\nwritten as\n"
            << describe_to_string([&](Describer& d) { describe_component_value(d, sample, kind); },
                                  false);
    }
}

TEST(ComponentRoundTrip, EveryKindInOneStack) {
    const ItemStack stack = stack_with_every_kind();
    ASSERT_EQ(stack.data().patch().entries().size(), kComponentKindCount);

    calyra_buf::WriteBuf plain;
    ASSERT_TRUE(write_item_stack(stack, plain));
    calyra_buf::Cursor c{std::span<const std::uint8_t>(plain)};
    auto back = read_item_stack(c);
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_TRUE(c.at_end());
    EXPECT_EQ(*back, stack);

    // The creative slot's form carries each value behind its byte length.
    calyra_buf::WriteBuf untrusted;
    ASSERT_TRUE(serverbound::form::UntrustedStack::write(stack, untrusted));
    calyra_buf::Cursor uc{std::span<const std::uint8_t>(untrusted)};
    auto untrusted_back = serverbound::form::UntrustedStack::read(uc);
    ASSERT_TRUE(untrusted_back) << untrusted_back.error().display();
    EXPECT_TRUE(uc.at_end());
    EXPECT_EQ(*untrusted_back, stack);
    EXPECT_GT(untrusted.size(), plain.size());
}

TEST(ComponentRoundTrip, DescriptionNamesEveryKindInOrder) {
    std::string kinds;
    for (std::uint32_t id = 0; id < kComponentKindCount; ++id)
        kinds += fmt::format("{}{}", id ? ", " : "",
                             registries::registry_value_name(static_cast<DataComponentKind>(id)));
    const std::string text = calyra_core::description(stack_with_every_kind());
    EXPECT_EQ(text, fmt::format("Present(ItemStackData {{ kind: Stone, count: 3, "
                                "component_patch: {{{}}} }})",
                                kinds));
    EXPECT_TRUE(text.find("CustomData, MaxStackSize, MaxDamage") != std::string::npos);
    EXPECT_TRUE(text.find("CatCollar, SheepColor, ShulkerColor}") != std::string::npos);
}

}  // namespace
}  // namespace calyra_protocol
