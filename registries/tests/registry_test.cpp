/*
 * Pins the registry tables, the lookups by name and identifier, the tag sets and the reading of
 * ids from bytes. A shared check walks each listed registry from id to name and back through a
 * table of function pointers, and later tests add sample rows, near-miss names, printing, and the
 * open chat and damage kinds. Expected counts and ids are literals, so they have to change
 * together with the tables. Two rules recur: an id out of range reads as id 0, while an unknown
 * name gives no value or, for the open kinds, a custom one.
 */
#include "registries/generated/attributes.hpp"
#include "registries/generated/block_entity_kinds.hpp"
#include "registries/generated/block_kinds.hpp"
#include "registries/generated/custom_stats.hpp"
#include "registries/generated/data_component_kinds.hpp"
#include "registries/generated/effect_component_kinds.hpp"
#include "registries/generated/entity_effect_kinds.hpp"
#include "registries/generated/entity_kinds.hpp"
#include "registries/generated/float_provider_kinds.hpp"
#include "registries/generated/game_events.hpp"
#include "registries/generated/game_rules.hpp"
#include "registries/generated/items.hpp"
#include "registries/generated/level_based_value_kinds.hpp"
#include "registries/generated/menu_kinds.hpp"
#include "registries/generated/mob_effects.hpp"
#include "registries/generated/particle_kinds.hpp"
#include "registries/generated/poi_kinds.hpp"
#include "registries/generated/potions.hpp"
#include "registries/generated/recipe_book_categories.hpp"
#include "registries/generated/sound_events.hpp"
#include "registries/generated/tags.hpp"
#include "registries/generated/value_effect_kinds.hpp"
#include "registries/generated/villager_kinds.hpp"
#include "registries/generated/villager_professions.hpp"
#include "registries/open_kinds.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

using namespace registries;

namespace {

// A registry seen through its ids, so that the checks below are compiled
// once rather than once for every registry.
struct RegistryView {
    std::string_view type_name;
    std::uint32_t count;
    // Tells which of the pointers further down are set; check_registry tests it before it calls
    // path, from_identifier or value_name, as the unused ones are null.
    bool identifier_form;
    // The full identifier such as "minecraft:air" for identifier registries, and the plain value
    // name such as "LeaveGame" for the others.
    std::string_view (*text)(std::uint32_t id);
    std::uint32_t (*from_id)(std::uint32_t id);
    // Reports only whether the id is in range, where from_id hides that by answering 0.
    bool (*from_id_checked)(std::uint32_t id);
    // The key is the path without its namespace in identifier registries and the value name
    // elsewhere.
    std::optional<std::uint32_t> (*from_key)(std::string_view key);
    // Identifier registries only.
    std::string_view (*path)(std::uint32_t id);
    std::optional<std::uint32_t> (*from_identifier)(const Identifier& id);
    // The others only.
    std::string_view (*value_name)(std::uint32_t id);
};

// Turns a typed result into a bare id, so that the function pointers have one signature for all
// registries. An empty result stays empty.
template <Registry T>
std::optional<std::uint32_t> id_of(std::optional<T> v) {
    if (!v) return std::nullopt;
    return registry_id(*v);
}

// The lambdas capture nothing and therefore convert to plain function pointers, with T fixed
// inside each of them.
template <Registry T>
RegistryView view_of() {
    // The values are matched to the fields by position, so a field added to RegistryView needs its
    // value at the same place here. The last three start as null and are filled in below.
    RegistryView view{
        RegistryTraits<T>::type_name,
        RegistryTraits<T>::count,
        IdentifierRegistry<T>,
        [](std::uint32_t id) { return registry_text(static_cast<T>(id)); },
        [](std::uint32_t id) { return registry_id(registry_from_id<T>(id)); },
        [](std::uint32_t id) { return registry_from_id_checked<T>(id).has_value(); },
        [](std::string_view key) { return id_of(registry_from_key<T>(key)); },
        nullptr,
        nullptr,
        nullptr,
    };
    // The branch not taken is not instantiated, so a registry without identifiers need not compile
    // the identifier lookups.
    if constexpr (IdentifierRegistry<T>) {
        view.path = [](std::uint32_t id) { return registry_path(static_cast<T>(id)); };
        view.from_identifier = [](const Identifier& id) {
            return id_of(registry_from_identifier<T>(id));
        };
    } else {
        view.value_name = [](std::uint32_t id) { return registry_value_name(static_cast<T>(id)); };
    }
    return view;
}

// The count must be at least 1, since the name of id count - 1 is read.
void check_registry(const RegistryView& r, std::uint32_t count, std::string_view first,
                    std::string_view last) {
    // All registries fail on the same lines, so the trace is what tells which one it was.
    SCOPED_TRACE(std::string(r.type_name));
    EXPECT_EQ(r.count, count);
    EXPECT_EQ(r.text(0), first);
    EXPECT_EQ(r.text(count - 1), last);
    // Out of range ids read as id 0.
    EXPECT_EQ(r.from_id(count), 0u);
    // This is the value that a VarInt of -1 has once it is read as unsigned.
    EXPECT_EQ(r.from_id(0xFFFFFFFFu), 0u);
    // The last valid id must come back unchanged, which together with the check on count fixes the
    // bound from both sides.
    EXPECT_EQ(r.from_id(count - 1), count - 1);
    EXPECT_FALSE(r.from_id_checked(count));

    // Two ids with the same name could not both be found again by key, so a repeated name is an
    // error.
    std::set<std::string_view> seen;
    for (std::uint32_t v = 0; v < count; ++v) {
        const auto text = r.text(v);
        EXPECT_TRUE(seen.insert(text).second) << text;
        if (r.identifier_form) {
            // A fatal check, because the path taken next only makes sense behind this prefix. It
            // leaves the function and so skips the remaining ids of this registry.
            ASSERT_TRUE(text.starts_with("minecraft:")) << text;
            const auto path = r.path(v);
            EXPECT_EQ(r.from_key(path), v) << path;
            EXPECT_EQ(r.from_identifier(Identifier(text)), v) << text;
            // Built from the bare path, this identifier has no namespace and must still find the
            // same row.
            EXPECT_EQ(r.from_identifier(Identifier(path)), v) << text;
            // A prefix or an extension of a name is no name.
            EXPECT_NE(r.from_key(std::string(path) + "x"), v);
            // The shortened name may happen to be another row's name, so the test asks only that
            // it does not find this one.
            EXPECT_NE(r.from_key(path.substr(0, path.size() - 1)), v);
        } else {
            EXPECT_EQ(r.from_key(text), v) << text;
            EXPECT_EQ(r.value_name(v), text);
        }
    }
}

// Calls that name T come here. Only the view is built per registry; the loop itself is in the
// function above.
template <Registry T>
void check_registry(std::uint32_t count, std::string_view first, std::string_view last) {
    check_registry(view_of<T>(), count, first, last);
}

// Each call gives the count, the name of id 0 and the name of the last id. A row added, removed or
// moved at either end shows up here, and the round trip covers the ids in between.
TEST(Registries, CountsEndsAndRoundTrips) {
    check_registry<BlockKind>(1196, "minecraft:air", "minecraft:firefly_bush");
    check_registry<Item>(1537, "minecraft:air", "minecraft:ominous_bottle");
    check_registry<EntityKind>(158, "minecraft:acacia_boat", "minecraft:fishing_bobber");
    check_registry<ParticleKind>(125, "minecraft:angry_villager", "minecraft:sulfur_cube_goo");
    check_registry<DataComponentKind>(111, "minecraft:custom_data", "minecraft:shulker/color");
    check_registry<SoundEvent>(1968, "minecraft:entity.allay.ambient_with_item",
                               "minecraft:entity.small_sulfur_cube.eat");
    check_registry<CustomStat>(77, "LeaveGame", "InteractWithSmithingTable");
    check_registry<GameEvent>(61, "minecraft:block_activate", "minecraft:resonate_15");
    check_registry<MobEffect>(40, "minecraft:speed", "minecraft:breath_of_the_nautilus");
    check_registry<PoiKind>(21, "Armorer", "LightningRod");
    check_registry<Potion>(46, "minecraft:water", "minecraft:infested");
    check_registry<BlockEntityKind>(49, "minecraft:furnace", "minecraft:potent_sulfur");
    check_registry<VillagerProfession>(15, "None", "Weaponsmith");
    check_registry<VillagerKind>(7, "Desert", "Taiga");
    check_registry<MenuKind>(25, "Generic9x1", "Stonecutter");
    check_registry<RecipeBookCategory>(13, "CraftingBuildingBlocks", "Campfire");
    check_registry<GameRule>(59, "AdvanceTime", "WaterSourceConversion");
    check_registry<Attribute>(40, "minecraft:air_drag_modifier",
                              "minecraft:waypoint_receive_range");
    check_registry<EffectComponentKind>(31, "minecraft:damage_protection",
                                        "minecraft:trident_spin_attack_strength");
    check_registry<BuiltinDamageKind>(51, "minecraft:arrow", "minecraft:wither_skull");
    check_registry<BuiltinChatKind>(7, "minecraft:chat", "minecraft:team_msg_command_outgoing");
    check_registry<EntityEffectKind>(15, "minecraft:all_of", "minecraft:summon_entity");
    check_registry<FloatProviderKind>(4, "minecraft:constant", "minecraft:trapezoid");
    check_registry<LevelBasedValueKind>(6, "minecraft:clamped", "minecraft:lookup");
    check_registry<ValueEffectKind>(6, "minecraft:add", "minecraft:set");
}

TEST(Registries, SampleRows) {
    // Blocks and items number the same names differently: the grass block is block 8 but item 54,
    // and item 8 is deepslate. An id must not be carried from one registry to the other.
    EXPECT_EQ(block_identifier(BlockKind::GrassBlock), "minecraft:grass_block");
    EXPECT_EQ(registry_id(BlockKind::GrassBlock), 8u);
    EXPECT_EQ(registry_id(Item::GrassBlock), 54u);
    EXPECT_EQ(item_identifier(Item(8)), "minecraft:deepslate");
    EXPECT_EQ(block_identifier(BlockKind(49)), "minecraft:oak_log");
    EXPECT_EQ(entity_kind_identifier(EntityKind(128)), "minecraft:stray");
    EXPECT_EQ(registry_id(EntityKind::SplashPotion), 105u);
    EXPECT_EQ(registry_id(EntityKind::LingeringPotion), 106u);
    EXPECT_EQ(registry_id(EntityKind::Player), 156u);
    EXPECT_EQ(registry_id(ParticleKind::Dust), 21u);
    // The path starts with "villager" and then the slash, which puts it at 10 bytes for
    // "minecraft:" plus 8, so at index 18.
    EXPECT_EQ(data_component_kind_identifier(DataComponentKind(82)).find('/'),
              10 + std::string_view("villager").size());
    EXPECT_EQ(registry_id(SoundEvent::AmbientCave), 7u);
    // The longer of these two names has the lower id, so ids do not follow the alphabet and cannot
    // be derived from sorted names.
    EXPECT_EQ(registry_id(SoundEvent::EntityMagmaCubeDeathSmall), 949u);
    EXPECT_EQ(registry_id(SoundEvent::EntityMagmaCubeDeath), 962u);
    // Identifier registries have value names as well: the name in the enum, without dots,
    // underscores or namespace.
    EXPECT_EQ(registry_value_name(SoundEvent(0)), "EntityAllayAmbientWithItem");
    EXPECT_EQ(registry_value_name(Item::PolishedGranite), "PolishedGranite");
    EXPECT_EQ(mob_effect_display(MobEffect(19)), "minecraft:wither");
    EXPECT_EQ(potion_display(Potion(0)), "minecraft:water");
    EXPECT_EQ(block_entity_kind_display(BlockEntityKind(48)), "minecraft:potent_sulfur");
    EXPECT_EQ(attribute_from_identifier(Identifier("explosion_knockback_resistance")),
              Attribute(12));
    EXPECT_EQ(attribute_display(Attribute(12)), "minecraft:explosion_knockback_resistance");
    EXPECT_EQ(game_event_from_identifier(Identifier("entity_action")), GameEvent(21));
    EXPECT_EQ(registry_id(MenuKind::Stonecutter), 24u);
    EXPECT_EQ(registry_id(CustomStat::LeaveGame), 0u);
    EXPECT_EQ(entity_effect_kind_display(EntityEffectKind::Explode), "minecraft:explode");
    EXPECT_EQ(registry_id(EffectComponentKind::Attributes), 24u);
    // Block kinds without an item of the same name.
    int blocks_without_item = 0;
    // The block's path is looked up as an item key. Of 1196 block kinds 154 find nothing, so 1042
    // share a name with an item.
    for (std::uint32_t i = 0; i < RegistryTraits<BlockKind>::count; ++i)
        if (!registry_from_key<Item>(registry_path(BlockKind(i)))) ++blocks_without_item;
    EXPECT_EQ(blocks_without_item, 154);
}

TEST(Registries, SoundEventMatcher) {
    struct Row {
        std::string_view text;
        std::optional<std::uint32_t> id;
    };
    // Ids 1924 and 1925 have names where one begins with the other, so a match on the beginning is
    // not enough. The rows around them change the last letter, drop it or add one, and none of
    // these may match.
    const Row rows[] = {
        {"minecraft:music.end", 1052},
        {"music.end", 1052},
        {":music.end", 1052},
        {"music.game", 1053},
        {"music.menu", 1054},
        {"minecraft:ui.button.click", 1668},
        {"minecraft:entity.player.hurt", 1312},
        {"minecraft:intentionally_empty", 1115},
        {"entity.generic.explode", 699},
        {"minecraft:block.potent_sulfur.geyser_continuous_eruption_active", 1925},
        {"minecraft:block.potent_sulfur.geyser_continuous_eruption", 1924},
        {"minecraft:block.potent_sulfur.geyser_continuous_eruption_activx", std::nullopt},
        {"minecraft:block.potent_sulfur.geyser_continuous_eruption_activ", std::nullopt},
        {"Minecraft:music.end", std::nullopt},
        {"other:music.end", std::nullopt},
        {"minecraftx:music.end", std::nullopt},
        {"Music.end", std::nullopt},
        {"music.ends", std::nullopt},
        {"minecraft:", std::nullopt},
        {"", std::nullopt},
        {"minecraft:block.potent_sulfur.geyser_continuous_eruption_active_", std::nullopt},
    };
    for (const auto& r : rows) {
        const auto got = sound_event_from_identifier(Identifier(r.text));
        // Both sides are compared as optional ids, so a row can also demand that nothing is found.
        EXPECT_EQ(got ? std::optional(registry_id(*got)) : std::nullopt, r.id) << r.text;
    }
}

TEST(Registries, MatchersCheckNamespaceAndExactPath) {
    EXPECT_EQ(game_event_from_identifier(Identifier("minecraft:resonate_15")), GameEvent(60));
    EXPECT_EQ(game_event_from_identifier(Identifier("resonate_15")), GameEvent(60));
    EXPECT_EQ(game_event_from_identifier(Identifier(":resonate_15")), GameEvent(60));
    // The wrong namespace has the same length as the right one, so checking the length alone would
    // let it through.
    EXPECT_FALSE(game_event_from_identifier(Identifier("minecrafu:resonate_15")));
    EXPECT_FALSE(game_event_from_identifier(Identifier("RESONATE_15")));
    // A trailing space is part of the path and is not trimmed.
    EXPECT_FALSE(game_event_from_identifier(Identifier("resonate_15 ")));
    EXPECT_EQ(particle_kind_from_identifier(Identifier("minecraft:dust")), ParticleKind::Dust);
    EXPECT_FALSE(particle_kind_from_identifier(Identifier("Dust")));
    EXPECT_FALSE(particle_kind_from_identifier(Identifier("other:dust")));
    EXPECT_EQ(level_based_value_kind_from_identifier(Identifier("minecraft:linear")),
              LevelBasedValueKind::Linear);
    // The name exists among the float providers, as the next check shows, but a matcher knows only
    // its own registry.
    EXPECT_FALSE(level_based_value_kind_from_identifier(Identifier("constant")));
    EXPECT_EQ(float_provider_kind_from_identifier(Identifier("constant")),
              FloatProviderKind::Constant);
    EXPECT_EQ(value_effect_kind_from_identifier(Identifier("remove_binomial")),
              ValueEffectKind::RemoveBinomial);
    EXPECT_EQ(enchantment_effect_component_from_identifier(Identifier("attributes")),
              EffectComponentKind::Attributes);
    // Registries without identifiers are keyed by their value names, and case counts there too.
    EXPECT_FALSE(registry_from_key<MenuKind>("generic9x1"));
    EXPECT_EQ(registry_from_key<MenuKind>("Generic9x1"), MenuKind::Generic9x1);
}

// For a plain string fmt would pad the first to 40 columns and cut the second to three characters.
// These types accept the spec and print the full text regardless.
TEST(Registries, PrintingIgnoresFormatSpecs) {
    EXPECT_EQ(fmt::format("{:>40}", EntityKind::Player), "minecraft:player");
    EXPECT_EQ(fmt::format("[{:<30.3}]", MobEffect::Speed), "[minecraft:speed]");
    EXPECT_EQ(fmt::format("{:^50}", Identifier("stone")), "minecraft:stone");
    EXPECT_EQ(fmt::format("{}", MenuKind::Anvil), "Anvil");
}

TEST(OpenKinds, ChatAndDamageKinds) {
    EXPECT_EQ(chat_kind_from_identifier(Identifier("minecraft:chat")), 0u);
    EXPECT_EQ(chat_kind_from_identifier(Identifier("chat")), 0u);
    // The built-in chat kinds have ids 0 to 6, so 7, their count, stands for a custom kind. The
    // path "chat" does not help when the namespace differs.
    EXPECT_EQ(chat_kind_from_identifier(Identifier("other:chat")), 7u);
    EXPECT_EQ(chat_kind_from_identifier(Identifier("team_msg_command_outgoing")), 6u);

    // A built-in kind turns into an identifier without a stored namespace; the namespace appears
    // only in print.
    const Identifier say = chat_kind_to_identifier(ChatKind(BuiltinChatKind(4)));
    EXPECT_FALSE(say.has_namespace());
    EXPECT_EQ(say.path(), "say_command");
    EXPECT_EQ(say.to_string(), "minecraft:say_command");
    const ChatKind custom = ChatKind::custom(Identifier("srv:shout"));
    EXPECT_EQ(custom.discriminant(), 7u);
    // A custom kind gives back its identifier with the namespace it came with.
    EXPECT_EQ(chat_kind_to_identifier(custom).text(), "srv:shout");

    // There are 51 built-in damage kinds: 50 is the last of them, and 51 means custom.
    EXPECT_EQ(damage_kind_from_identifier(Identifier("sulfur_cube_hot")), 42u);
    EXPECT_EQ(damage_kind_from_identifier(Identifier("wither_skull")), 50u);
    // A name in the default namespace is custom as well when no built-in kind has it.
    EXPECT_EQ(damage_kind_from_identifier(Identifier("no_such_damage")), 51u);
    EXPECT_EQ(damage_kind_of(Identifier("arrow")).discriminant(), 0u);
    // Unlike the lookup above, which yields only a number, this result keeps the identifier of a
    // custom kind.
    const DamageKind d = damage_kind_of(Identifier("srv:laser"));
    // Fatal, because the next line dereferences an identifier that a built-in kind is not expected
    // to have.
    ASSERT_TRUE(d.is_custom());
    EXPECT_EQ(d.custom_identifier()->text(), "srv:laser");
    EXPECT_EQ(d.discriminant(), 51u);
}

TEST(Tags, MembershipAndCounts) {
    struct Row {
        std::size_t size, expected;
    };
    // The sizes decide how contains_id works: up to 64 ids it scans, above that it searches by
    // halving. Both ways are represented here, and so is an empty set.
    const Row sizes[] = {
        {FENCE_GATE_BLOCKS.size(), 12},
        {SHULKER_BOX_BLOCKS.size(), 17},
        {DOOR_BLOCKS.size(), 21},
        {TRAPDOOR_BLOCKS.size(), 21},
        {BUTTON_BLOCKS.size(), 14},
        {CLIMBABLE_BLOCKS.size(), 9},
        {CLIMBABLE_COBWEB_BERRY_BLOCKS.size(), 11},
        {LEAVES_BLOCKS.size(), 11},
        {WOOL_BLOCKS.size(), 16},
        {VINE_AND_LICHEN_BLOCKS.size(), 2},
        {SWORD_EFFICIENT_BLOCKS.size(), 22},
        {SWORD_INSTANT_BLOCKS.size(), 2},
        {AXE_MINEABLE_BLOCKS.size(), 286},
        {HOE_MINEABLE_BLOCKS.size(), 29},
        {SHOVEL_MINEABLE_BLOCKS.size(), 36},
        {PICKAXE_MINEABLE_BLOCKS.size(), 510},
        {NOT_FOR_WOODEN_TOOLS.size(), 108},
        {NOT_FOR_STONE_TOOLS.size(), 17},
        {NOT_FOR_IRON_TOOLS.size(), 5},
        {NOT_FOR_DIAMOND_TOOLS.size(), 0},
        {ARROW_ITEMS.size(), 3},
        {SWORD_ITEMS.size(), 7},
        {SADDLE_WEARERS.size(), 11},
        {HARNESS_WEARERS.size(), 1},
        {HORSE_ARMOR_WEARERS.size(), 2},
        {NAUTILUS_ARMOR_WEARERS.size(), 2},
    };
    for (const auto& r : sizes) EXPECT_EQ(r.size, r.expected);

    EXPECT_TRUE(PICKAXE_MINEABLE_BLOCKS.contains(BlockKind::Stone));
    EXPECT_TRUE(PICKAXE_MINEABLE_BLOCKS.contains(BlockKind::HeavyCore));
    EXPECT_FALSE(PICKAXE_MINEABLE_BLOCKS.contains(BlockKind::Dirt));
    EXPECT_TRUE(CLIMBABLE_BLOCKS.contains(BlockKind::Ladder));
    EXPECT_TRUE(CLIMBABLE_BLOCKS.contains(BlockKind::CaveVinesPlant));
    // Cobweb tells the two climbable sets apart: the one with 9 ids lacks it and the one with 11
    // has it.
    EXPECT_FALSE(CLIMBABLE_BLOCKS.contains(BlockKind::Cobweb));
    EXPECT_TRUE(CLIMBABLE_COBWEB_BERRY_BLOCKS.contains(BlockKind::Cobweb));
    EXPECT_TRUE(CLIMBABLE_COBWEB_BERRY_BLOCKS.contains(BlockKind::SweetBerryBush));
    EXPECT_TRUE(DOOR_BLOCKS.contains(BlockKind::IronDoor));
    EXPECT_TRUE(SWORD_ITEMS.contains(Item::NetheriteSword));
    EXPECT_TRUE(HARNESS_WEARERS.contains(EntityKind::HappyGhast));
    // An empty set must answer no for each block id, without looking at a first member.
    for (std::uint32_t i = 0; i < RegistryTraits<BlockKind>::count; ++i)
        EXPECT_FALSE(NOT_FOR_DIAMOND_TOOLS.contains_id(i));

    // The binary search agrees with a plain scan for every id, members or not.
    for (const auto* tag :
         {&PICKAXE_MINEABLE_BLOCKS, &AXE_MINEABLE_BLOCKS, &NOT_FOR_WOODEN_TOOLS}) {
        // With 510, 286 and 108 ids these sets are past the limit of 64 and take the halving
        // search, which relies on ascending ids. The std::set gives an answer that does not depend
        // on their order.
        const std::set<std::uint32_t> members(tag->members().begin(), tag->members().end());
        // The loop includes the count itself, an id no block has. For an id above all members the
        // search ends on the last one and finds it unequal; for one below them it stays at the
        // first.
        for (std::uint32_t i = 0; i <= RegistryTraits<BlockKind>::count; ++i)
            EXPECT_EQ(tag->contains_id(i), members.count(i) == 1) << i;
    }
}

}  // namespace

namespace {

// Returns the cursor's position next to the result, so a test can see how many bytes were used
// even when the read failed. The bytes are taken by value and live until the call returns.
template <Registry T>
std::pair<calyra_buf::BufResult<T>, std::uint64_t> read_id(std::vector<std::uint8_t> bytes) {
    calyra_buf::Cursor cur(bytes);
    auto r = read_registry_id<T>(cur);
    return {r, cur.position()};
}

TEST(RegistryIds, ReadClampsAndFailsOnlyAtEndOfData) {
    using B = std::vector<std::uint8_t>;
    auto block = [](B b) {
        calyra_buf::Cursor c(b);
        auto r = read_block_kind_id(c);
        // 9999 marks a failed read. It lies above the ids of both registries, so it cannot be
        // taken for a block or an item.
        return r ? registry_id(*r) : 9999u;
    };
    auto item = [](B b) {
        calyra_buf::Cursor c(b);
        auto r = read_item_id(c);
        return r ? registry_id(*r) : 9999u;
    };
    // A VarInt carries seven bits per byte, lowest first: AB 09 is 43 + 9 * 128 = 1195, the last
    // block. AC 09 is 1196, one too many, and reads as 0.
    EXPECT_EQ(block({0xAB, 0x09}), registry_id(BlockKind::FireflyBush));
    EXPECT_EQ(block({0xAC, 0x09}), 0u);
    // 80 0C is 12 * 128 = 1536, the last item, and 81 0C is the first id past the end.
    EXPECT_EQ(item({0x80, 0x0C}), registry_id(Item::OminousBottle));
    EXPECT_EQ(item({0x81, 0x0C}), 0u);
    // The same byte means a different thing in each registry, so the reader has to match the field
    // being read.
    EXPECT_EQ(block({0x08}), registry_id(BlockKind::GrassBlock));
    EXPECT_EQ(item({0x08}), registry_id(Item::Deepslate));

    // The pairs from here on read the last id of a registry and then the one after it: 0x4C is 76
    // of 77 statistics, and 0x4D falls back to 0.
    auto [stat, stat_pos] = read_id<CustomStat>({0x4C});
    EXPECT_EQ(*stat, CustomStat(76));
    EXPECT_EQ(*read_id<CustomStat>({0x4D}).first, CustomStat(0));
    // 9D 01 is 29 + 128 = 157, the last of 158 entity kinds.
    EXPECT_EQ(*read_id<EntityKind>({0x9D, 0x01}).first, EntityKind::FishingBobber);
    EXPECT_EQ(*read_id<EntityKind>({0x9E, 0x01}).first, EntityKind::AcaciaBoat);
    EXPECT_EQ(*read_id<ParticleKind>({0x7C}).first, ParticleKind::SulfurCubeGoo);
    EXPECT_EQ(*read_id<ParticleKind>({0x7D}).first, ParticleKind::AngryVillager);
    EXPECT_EQ(*read_id<DataComponentKind>({0x6E}).first, DataComponentKind::ShulkerColor);
    EXPECT_EQ(data_component_kind_identifier(DataComponentKind::ShulkerColor),
              "minecraft:shulker/color");
    EXPECT_EQ(*read_id<DataComponentKind>({0x6F}).first, DataComponentKind::CustomData);
    EXPECT_EQ(*read_id<MenuKind>({24}).first, MenuKind::Stonecutter);
    EXPECT_EQ(*read_id<MenuKind>({25}).first, MenuKind::Generic9x1);
    EXPECT_EQ(*read_id<VillagerProfession>({15}).first, VillagerProfession::None);
    EXPECT_EQ(*read_id<GameRule>({59}).first, GameRule::AdvanceTime);
    // AF 0F is 47 + 15 * 128 = 1967, the last of 1968 sounds.
    EXPECT_EQ(*read_id<SoundEvent>({0xAF, 0x0F}).first, SoundEvent::EntitySmallSulfurCubeEat);
    EXPECT_EQ(*read_id<SoundEvent>({0xB0, 0x0F}).first, SoundEvent(0));

    // VarInt -1 reads as id 0 everywhere, and its five bytes are consumed.
    auto [neg, neg_pos] = read_id<SoundEvent>({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x01});
    EXPECT_EQ(*neg, SoundEvent(0));
    // Four bytes give 28 bits and the fifth gives the top four. The sixth byte belongs to the next
    // field and stays unread.
    EXPECT_EQ(neg_pos, 5u);
    EXPECT_EQ(*read_id<BlockKind>({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).first, BlockKind::Air);

    // The first input has no byte at all. In the second, the high bit of 0x80 announces another
    // byte that never comes.
    for (const B& cut : {B{}, B{0x80}}) {
        auto [r, pos] = read_id<Item>(cut);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().is<calyra_buf::buf_error::Io>());
        EXPECT_EQ(r.error().display(), "failed to fill whole buffer");
        // The bytes read before the failure stay consumed; the cursor does not go back to the
        // start.
        EXPECT_EQ(pos, cut.size());
    }

    calyra_buf::WriteBuf out;
    write_registry_id(Item::OminousBottle, out);
    // Writing gives the same two bytes that were read as the last item above.
    EXPECT_EQ(out, (B{0x80, 0x0C}));
    const B raw = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    calyra_buf::Cursor raw_cur(raw);
    // The raw reader knows no registry and returns the number unchanged, where a registry read of
    // the same bytes gives id 0.
    EXPECT_EQ(*read_varint_raw(raw_cur), 0xFFFFFFFFu);
}

}  // namespace
