/*
 * Holds the texts that enum_hash_name returns, picked by using the enumerator's number as an array
 * index. Each table must therefore list its texts in the order of its enumerators; a swap compiles
 * and silently changes hashes. The sizes are repeated from the header: one text too many fails to
 * compile, while one too few leaves an empty text at the end.
 */
#include "calyra-inventory/components/names.hpp"

namespace calyra_inventory {

// The hash texts. Three of them follow the names that the game serialises
// these values with: the trim material's asset key (in the record hashers),
// the use animation "block" and the map post-processing "lock" and "scale".
const std::array<std::string_view, 4> EnumInfo<Rarity>::hash_names{"common", "uncommon", "rare",
                                                                   "epic"};
const std::array<std::string_view, 2> EnumInfo<MapPostProcessing>::hash_names{"lock", "scale"};
const std::array<std::string_view, 3> EnumInfo<SalmonSize>::hash_names{"small", "medium", "large"};
const std::array<std::string_view, 12> EnumInfo<TropicalFishPattern>::hash_names{
    "kob",     "sunstreak", "snooper", "dasher",    "brinely", "spotty",
    "flopper", "stripey",   "glitter", "blockfish", "betty",   "clayfish"};
// DyeColor::LightBlue has number 3, so it takes the fourth text, "light_blue". A new colour needs
// the enumerator, the description name, this text and both sizes changed together.
const std::array<std::string_view, 16> EnumInfo<DyeColor>::hash_names{
    "white",      "orange", "magenta", "light_blue", "yellow", "lime",  "pink", "gray",
    "light_gray", "cyan",   "purple",  "blue",       "brown",  "green", "red",  "black"};
// The "minecraft:" prefix is part of the hashed text here and in the other variant tables, whereas
// sizes, patterns and colours are bare words.
const std::array<std::string_view, 2> EnumInfo<FoxVariant>::hash_names{"minecraft:red",
                                                                       "minecraft:snow"};
const std::array<std::string_view, 5> EnumInfo<ParrotVariant>::hash_names{
    "minecraft:red_blue", "minecraft:blue", "minecraft:green", "minecraft:yellow_blue",
    "minecraft:gray"};
const std::array<std::string_view, 2> EnumInfo<MooshroomVariant>::hash_names{"minecraft:red",
                                                                             "minecraft:brown"};
const std::array<std::string_view, 7> EnumInfo<RabbitVariant>::hash_names{
    "minecraft:brown", "minecraft:white", "minecraft:black", "minecraft:white_splotched",
    "minecraft:gold",  "minecraft:salt",  "minecraft:evil"};
const std::array<std::string_view, 7> EnumInfo<HorseVariant>::hash_names{
    "minecraft:white", "minecraft:creamy", "minecraft:chestnut",  "minecraft:brown",
    "minecraft:black", "minecraft:gray",   "minecraft:dark_brown"};
const std::array<std::string_view, 4> EnumInfo<LlamaVariant>::hash_names{
    "minecraft:creamy", "minecraft:white", "minecraft:brown", "minecraft:gray"};
const std::array<std::string_view, 5> EnumInfo<AxolotlVariant>::hash_names{
    "minecraft:lucy", "minecraft:wild", "minecraft:gold", "minecraft:cyan", "minecraft:blue"};
const std::array<std::string_view, 10> EnumInfo<ItemUseAnimation>::hash_names{
    "none", "eat", "drink", "block", "bow", "spear", "crossbow", "spyglass", "toot_horn", "brush"};
const std::array<std::string_view, 3> EnumInfo<SwingType>::hash_names{"none", "whack", "stab"};
// equipment_slot_serialized_name returns these same texts, so an edit made for the hash also
// changes how equipment code formats slots.
const std::array<std::string_view, 8> EnumInfo<EquipmentSlot>::hash_names{
    "mainhand", "offhand", "feet", "legs", "chest", "head", "body", "saddle"};
// Shares words with the slot table but not positions: "feet" is number 2 there and 4 here, because
// "any" and "hand" come before it.
const std::array<std::string_view, 10> EnumInfo<SlotGroup>::hash_names{
    "any", "mainhand", "offhand", "hand", "feet", "legs", "chest", "head", "armor", "body"};
const std::array<std::string_view, 3> EnumInfo<ModifierOperation>::hash_names{
    "add_value", "add_multiplied_base", "add_multiplied_total"};
const std::array<std::string_view, 5> EnumInfo<FireworkShape>::hash_names{
    "small_ball", "large_ball", "star", "creeper", "burst"};
// The enumeration is generated, so a regenerated order has to be matched both here and in the
// description names.
const std::array<std::string_view, 7> EnumInfo<registries::VillagerKind>::hash_names{
    "minecraft:desert", "minecraft:jungle", "minecraft:plains", "minecraft:savanna",
    "minecraft:snow",   "minecraft:swamp",  "minecraft:taiga"};

}  // namespace calyra_inventory
