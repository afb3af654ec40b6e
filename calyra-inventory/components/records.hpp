#pragma once
// The value record of every data-component kind, ids 0 to 110, and the
// sub-records that only they use. Each record's field list serves its wire
// form, its hash form and its description; equality and copying are the
// record's own.
//
// A record either hashes as a map of its fields (hash_map) or, when it holds
// one value that the hash form takes bare (a number, a name, a list), as
// that value alone. A few records are bare enumerations and are described
// as the value alone too (describe_leaf).

#include "calyra-inventory/components/effects.hpp"
#include "calyra-inventory/components/holder.hpp"
#include "calyra-inventory/components/profile.hpp"
#include "calyra-inventory/components/shared.hpp"
#include "calyra-inventory/components/text.hpp"
#include "calyra-inventory/item_stack.hpp"

#include "registries/generated/block_entity_kinds.hpp"
#include "registries/generated/data_component_kinds.hpp"
#include "registries/generated/potions.hpp"
#include "registries/generated/sound_events.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace calyra_inventory {

using registries::DataComponentKind;

// A block-state property's required value: one value, or a range with
// optional ends.
struct ValueMatcher {
    struct Exact {
        std::string value;
        friend bool operator==(const Exact&, const Exact&) = default;
    };
    struct Range {
        std::optional<std::string> min;
        std::optional<std::string> max;
        friend bool operator==(const Range&, const Range&) = default;
    };
    std::variant<Exact, Range> value;
    friend bool operator==(const ValueMatcher&, const ValueMatcher&) = default;
};

namespace form {
// VarInt tag 1 and two optional strings for a range; any other tag and one
// string for an exact value (written with tag 0).
struct Matcher {
    using value_type = ValueMatcher;
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    // {"value"} or {"min", "max"}: the keys alone tell the shapes apart.
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v);
};
}  // namespace form

struct BlockStatePropertyMatcher {
    static constexpr std::string_view record_name = "BlockStatePropertyMatcher";
    std::string property;
    ValueMatcher value_matcher;

    static void fields(auto& self, auto& v) {
        v(form::String{}, "name", self.property);
        v(form::Matcher{}, "value_matcher", self.value_matcher);
    }
    friend bool operator==(const BlockStatePropertyMatcher&,
                           const BlockStatePropertyMatcher&) = default;
};

struct BlockPredicate {
    static constexpr std::string_view record_name = "BlockPredicate";
    std::optional<HolderSet<registries::BlockKind>> blocks;
    std::optional<std::vector<BlockStatePropertyMatcher>> properties;
    std::optional<nbt::NbtCompound> nbt;

    static void fields(auto& self, auto& v) {
        v(form::Optional<form::BlockSet>{}, "blocks", self.blocks, rule::omit_absent);
        v(form::Optional<form::List<form::Rec<BlockStatePropertyMatcher>>>{}, "properties",
          self.properties, rule::omit_absent);
        v(form::Optional<form::Compound>{}, "nbt", self.nbt, rule::omit_absent);
    }
    friend bool operator==(const BlockPredicate&, const BlockPredicate&) = default;
};

// One block predicate, or a list of them.
struct AdventureModePredicate {
    static constexpr std::string_view record_name = "AdventureModePredicate";
    std::vector<BlockPredicate> predicates;

    static void fields(auto& self, auto& v) {
        v(form::List<form::Rec<BlockPredicate>>{}, "predicates", self.predicates);
    }
    friend bool operator==(const AdventureModePredicate&, const AdventureModePredicate&) = default;
};

namespace form {
// Exactly one predicate hashes as its map, any other number as the list.
struct Adventure : Rec<AdventureModePredicate> {
    static HashResult hash(ComponentHasher& h, const HashContext& ctx,
                           const AdventureModePredicate& v) {
        using Predicates = List<Rec<BlockPredicate>>;
        if (v.predicates.size() == 1)
            return Rec<BlockPredicate>::hash(h, ctx, v.predicates.front());
        return Predicates::hash(h, ctx, v.predicates);
    }
};
}  // namespace form

struct ToolRule {
    static constexpr std::string_view record_name = "ToolRule";
    HolderSet<registries::BlockKind> blocks;
    std::optional<float> speed;
    std::optional<bool> correct_for_drops;

    static void fields(auto& self, auto& v) {
        v(form::BlockSet{}, "blocks", self.blocks);
        v(form::Optional<form::F32>{}, "speed", self.speed, rule::omit_absent);
        v(form::Optional<form::Bool>{}, "correct_for_drops", self.correct_for_drops,
          rule::omit_absent);
    }
    friend bool operator==(const ToolRule&, const ToolRule&) = default;
};

struct DamageReduction {
    static constexpr std::string_view record_name = "DamageReduction";
    float horizontal_blocking_angle = 90.0f;
    std::optional<DamageKindSet> kind;
    float base = 0;
    float factor = 0;

    static void fields(auto& self, auto& v) {
        v(form::F32{}, "horizontal_blocking_angle", self.horizontal_blocking_angle,
          rule::omit_eq(90.0f));
        v(form::Optional<form::DamageKinds>{}, "kind", self.kind, rule::omit_absent);
        v(form::F32{}, "base", self.base);
        v(form::F32{}, "factor", self.factor);
    }
    friend bool operator==(const DamageReduction&, const DamageReduction&) = default;
};

struct ItemDamageFunction {
    static constexpr std::string_view record_name = "ItemDamageFunction";
    float threshold = 1.0f;
    float base = 0.0f;
    float factor = 1.0f;

    bool is_default() const { return threshold == 1.0f && base == 0.0f && factor == 1.0f; }
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "threshold", self.threshold);
        v(form::F32{}, "base", self.base);
        v(form::F32{}, "factor", self.factor);
    }
    friend bool operator==(const ItemDamageFunction&, const ItemDamageFunction&) = default;
};

struct KineticWeaponCondition {
    static constexpr std::string_view record_name = "KineticWeaponCondition";
    std::int32_t max_duration_ticks = 0;
    float min_speed = 0;
    float min_relative_speed = 0;

    static void fields(auto& self, auto& v) {
        v(form::VarInt{}, "max_duration_ticks", self.max_duration_ticks);
        v(form::F32{}, "min_speed", self.min_speed);
        v(form::F32{}, "min_relative_speed", self.min_relative_speed);
    }
    friend bool operator==(const KineticWeaponCondition&, const KineticWeaponCondition&) = default;
};

struct SuspiciousStewEffect {
    static constexpr std::string_view record_name = "SuspiciousStewEffect";
    registries::MobEffect effect = registries::MobEffect::Speed;
    std::int32_t duration = 0;

    static void fields(auto& self, auto& v) {
        v(form::Reg<registries::MobEffect>{}, "effect", self.effect, rule::Key{"id"});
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
        v(form::Compound{}, "entity_data", self.entity_data,
          rule::OmitIf{[](const nbt::NbtCompound& c) { return c.values.empty(); }});
        v(form::VarInt{}, "ticks_in_hive", self.ticks_in_hive);
        v(form::VarInt{}, "min_ticks_in_hive", self.min_ticks_in_hive);
    }
    friend bool operator==(const BeehiveOccupant&, const BeehiveOccupant&) = default;
};

struct FireworkExplosionData {
    static constexpr std::string_view record_name = "FireworkExplosion";
    FireworkShape shape = FireworkShape::SmallBall;
    std::vector<std::int32_t> colors;
    std::vector<std::int32_t> fade_colors;
    bool has_trail = false;
    bool has_twinkle = false;

    static void fields(auto& self, auto& v) {
        v(form::Enum<FireworkShape>{}, "shape", self.shape);
        v(form::List<form::I32>{}, "colors", self.colors, rule::omit_empty);
        v(form::List<form::I32>{}, "fade_colors", self.fade_colors, rule::omit_empty);
        v(form::Bool{}, "has_trail", self.has_trail, rule::only_true);
        v(form::Bool{}, "has_twinkle", self.has_twinkle, rule::only_true);
    }
    friend bool operator==(const FireworkExplosionData&, const FireworkExplosionData&) = default;
};

// The records of the kinds, named as the kinds are.
namespace components {

#define QUENK_KIND(Name, map)                                          \
    static constexpr std::string_view record_name = #Name;             \
    static constexpr DataComponentKind kind = DataComponentKind::Name; \
    static constexpr bool hash_map = map;

// A record of one value, hashed as that value alone.
#define QUENK_LEAF(Name, Form, field)                                              \
    struct Name {                                                                  \
        QUENK_KIND(Name, false)                                                    \
        typename Form::value_type field{};                                         \
        static void fields(auto& self, auto& v) { v(Form{}, #field, self.field); } \
        friend bool operator==(const Name&, const Name&) = default;                \
    }

// A bare enumeration: hashed and described as its value alone.
#define QUENK_BARE_ENUM(Name, E)                                                             \
    struct Name {                                                                            \
        QUENK_KIND(Name, false)                                                              \
        static constexpr bool describe_leaf = true;                                          \
        E value{};                                                                           \
        static void fields(auto& self, auto& v) { v(form::Enum<E>{}, "value", self.value); } \
        friend bool operator==(const Name&, const Name&) = default;                          \
    }

#define QUENK_UNIT(Name)                                            \
    struct Name {                                                   \
        QUENK_KIND(Name, true)                                      \
        static void fields(auto&, auto&) {}                         \
        friend bool operator==(const Name&, const Name&) = default; \
    }

QUENK_LEAF(CustomData, form::OptionalDocument, nbt);
QUENK_LEAF(MaxStackSize, form::VarInt, count);
QUENK_LEAF(MaxDamage, form::VarInt, amount);
QUENK_LEAF(Damage, form::VarInt, amount);
QUENK_UNIT(Unbreakable);

struct UseEffects {
    QUENK_KIND(UseEffects, true)
    bool can_sprint = false;
    bool interact_vibrations = false;
    float speed_multiplier = 0;
    static void fields(auto& self, auto& v) {
        v(form::Bool{}, "can_sprint", self.can_sprint);
        v(form::Bool{}, "interact_vibrations", self.interact_vibrations);
        v(form::F32{}, "speed_multiplier", self.speed_multiplier);
    }
    friend bool operator==(const UseEffects&, const UseEffects&) = default;
};

QUENK_LEAF(CustomName, form::Text, name);
QUENK_LEAF(MinimumAttackCharge, form::F32, value);
QUENK_LEAF(DamageType, form::ServerRef<server_registry::DamageType>, value);
QUENK_LEAF(ItemName, form::Text, name);
QUENK_LEAF(ItemModel, form::Ident, resource_location);
QUENK_LEAF(Lore, form::List<form::Text>, lines);
QUENK_BARE_ENUM(Rarity, ::calyra_inventory::Rarity);
QUENK_LEAF(Enchantments, form::Levels, levels);
QUENK_LEAF(CanPlaceOn, form::Adventure, predicate);
QUENK_LEAF(CanBreak, form::Adventure, predicate);
QUENK_LEAF(AttributeModifiers, form::List<form::Rec<AttributeModifiersEntry>>, modifiers);

struct CustomModelData {
    QUENK_KIND(CustomModelData, true)
    std::vector<float> floats;
    std::vector<bool> flags;
    std::vector<std::string> strings;
    std::vector<std::int32_t> colors;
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
        v(form::Bool{}, "hide_tooltip", self.hide_tooltip, rule::only_true);
        v(form::List<form::Reg<DataComponentKind>>{}, "hidden_components", self.hidden_components,
          rule::omit_empty);
    }
    friend bool operator==(const TooltipDisplay&, const TooltipDisplay&) = default;
};

QUENK_LEAF(RepairCost, form::VarIntU32, cost);
QUENK_UNIT(CreativeSlotLock);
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

struct Consumable {
    QUENK_KIND(Consumable, true)
    float consume_seconds = 1.6f;
    ItemUseAnimation animation = ItemUseAnimation::Eat;
    SoundEventHolder sound{registries::SoundEvent::EntityGenericEat};
    bool has_consume_particles = true;
    std::vector<ConsumeEffect> on_consume_effects;
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "consume_seconds", self.consume_seconds, rule::omit_eq(0.0f));
        v(form::Enum<ItemUseAnimation>{}, "animation", self.animation,
          rule::omit_eq(ItemUseAnimation::None));
        v(form::Sound{}, "sound", self.sound, rule::OmitIf{[](const SoundEventHolder& s) {
              return is_sound_reference(s, registries::SoundEvent::EntityGenericEat);
          }});
        v(form::Bool{}, "has_consume_particles", self.has_consume_particles, rule::only_true);
        v(form::List<form::Consume>{}, "on_consume_effects", self.on_consume_effects,
          rule::omit_empty);
    }
    friend bool operator==(const Consumable&, const Consumable&) = default;
};

QUENK_LEAF(UseRemainder, form::Stack, convert_into);

struct UseCooldown {
    QUENK_KIND(UseCooldown, true)
    float seconds = 0;
    std::optional<Identifier> cooldown_group;
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "seconds", self.seconds);
        v(form::Optional<form::Ident>{}, "cooldown_group", self.cooldown_group, rule::omit_absent);
    }
    friend bool operator==(const UseCooldown&, const UseCooldown&) = default;
};

struct DamageResistant {
    QUENK_KIND(DamageResistant, true)
    DamageKindSet types;
    static void fields(auto& self, auto& v) { v(form::DamageKinds{}, "types", self.types); }
    friend bool operator==(const DamageResistant&, const DamageResistant&) = default;
};

struct Tool {
    QUENK_KIND(Tool, true)
    std::vector<ToolRule> rules;
    float default_mining_speed = 1.0f;
    std::int32_t damage_per_block = 1;
    bool can_destroy_blocks_in_creative = true;
    static void fields(auto& self, auto& v) {
        v(form::List<form::Rec<ToolRule>>{}, "rules", self.rules, rule::single_or_list);
        v(form::F32{}, "default_mining_speed", self.default_mining_speed, rule::omit_eq(0.0f));
        v(form::VarInt{}, "damage_per_block", self.damage_per_block, rule::omit_eq(0));
        v(form::Bool{}, "can_destroy_blocks_in_creative", self.can_destroy_blocks_in_creative,
          rule::only_true);
    }
    friend bool operator==(const Tool&, const Tool&) = default;
};

struct Weapon {
    QUENK_KIND(Weapon, true)
    std::int32_t item_damage_per_attack = 1;
    float disable_blocking_for_seconds = 0;
    static void fields(auto& self, auto& v) {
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
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "min_reach", self.min_reach);
        v(form::F32{}, "max_reach", self.max_reach);
        v(form::F32{}, "min_creative_reach", self.min_creative_reach);
        v(form::F32{}, "max_creative_reach", self.max_creative_reach);
        v(form::F32{}, "hitbox_margin", self.hitbox_margin);
        v(form::F32{}, "mob_factor", self.mob_factor);
    }
    friend bool operator==(const AttackRange&, const AttackRange&) = default;
};

struct Enchantable {
    QUENK_KIND(Enchantable, true)
    std::uint32_t value = 0;
    static void fields(auto& self, auto& v) { v(form::VarIntU32{}, "value", self.value); }
    friend bool operator==(const Enchantable&, const Enchantable&) = default;
};

struct Equippable {
    QUENK_KIND(Equippable, true)
    EquipmentSlot slot = EquipmentSlot::Head;
    registries::SoundEvent equip_sound = registries::SoundEvent::ItemArmorEquipGeneric;
    std::optional<Identifier> asset_id;
    std::optional<Identifier> camera_overlay;
    std::optional<HolderSet<registries::EntityKind>> allowed_entities;
    bool dispensable = true;
    bool swappable = false;
    bool damage_on_hurt = true;
    bool equip_on_interact = false;
    bool can_be_sheared = false;
    registries::SoundEvent shearing_sound = registries::SoundEvent::ItemShearsSnip;
    static void fields(auto& self, auto& v) {
        v(form::Enum<EquipmentSlot>{}, "slot", self.slot);
        v(form::Reg<registries::SoundEvent>{}, "equip_sound", self.equip_sound,
          rule::omit_eq(registries::SoundEvent::ItemArmorEquipGeneric));
        v(form::Optional<form::Ident>{}, "asset_id", self.asset_id, rule::omit_absent);
        v(form::Optional<form::Ident>{}, "camera_overlay", self.camera_overlay, rule::omit_absent);
        v(form::Optional<form::EntitySet>{}, "allowed_entities", self.allowed_entities,
          rule::omit_absent);
        v(form::Bool{}, "dispensable", self.dispensable, rule::only_false);
        v(form::Bool{}, "swappable", self.swappable, rule::only_false);
        v(form::Bool{}, "damage_on_hurt", self.damage_on_hurt, rule::only_false);
        v(form::Bool{}, "equip_on_interact", self.equip_on_interact, rule::only_true);
        v(form::Bool{}, "can_be_sheared", self.can_be_sheared, rule::only_true);
        v(form::Reg<registries::SoundEvent>{}, "shearing_sound", self.shearing_sound,
          rule::omit_eq(registries::SoundEvent::ItemShearsSnip));
    }
    friend bool operator==(const Equippable&, const Equippable&) = default;
};

struct Repairable {
    QUENK_KIND(Repairable, true)
    HolderSet<registries::Item> items;
    static void fields(auto& self, auto& v) { v(form::ItemSet{}, "items", self.items); }
    friend bool operator==(const Repairable&, const Repairable&) = default;
};

QUENK_UNIT(Glider);
QUENK_LEAF(TooltipStyle, form::Ident, resource_location);

struct DeathProtection {
    QUENK_KIND(DeathProtection, true)
    std::vector<ConsumeEffect> death_effects;
    static void fields(auto& self, auto& v) {
        v(form::List<form::Consume>{}, "death_effects", self.death_effects);
    }
    friend bool operator==(const DeathProtection&, const DeathProtection&) = default;
};

struct BlocksAttacks {
    QUENK_KIND(BlocksAttacks, true)
    float block_delay_seconds = 0;
    float disable_cooldown_scale = 1.0f;
    std::vector<DamageReduction> damage_reductions;
    ItemDamageFunction item_damage;
    std::optional<DamageKindSet> bypassed_by;
    std::optional<SoundEventHolder> block_sound;
    std::optional<SoundEventHolder> disabled_sound;
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "block_delay_seconds", self.block_delay_seconds, rule::omit_eq(0.0f));
        v(form::F32{}, "disable_cooldown_scale", self.disable_cooldown_scale, rule::omit_eq(1.0f));
        v(form::List<form::Rec<DamageReduction>>{}, "damage_reductions", self.damage_reductions,
          rule::omit_empty);
        v(form::Rec<ItemDamageFunction>{}, "item_damage", self.item_damage,
          rule::OmitIf{[](const ItemDamageFunction& f) { return f.is_default(); }});
        v(form::Optional<form::DamageKinds>{}, "bypassed_by", self.bypassed_by, rule::omit_absent);
        v(form::Optional<form::Sound>{}, "block_sound", self.block_sound, rule::omit_absent);
        v(form::Optional<form::Sound>{}, "disabled_sound", self.disabled_sound, rule::omit_absent);
    }
    friend bool operator==(const BlocksAttacks&, const BlocksAttacks&) = default;
};

struct PiercingWeapon {
    QUENK_KIND(PiercingWeapon, true)
    bool deals_knockback = false;
    bool dismounts = false;
    std::optional<SoundEventHolder> sound;
    std::optional<SoundEventHolder> hit_sound;
    static void fields(auto& self, auto& v) {
        v(form::Bool{}, "deals_knockback", self.deals_knockback);
        v(form::Bool{}, "dismounts", self.dismounts);
        v(form::Optional<form::Sound>{}, "sound", self.sound);
        v(form::Optional<form::Sound>{}, "hit_sound", self.hit_sound);
    }
    friend bool operator==(const PiercingWeapon&, const PiercingWeapon&) = default;
};

struct KineticWeapon {
    QUENK_KIND(KineticWeapon, true)
    std::int32_t contact_cooldown_ticks = 0;
    std::int32_t delay_ticks = 0;
    std::optional<KineticWeaponCondition> dismount_conditions;
    std::optional<KineticWeaponCondition> knockback_conditions;
    std::optional<KineticWeaponCondition> damage_conditions;
    float forward_movement = 0;
    float damage_multiplier = 0;
    std::optional<SoundEventHolder> sound;
    std::optional<SoundEventHolder> hit_sound;
    static void fields(auto& self, auto& v) {
        using Condition = form::Optional<form::Rec<KineticWeaponCondition>>;
        v(form::VarInt{}, "contact_cooldown_ticks", self.contact_cooldown_ticks);
        v(form::VarInt{}, "delay_ticks", self.delay_ticks);
        v(Condition{}, "dismount_conditions", self.dismount_conditions);
        v(Condition{}, "knockback_conditions", self.knockback_conditions);
        v(Condition{}, "damage_conditions", self.damage_conditions);
        v(form::F32{}, "forward_movement", self.forward_movement);
        v(form::F32{}, "damage_multiplier", self.damage_multiplier);
        v(form::Optional<form::Sound>{}, "sound", self.sound);
        v(form::Optional<form::Sound>{}, "hit_sound", self.hit_sound);
    }
    friend bool operator==(const KineticWeapon&, const KineticWeapon&) = default;
};

struct SwingAnimation {
    QUENK_KIND(SwingAnimation, true)
    SwingType kind_ = SwingType::None;
    std::int32_t duration = 0;
    static void fields(auto& self, auto& v) {
        v(form::Enum<SwingType>{}, "kind", self.kind_, rule::Key{"type"});
        v(form::VarInt{}, "duration", self.duration);
    }
    friend bool operator==(const SwingAnimation&, const SwingAnimation&) = default;
};

QUENK_LEAF(AdditionalTradeCost, form::VarInt, cost);
QUENK_LEAF(StoredEnchantments, form::Levels, enchantments);
QUENK_LEAF(Dye, form::Enum<DyeColor>, color);
QUENK_LEAF(DyedColor, form::I32, rgb);
QUENK_LEAF(MapColor, form::I32, color);
QUENK_LEAF(MapId, form::VarInt, id);
QUENK_LEAF(MapDecorations, form::Compound, decorations);
QUENK_BARE_ENUM(MapPostProcessing, ::calyra_inventory::MapPostProcessing);
QUENK_LEAF(ChargedProjectiles, form::List<form::Stack>, items);
QUENK_LEAF(BundleContents, form::List<form::Stack>, items);

struct PotionContents {
    QUENK_KIND(PotionContents, true)
    std::optional<registries::Potion> potion;
    std::optional<std::int32_t> custom_color;
    std::vector<MobEffectInstance> custom_effects;
    std::optional<std::string> custom_name;
    static void fields(auto& self, auto& v) {
        v(form::Optional<form::Reg<registries::Potion>>{}, "potion", self.potion,
          rule::omit_absent);
        v(form::Optional<form::I32>{}, "custom_color", self.custom_color, rule::omit_absent);
        v(form::List<form::Rec<MobEffectInstance>>{}, "custom_effects", self.custom_effects,
          rule::omit_empty);
        v(form::Optional<form::String>{}, "custom_name", self.custom_name, rule::omit_absent);
    }
    friend bool operator==(const PotionContents&, const PotionContents&) = default;
};

QUENK_LEAF(PotionDurationScale, form::F32, value);
QUENK_LEAF(SuspiciousStewEffects, form::List<form::Rec<SuspiciousStewEffect>>, effects);

struct WritableBookContent {
    QUENK_KIND(WritableBookContent, true)
    std::vector<Filterable<std::string>> pages;
    static void fields(auto& self, auto& v) {
        v(form::List<form::FilterableOf<form::String>>{}, "pages", self.pages);
    }
    friend bool operator==(const WritableBookContent&, const WritableBookContent&) = default;
};

struct WrittenBookContent {
    QUENK_KIND(WrittenBookContent, true)
    Filterable<std::string> title;
    std::string author;
    std::int32_t generation = 0;
    std::vector<Filterable<FormattedText>> pages;
    bool resolved = false;
    static void fields(auto& self, auto& v) {
        v(form::FilterableOf<form::StringMax<32>>{}, "title", self.title);
        v(form::String{}, "author", self.author);
        v(form::VarInt{}, "generation", self.generation, rule::omit_eq(0));
        v(form::List<form::FilterableOf<form::Text>>{}, "pages", self.pages, rule::omit_empty);
        v(form::Bool{}, "resolved", self.resolved, rule::only_true);
    }
    friend bool operator==(const WrittenBookContent&, const WrittenBookContent&) = default;
};

struct Trim {
    QUENK_KIND(Trim, true)
    std::uint32_t material = 0;
    std::uint32_t pattern = 0;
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
        v(form::FlatCompound{}, "data", self.data, rule::flatten);
    }
    friend bool operator==(const BlockEntityData&, const BlockEntityData&) = default;
};

QUENK_LEAF(Instrument, form::InstrumentHolder, value);
QUENK_LEAF(ProvidesTrimMaterial, form::TrimMaterialHolder, value);
QUENK_LEAF(OminousBottleAmplifier, form::VarInt, amplifier);
QUENK_LEAF(JukeboxPlayable, form::JukeboxSongHolder, value);
QUENK_LEAF(ProvidesBannerPatterns, form::Set<form::ServerRef<server_registry::BannerPattern>>, key);
QUENK_LEAF(Recipes, form::List<form::Ident>, recipes);

struct LodestoneTracker {
    QUENK_KIND(LodestoneTracker, true)
    std::optional<calyra_core::GlobalPos> target;
    bool tracked = true;
    static void fields(auto& self, auto& v) {
        v(form::Optional<form::GlobalPos>{}, "target", self.target, rule::omit_absent);
        v(form::Bool{}, "tracked", self.tracked, rule::only_false);
    }
    friend bool operator==(const LodestoneTracker&, const LodestoneTracker&) = default;
};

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
        v(form::ListMax<form::Rec<FireworkExplosionData>, 256>{}, "explosions", self.explosions);
    }
    friend bool operator==(const Fireworks&, const Fireworks&) = default;
};

struct Profile {
    QUENK_KIND(Profile, false)
    static constexpr bool describe_leaf = true;
    ResolvableProfile value;
    static void fields(auto& self, auto& v) { v(form::Profile{}, "value", self.value); }
    friend bool operator==(const Profile&, const Profile&) = default;
};

QUENK_LEAF(NoteBlockSound, form::Ident, sound);
QUENK_LEAF(BannerPatterns, form::List<form::Rec<BannerPatternLayer>>, patterns);
QUENK_LEAF(BaseColor, form::Enum<DyeColor>, color);
QUENK_LEAF(PotDecorations, form::List<form::Reg<registries::Item>>, items);
QUENK_LEAF(Container, form::List<form::Stack>, items);
QUENK_LEAF(BlockState, form::Strings, properties);
QUENK_LEAF(Bees, form::List<form::Rec<BeehiveOccupant>>, occupants);
QUENK_LEAF(SulfurCubeContent, form::Stack, absorbed_block_item_stack);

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

QUENK_LEAF(BreakSound, form::Sound, sound);
QUENK_LEAF(VillagerVariant, form::Enum<registries::VillagerKind>, variant);
QUENK_LEAF(WolfVariant, form::ServerRef<server_registry::WolfVariant>, variant);
QUENK_LEAF(WolfSoundVariant, form::ServerRef<server_registry::WolfSoundVariant>, variant);
QUENK_LEAF(WolfCollar, form::Enum<DyeColor>, color);
QUENK_LEAF(FoxVariant, form::Enum<::calyra_inventory::FoxVariant>, variant);
QUENK_BARE_ENUM(SalmonSize, ::calyra_inventory::SalmonSize);
QUENK_LEAF(ParrotVariant, form::Enum<::calyra_inventory::ParrotVariant>, variant);
QUENK_BARE_ENUM(TropicalFishPattern, ::calyra_inventory::TropicalFishPattern);
QUENK_LEAF(TropicalFishBaseColor, form::Enum<DyeColor>, color);
QUENK_LEAF(TropicalFishPatternColor, form::Enum<DyeColor>, color);
QUENK_LEAF(MooshroomVariant, form::Enum<::calyra_inventory::MooshroomVariant>, variant);
QUENK_LEAF(RabbitVariant, form::Enum<::calyra_inventory::RabbitVariant>, variant);
QUENK_LEAF(PigVariant, form::ServerRef<server_registry::PigVariant>, variant);
QUENK_LEAF(PigSoundVariant, form::ServerRef<server_registry::PigSoundVariant>, value);
QUENK_LEAF(CowVariant, form::ServerRef<server_registry::CowVariant>, variant);
QUENK_LEAF(CowSoundVariant, form::ServerRef<server_registry::CowSoundVariant>, value);
QUENK_LEAF(ChickenVariant, form::ServerRef<server_registry::ChickenVariant>, data);
QUENK_LEAF(ChickenSoundVariant, form::ServerRef<server_registry::ChickenSoundVariant>, value);
QUENK_LEAF(ZombieNautilusVariant, form::ServerRef<server_registry::ZombieNautilusVariant>, value);
QUENK_LEAF(FrogVariant, form::ServerRef<server_registry::FrogVariant>, variant);
QUENK_LEAF(HorseVariant, form::Enum<::calyra_inventory::HorseVariant>, variant);
QUENK_LEAF(PaintingVariant, form::PaintingVariantHolder, variant);
QUENK_LEAF(LlamaVariant, form::Enum<::calyra_inventory::LlamaVariant>, variant);
QUENK_LEAF(AxolotlVariant, form::Enum<::calyra_inventory::AxolotlVariant>, variant);
QUENK_LEAF(CatVariant, form::ServerRef<server_registry::CatVariant>, variant);
QUENK_LEAF(CatSoundVariant, form::ServerRef<server_registry::CatSoundVariant>, value);
QUENK_LEAF(CatCollar, form::Enum<DyeColor>, color);
QUENK_LEAF(SheepColor, form::Enum<DyeColor>, color);
QUENK_LEAF(ShulkerColor, form::Enum<DyeColor>, color);

#undef QUENK_UNIT
#undef QUENK_BARE_ENUM
#undef QUENK_LEAF
#undef QUENK_KIND

}  // namespace components

}  // namespace calyra_inventory
