/*
 * Declares the item component records built from numbers, identifiers, enumerations and NBT
 * compounds. Many kinds with a single member are one macro line that names the kind, the form that
 * codes the value and the member; the larger ones are written out with a static fields(). That
 * method passes a visitor the form, the name and the member, with an optional rule, and the
 * visitor decides what is done with them. The small records declared ahead of the components
 * namespace serve as list elements through form::Rec. The order of the calls and the name strings
 * are part of what a visitor sees, so a change to them reaches beyond the struct.
 */
#pragma once
// The records of the kinds whose values are numbers, names, identifiers,
// enumerations, NBT compounds and the small records built from them.

#include "calyra-inventory/components/kind_record.hpp"
#include "calyra-inventory/components/server_registry.hpp"
#include "calyra-inventory/components/shared.hpp"

#include "registries/generated/block_entity_kinds.hpp"
#include "registries/generated/data_component_kinds.hpp"
#include "registries/generated/entity_kinds.hpp"
#include "registries/generated/items.hpp"
#include "registries/generated/mob_effects.hpp"

#include <optional>
#include <string>
#include <vector>

namespace calyra_inventory {

struct SuspiciousStewEffect {
    static constexpr std::string_view record_name = "SuspiciousStewEffect";
    registries::MobEffect effect = registries::MobEffect::Speed;
    std::int32_t duration = 0;

    static void fields(auto& self, auto& v) {
        // The member is named effect, but the rule gives "id" as its key, so the two strings are
        // not interchangeable.
        v(form::Reg<registries::MobEffect>{}, "effect", self.effect, rule::Key{"id"});
        // The omitted value 0 is also the member's initial value; the two belong together and
        // should change together.
        v(form::VarInt{}, "duration", self.duration, rule::omit_eq(0));
    }
    friend bool operator==(const SuspiciousStewEffect&, const SuspiciousStewEffect&) = default;
};

struct BannerPatternLayer {
    static constexpr std::string_view record_name = "BannerPatternLayer";
    // The pattern's index in the registry the server sent.
    std::uint32_t pattern = 0;
    // The colour's number as sent; it is not taken as a dye colour.
    std::int32_t color = 0;

    // Neither member has a rule, so index 0 and colour 0 are passed on like other numbers and not
    // left out as defaults.
    static void fields(auto& self, auto& v) {
        v(form::VarIntU32{}, "pattern", self.pattern);
        v(form::VarInt{}, "color", self.color);
    }
    friend bool operator==(const BannerPatternLayer&, const BannerPatternLayer&) = default;
};

struct BeehiveOccupant {
    static constexpr std::string_view record_name = "BeehiveOccupant";
    nbt::NbtCompound entity_data;
    std::int32_t ticks_in_hive = 0;
    std::int32_t min_ticks_in_hive = 0;

    static void fields(auto& self, auto& v) {
        // The predicate looks only at the top level: a compound with no entries meets it, while
        // one whose single entry is itself an empty compound does not and is kept.
        v(form::Compound{}, "entity_data", self.entity_data,
          rule::OmitIf{[](const nbt::NbtCompound& c) { return c.values.empty(); }});
        // Unlike entity_data, the two tick counts have no omit rule, so a count of 0 stays in the
        // record.
        v(form::VarInt{}, "ticks_in_hive", self.ticks_in_hive);
        v(form::VarInt{}, "min_ticks_in_hive", self.min_ticks_in_hive);
    }
    friend bool operator==(const BeehiveOccupant&, const BeehiveOccupant&) = default;
};

// Kept apart from the component kind because it has two uses: it is the base of
// components::FireworkExplosion and the element type of Fireworks::explosions. A field added here
// therefore changes both kinds.
struct FireworkExplosionData {
    static constexpr std::string_view record_name = "FireworkExplosion";
    FireworkShape shape = FireworkShape::SmallBall;
    std::vector<std::int32_t> colors;
    std::vector<std::int32_t> fade_colors;
    bool has_trail = false;
    bool has_twinkle = false;

    static void fields(auto& self, auto& v) {
        // form::Enum reads an unknown number as the first shape, so writing the record again sends
        // 0 and not the number that came in.
        v(form::Enum<FireworkShape>{}, "shape", self.shape);
        // Colours are coded as I32 and not as VarInt, and the two lists are omitted independently
        // when empty.
        v(form::List<form::I32>{}, "colors", self.colors, rule::omit_empty);
        v(form::List<form::I32>{}, "fade_colors", self.fade_colors, rule::omit_empty);
        v(form::Bool{}, "has_trail", self.has_trail, rule::only_true);
        v(form::Bool{}, "has_twinkle", self.has_twinkle, rule::only_true);
    }
    friend bool operator==(const FireworkExplosionData&, const FireworkExplosionData&) = default;
};

namespace components {

// The value is optional, so no document and a compound without entries are two different values.
// They compare unequal, and the first is written as the single byte 0 while the second is written
// as a compound.
QUENK_LEAF(CustomData, form::OptionalDocument, nbt);

QUENK_LEAF(MaxStackSize, form::VarInt, count);

QUENK_LEAF(MaxDamage, form::VarInt, amount);

QUENK_LEAF(Damage, form::VarInt, amount);

// A unit kind names no form and no member: an item either has the component or has not, and there
// is no value to compare.
QUENK_UNIT(Unbreakable);

struct UseEffects {
    QUENK_KIND(UseEffects, true)
    bool can_sprint = false;
    bool interact_vibrations = false;
    float speed_multiplier = 0;
    // None of the three fields has an omit rule, so false and 0 are passed on as ordinary values.
    static void fields(auto& self, auto& v) {
        v(form::Bool{}, "can_sprint", self.can_sprint);
        v(form::Bool{}, "interact_vibrations", self.interact_vibrations);
        v(form::F32{}, "speed_multiplier", self.speed_multiplier);
    }
    friend bool operator==(const UseEffects&, const UseEffects&) = default;
};

QUENK_LEAF(MinimumAttackCharge, form::F32, value);

// The server_registry qualifier is needed because the component has the same name as its registry
// tag; within this namespace the bare name would mean the component.
QUENK_LEAF(DamageType, form::ServerRef<server_registry::DamageType>, value);

QUENK_LEAF(ItemModel, form::Ident, resource_location);

// The leading :: reaches the enumeration of the same name in the outer namespace, which the
// component's own name hides here. The same holds for the other kinds below that spell out
// ::calyra_inventory.
QUENK_BARE_ENUM(Rarity, ::calyra_inventory::Rarity);

// Shares form::Levels with StoredEnchantments. The value is an OrderedMap, so an enchantment sent
// twice leaves one entry, and two maps with the same pairs in a different order are equal.
QUENK_LEAF(Enchantments, form::Levels, levels);

struct CustomModelData {
    QUENK_KIND(CustomModelData, true)
    std::vector<float> floats;
    // The standard library packs std::vector<bool>, so its elements are proxies and not bool
    // objects. Generic code that walks this list cannot bind a bool& to an element as it can with
    // the other three lists.
    std::vector<bool> flags;
    std::vector<std::string> strings;
    std::vector<std::int32_t> colors;
    // The four lists are independent and have a rule each: a value with only flags set leaves out
    // floats, strings and colors.
    static void fields(auto& self, auto& v) {
        v(form::List<form::F32>{}, "floats", self.floats, rule::omit_empty);
        v(form::List<form::Bool>{}, "flags", self.flags, rule::omit_empty);
        v(form::List<form::String>{}, "strings", self.strings, rule::omit_empty);
        v(form::List<form::I32>{}, "colors", self.colors, rule::omit_empty);
    }
    friend bool operator==(const CustomModelData&, const CustomModelData&) = default;
};

struct TooltipDisplay {
    QUENK_KIND(TooltipDisplay, true)
    bool hide_tooltip = false;
    std::vector<DataComponentKind> hidden_components;
    static void fields(auto& self, auto& v) {
        // rule::only_true is paired with a member that starts as false, so a default record has
        // neither this entry nor the empty list after it.
        v(form::Bool{}, "hide_tooltip", self.hide_tooltip, rule::only_true);
        v(form::List<form::Reg<DataComponentKind>>{}, "hidden_components", self.hidden_components,
          rule::omit_empty);
    }
    friend bool operator==(const TooltipDisplay&, const TooltipDisplay&) = default;
};

// Unsigned, unlike the VarInt of MaxDamage and Damage, so the member cannot hold a negative cost.
QUENK_LEAF(RepairCost, form::VarIntU32, cost);

QUENK_UNIT(CreativeSlotLock);

// Carries a Bool and is not a unit kind, because a present component with false means something
// other than no component at all.
QUENK_LEAF(EnchantmentGlintOverride, form::Bool, show_glint);

QUENK_UNIT(IntangibleProjectile);

struct Food {
    QUENK_KIND(Food, true)
    std::int32_t nutrition = 0;
    float saturation = 0;
    bool can_always_eat = false;
    static void fields(auto& self, auto& v) {
        v(form::VarInt{}, "nutrition", self.nutrition);
        v(form::F32{}, "saturation", self.saturation);
        v(form::Bool{}, "can_always_eat", self.can_always_eat, rule::only_true);
    }
    friend bool operator==(const Food&, const Food&) = default;
};

struct UseCooldown {
    QUENK_KIND(UseCooldown, true)
    float seconds = 0;
    std::optional<Identifier> cooldown_group;
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "seconds", self.seconds);
        // The optional keeps "no group" apart from any identifier, and rule::omit_absent leaves
        // the entry out in that case.
        v(form::Optional<form::Ident>{}, "cooldown_group", self.cooldown_group, rule::omit_absent);
    }
    friend bool operator==(const UseCooldown&, const UseCooldown&) = default;
};

struct Weapon {
    QUENK_KIND(Weapon, true)
    std::int32_t item_damage_per_attack = 1;
    float disable_blocking_for_seconds = 0;
    static void fields(auto& self, auto& v) {
        // The default here is 1 and not 0. A weapon with 1 has the entry omitted, while 0 differs
        // from the default and must stay visible.
        v(form::VarInt{}, "item_damage_per_attack", self.item_damage_per_attack, rule::omit_eq(1));
        v(form::F32{}, "disable_blocking_for_seconds", self.disable_blocking_for_seconds,
          rule::omit_eq(0.0f));
    }
    friend bool operator==(const Weapon&, const Weapon&) = default;
};

struct AttackRange {
    QUENK_KIND(AttackRange, true)
    float min_reach = 0;
    float max_reach = 0;
    float min_creative_reach = 0;
    float max_creative_reach = 0;
    float hitbox_margin = 0;
    float mob_factor = 0;
    // The six members share one type and one form, so swapping two of these lines would still
    // compile. Only the order and the name strings tell the values apart.
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "min_reach", self.min_reach);
        v(form::F32{}, "max_reach", self.max_reach);
        v(form::F32{}, "min_creative_reach", self.min_creative_reach);
        v(form::F32{}, "max_creative_reach", self.max_creative_reach);
        v(form::F32{}, "hitbox_margin", self.hitbox_margin);
        v(form::F32{}, "mob_factor", self.mob_factor);
    }
    // Floats are compared with ==, so a record that holds a NaN is unequal even to its own copy.
    // The other records here with float members behave the same way.
    friend bool operator==(const AttackRange&, const AttackRange&) = default;
};

struct Enchantable {
    QUENK_KIND(Enchantable, true)
    std::uint32_t value = 0;
    // Although there is one member, the kind is written out as a record, so the name "value" is
    // given to the visitor explicitly.
    static void fields(auto& self, auto& v) { v(form::VarIntU32{}, "value", self.value); }
    friend bool operator==(const Enchantable&, const Enchantable&) = default;
};

QUENK_UNIT(Glider);

QUENK_LEAF(TooltipStyle, form::Ident, resource_location);

struct SwingAnimation {
    QUENK_KIND(SwingAnimation, true)
    SwingType kind_ = SwingType::None;
    std::int32_t duration = 0;
    static void fields(auto& self, auto& v) {
        // Three names meet here: the member is kind_, the field is named "kind" and the rule sets
        // the key to "type".
        v(form::Enum<SwingType>{}, "kind", self.kind_, rule::Key{"type"});
        v(form::VarInt{}, "duration", self.duration);
    }
    friend bool operator==(const SwingAnimation&, const SwingAnimation&) = default;
};

QUENK_LEAF(AdditionalTradeCost, form::VarInt, cost);

QUENK_LEAF(StoredEnchantments, form::Levels, enchantments);

// Holds one of the enumeration's colours; an unknown number becomes the first one. DyedColor below
// differs in that it keeps a full 32-bit number as it came.
QUENK_LEAF(Dye, form::Enum<DyeColor>, color);

QUENK_LEAF(DyedColor, form::I32, rgb);

QUENK_LEAF(MapColor, form::I32, color);

QUENK_LEAF(MapId, form::VarInt, id);

// Uses form::Compound and not the optional document of CustomData, so a 0 byte in place of the
// compound is a read error here.
QUENK_LEAF(MapDecorations, form::Compound, decorations);

QUENK_BARE_ENUM(MapPostProcessing, ::calyra_inventory::MapPostProcessing);

QUENK_LEAF(PotionDurationScale, form::F32, value);

// The list is a vector, so order and repeats count when two values are compared, and the same
// effect may appear twice.
QUENK_LEAF(SuspiciousStewEffects, form::List<form::Rec<SuspiciousStewEffect>>, effects);

struct WritableBookContent {
    QUENK_KIND(WritableBookContent, true)
    std::vector<Filterable<std::string>> pages;
    static void fields(auto& self, auto& v) {
        // Pages are plain strings here, where WrittenBookContent holds text components; in both, a
        // page can have its own filtered form.
        v(form::List<form::FilterableOf<form::String>>{}, "pages", self.pages);
    }
    friend bool operator==(const WritableBookContent&, const WritableBookContent&) = default;
};

struct Trim {
    QUENK_KIND(Trim, true)
    std::uint32_t material = 0;
    std::uint32_t pattern = 0;
    // Both members are bare 32-bit indices, and only the tag given to form::ServerRef says which
    // registry an index belongs to. Material 3 and pattern 3 are entries of two unrelated
    // registries.
    static void fields(auto& self, auto& v) {
        v(form::ServerRef<server_registry::TrimMaterial>{}, "material", self.material);
        v(form::ServerRef<server_registry::TrimPattern>{}, "pattern", self.pattern);
    }
    friend bool operator==(const Trim&, const Trim&) = default;
};

QUENK_LEAF(DebugStickState, form::Compound, properties);

struct EntityData {
    QUENK_KIND(EntityData, true)
    registries::EntityKind kind_ = static_cast<registries::EntityKind>(0);
    nbt::NbtCompound data;
    static void fields(auto& self, auto& v) {
        v(form::Reg<registries::EntityKind>{}, "kind", self.kind_, rule::Key{"id"});
        // The entries of data join "id" on the same level when hashed: data {Health: 5} gives a
        // map with the keys id and Health, not a nested map under "data". The hash can fail where
        // reading succeeded, namely when data is a lone empty-named entry whose value is not a
        // compound.
        v(form::FlatCompound{}, "data", self.data, rule::flatten);
    }
    friend bool operator==(const EntityData&, const EntityData&) = default;
};

QUENK_LEAF(BucketEntityData, form::Compound, entity);

// The kind is a block-entity kind, read and hashed through that registry.
struct BlockEntityData {
    QUENK_KIND(BlockEntityData, true)
    registries::BlockEntityKind kind_ = static_cast<registries::BlockEntityKind>(0);
    nbt::NbtCompound data;
    static void fields(auto& self, auto& v) {
        v(form::Reg<registries::BlockEntityKind>{}, "kind", self.kind_, rule::Key{"id"});
        // Flattened as in EntityData: the compound's entries stand beside "id" in the hashed map.
        v(form::FlatCompound{}, "data", self.data, rule::flatten);
    }
    friend bool operator==(const BlockEntityData&, const BlockEntityData&) = default;
};

QUENK_LEAF(OminousBottleAmplifier, form::VarInt, amplifier);

QUENK_LEAF(Recipes, form::List<form::Ident>, recipes);

struct LodestoneTracker {
    QUENK_KIND(LodestoneTracker, true)
    std::optional<calyra_core::GlobalPos> target;
    // Starts as true, the value that rule::only_false leaves out. A default record with no target
    // thus has both entries omitted.
    bool tracked = true;
    static void fields(auto& self, auto& v) {
        v(form::Optional<form::GlobalPos>{}, "target", self.target, rule::omit_absent);
        v(form::Bool{}, "tracked", self.tracked, rule::only_false);
    }
    friend bool operator==(const LodestoneTracker&, const LodestoneTracker&) = default;
};

// Takes its members and fields() from the base; fields() is static and generic in self, so it
// accepts the derived type too. The defaulted comparison compares the base part, which is where
// the data is.
struct FireworkExplosion : FireworkExplosionData {
    QUENK_KIND(FireworkExplosion, true)
    friend bool operator==(const FireworkExplosion&, const FireworkExplosion&) = default;
};

struct Fireworks {
    QUENK_KIND(Fireworks, true)
    std::int32_t flight_duration = 0;
    std::vector<FireworkExplosionData> explosions;
    static void fields(auto& self, auto& v) {
        v(form::VarInt{}, "flight_duration", self.flight_duration, rule::omit_eq(0));
        // The list form sets a bound of 256 explosions, and each element is coded by the same
        // fields() as the single-explosion component.
        v(form::ListMax<form::Rec<FireworkExplosionData>, 256>{}, "explosions", self.explosions);
    }
    friend bool operator==(const Fireworks&, const Fireworks&) = default;
};

QUENK_LEAF(NoteBlockSound, form::Ident, sound);

// The order of the layers is part of the value: the same layers in another order compare unequal.
QUENK_LEAF(BannerPatterns, form::List<form::Rec<BannerPatternLayer>>, patterns);

QUENK_LEAF(BaseColor, form::Enum<DyeColor>, color);

QUENK_LEAF(PotDecorations, form::List<form::Reg<registries::Item>>, items);

// Property names are unique once read. If facing comes first as north and later as south, one
// entry remains, in the first place and with the value south.
QUENK_LEAF(BlockState, form::Strings, properties);

QUENK_LEAF(Bees, form::List<form::Rec<BeehiveOccupant>>, occupants);

struct Lock {
    QUENK_KIND(Lock, true)
    std::string key;
    static void fields(auto& self, auto& v) { v(form::String{}, "key", self.key); }
    friend bool operator==(const Lock&, const Lock&) = default;
};

struct ContainerLoot {
    QUENK_KIND(ContainerLoot, true)
    nbt::NbtCompound loot_table;
    static void fields(auto& self, auto& v) { v(form::Compound{}, "loot_table", self.loot_table); }
    friend bool operator==(const ContainerLoot&, const ContainerLoot&) = default;
};

// form::Enum takes its limit and names from EnumInfo, so that table must exist for this registry
// type as it does for the inventory's own enumerations.
QUENK_LEAF(VillagerVariant, form::Enum<registries::VillagerKind>, variant);

// The variant kinds from here on come in two sorts. Those with form::Enum hold a value fixed when
// the program is built and fall back to the first one; those with form::ServerRef hold an index
// that has meaning only together with the server's registry.
QUENK_LEAF(WolfVariant, form::ServerRef<server_registry::WolfVariant>, variant);

QUENK_LEAF(WolfSoundVariant, form::ServerRef<server_registry::WolfSoundVariant>, variant);

QUENK_LEAF(WolfCollar, form::Enum<DyeColor>, color);

QUENK_LEAF(FoxVariant, form::Enum<::calyra_inventory::FoxVariant>, variant);

QUENK_BARE_ENUM(SalmonSize, ::calyra_inventory::SalmonSize);

QUENK_LEAF(ParrotVariant, form::Enum<::calyra_inventory::ParrotVariant>, variant);

QUENK_BARE_ENUM(TropicalFishPattern, ::calyra_inventory::TropicalFishPattern);

// The fish's pattern, base colour and pattern colour are three separate kinds, so an item can
// carry one without the others.
QUENK_LEAF(TropicalFishBaseColor, form::Enum<DyeColor>, color);

QUENK_LEAF(TropicalFishPatternColor, form::Enum<DyeColor>, color);

QUENK_LEAF(MooshroomVariant, form::Enum<::calyra_inventory::MooshroomVariant>, variant);

QUENK_LEAF(RabbitVariant, form::Enum<::calyra_inventory::RabbitVariant>, variant);

QUENK_LEAF(PigVariant, form::ServerRef<server_registry::PigVariant>, variant);

QUENK_LEAF(PigSoundVariant, form::ServerRef<server_registry::PigSoundVariant>, value);

QUENK_LEAF(CowVariant, form::ServerRef<server_registry::CowVariant>, variant);

QUENK_LEAF(CowSoundVariant, form::ServerRef<server_registry::CowSoundVariant>, value);

// The member is called data here, while the cow and pig variants call it variant and the sound
// variants of all three call it value. Code that names the member has to follow the kind.
QUENK_LEAF(ChickenVariant, form::ServerRef<server_registry::ChickenVariant>, data);

QUENK_LEAF(ChickenSoundVariant, form::ServerRef<server_registry::ChickenSoundVariant>, value);

QUENK_LEAF(ZombieNautilusVariant, form::ServerRef<server_registry::ZombieNautilusVariant>, value);

QUENK_LEAF(FrogVariant, form::ServerRef<server_registry::FrogVariant>, variant);

QUENK_LEAF(HorseVariant, form::Enum<::calyra_inventory::HorseVariant>, variant);

QUENK_LEAF(LlamaVariant, form::Enum<::calyra_inventory::LlamaVariant>, variant);

QUENK_LEAF(AxolotlVariant, form::Enum<::calyra_inventory::AxolotlVariant>, variant);

QUENK_LEAF(CatVariant, form::ServerRef<server_registry::CatVariant>, variant);

QUENK_LEAF(CatSoundVariant, form::ServerRef<server_registry::CatSoundVariant>, value);

QUENK_LEAF(CatCollar, form::Enum<DyeColor>, color);

// Several kinds hold a DyeColor, but as distinct types, so a sheep's colour cannot be passed where
// a shulker's is expected.
QUENK_LEAF(SheepColor, form::Enum<DyeColor>, color);

QUENK_LEAF(ShulkerColor, form::Enum<DyeColor>, color);

}  // namespace components

}  // namespace calyra_inventory
