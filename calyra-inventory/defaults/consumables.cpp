// The default consumables of the items.

#include "calyra-inventory/defaults_core.hpp"

#include "calyra-inventory/components/records_effects.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

namespace calyra_inventory {

using registries::MobEffect;
using registries::SoundEvent;

namespace {

// One mob effect that eating applies: its id, amplifier and duration.
struct EffectRow {
    // The rows hold only what differs between foods; the other details of an effect keep their
    // defaults.
    MobEffect id;
    std::int32_t amplifier;
    // In game ticks, 20 to the second: 100 is five seconds.
    std::int32_t duration;
};

// The food values are built from tables by the few functions here rather
// than from a list literal per item, so that each way of building a value
// is compiled once.
components::Consumable eat_applying(std::span<const EffectRow> rows, float probability) {
    // All rows go into a single ApplyEffects, so the probability belongs to the group and not to
    // each effect.
    std::vector<MobEffectInstance> effects;
    effects.reserve(rows.size());
    for (const EffectRow& row : rows) {
        MobEffectInstance& e = effects.emplace_back();
        e.id = row.id;
        e.details.amplifier = row.amplifier;
        e.details.duration = row.duration;
    }
    // Animation, sound, particles and eating time stay at the defaults of Consumable, as for the
    // plain foods.
    components::Consumable eat;
    eat.on_consume_effects.push_back(ConsumeEffect{ApplyEffects{std::move(effects), probability}});
    return eat;
}

// A drink differs from the default in three fields; the time to consume is left alone, and callers
// add effects afterwards.
components::Consumable drink(SoundEvent sound) {
    components::Consumable c;
    c.animation = ItemUseAnimation::Drink;
    // The sound is held in a variant; emplace selects the alternative that names a registered
    // sound event.
    c.sound.value.emplace<SoundEvent>(sound);
    c.has_consume_particles = false;
    return c;
}

// Takes the consumable by value and returns it, so it can wrap a default value or the result of
// drink. The new effect goes after those already present.
components::Consumable with_effect(components::Consumable c, ConsumeEffect effect) {
    c.on_consume_effects.push_back(std::move(effect));
    return c;
}

constexpr EffectRow kGoldenApple[] = {{MobEffect::Regeneration, 1, 100},
                                      {MobEffect::Absorption, 0, 2400}};
constexpr EffectRow kEnchantedGoldenApple[] = {{MobEffect::Regeneration, 1, 400},
                                               {MobEffect::Resistance, 0, 6000},
                                               {MobEffect::FireResistance, 0, 6000},
                                               {MobEffect::Absorption, 3, 2400}};
constexpr EffectRow kPufferfish[] = {
    {MobEffect::Poison, 1, 1200}, {MobEffect::Hunger, 2, 300}, {MobEffect::Nausea, 0, 300}};
constexpr EffectRow kHunger[] = {{MobEffect::Hunger, 0, 600}};
constexpr EffectRow kPoison[] = {{MobEffect::Poison, 0, 100}};

// Items whose consumable is the unchanged default. The list is searched before the switch, so an
// item named here never reaches a case of its own; a food that gains an effect or a different time
// must leave the list.
constexpr Item kPlainFoods[] = {
    Item::Apple,          Item::MushroomStew, Item::Bread,         Item::Porkchop,
    Item::CookedPorkchop, Item::Cod,          Item::Salmon,        Item::TropicalFish,
    Item::CookedCod,      Item::CookedSalmon, Item::Cookie,        Item::MelonSlice,
    Item::Beef,           Item::CookedBeef,   Item::CookedChicken, Item::Carrot,
    Item::Potato,         Item::BakedPotato,  Item::GoldenCarrot,  Item::PumpkinPie,
    Item::Rabbit,         Item::CookedRabbit, Item::RabbitStew,    Item::Mutton,
    Item::CookedMutton,   Item::Beetroot,     Item::BeetrootSoup,  Item::SuspiciousStew,
    Item::SweetBerries,   Item::GlowBerries,
};

}  // namespace

// Looks in the list of plain foods first, then in the switch. An item found in neither has no
// default consumable, which is not the same as a default-constructed one.
std::optional<components::Consumable> item_default_consumable(Item item) {
    if (std::find(std::begin(kPlainFoods), std::end(kPlainFoods), item) != std::end(kPlainFoods))
        return components::Consumable{};
    switch (item) {
        case Item::DriedKelp: {
            components::Consumable eat;
            // Only the time differs from a plain food.
            eat.consume_seconds = 0.8f;
            return eat;
        }
        case Item::GoldenApple:
            return eat_applying(kGoldenApple, 1.0f);
        case Item::EnchantedGoldenApple:
            return eat_applying(kEnchantedGoldenApple, 1.0f);
        case Item::Pufferfish:
            return eat_applying(kPufferfish, 1.0f);
        case Item::Chicken:
            return eat_applying(kHunger, 0.3f);
        case Item::RottenFlesh:
            return eat_applying(kHunger, 0.8f);
        case Item::SpiderEye:
            return eat_applying(kPoison, 1.0f);
        case Item::PoisonousPotato:
            return eat_applying(kPoison, 0.6f);
        case Item::ChorusFruit:
            // Eaten like a plain food, with the teleport as its one effect; the drink helper would
            // change animation and sound.
            return with_effect(components::Consumable{}, ConsumeEffect{TeleportRandomly{16.0f}});
        case Item::Potion:
            return drink(SoundEvent::EntityGenericDrink);
        case Item::MilkBucket:
            return with_effect(drink(SoundEvent::EntityGenericDrink),
                               ConsumeEffect{ClearAllEffects{}});
        case Item::HoneyBottle: {
            components::Consumable c = with_effect(
                drink(SoundEvent::ItemHoneyBottleDrink),
                ConsumeEffect{RemoveEffects{HolderSet<MobEffect>::direct({MobEffect::Poison})}});
            // Set last, on the finished value, because neither helper takes a time.
            c.consume_seconds = 2.0f;
            return c;
        }
        case Item::OminousBottle:
            return with_effect(drink(SoundEvent::EntityGenericDrink),
                               ConsumeEffect{PlaySound{SoundEvent::ItemOminousBottleDispose}});
        default:
            return std::nullopt;
    }
}

}  // namespace calyra_inventory
