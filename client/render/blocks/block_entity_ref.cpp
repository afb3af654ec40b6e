/*
 * Turns a block's name and property list into the reference that says which block-entity model
 * draws the state, or nothing for other blocks. block_entity_model_ref tests the name against one
 * family after another and returns at the first match, so the order of the tests is part of the
 * result. Small helpers read facing and rotation from the properties and replace missing or
 * malformed values with a default, so a bad property never rejects a block. No state is kept
 * between calls.
 */
#include "client/render/blocks/block_entity_ref.hpp"

#include <array>

namespace client::render {
namespace {

// A dye's position here is the index stored in BlockEntityModelRef::colour, so the order must not
// change: "light_blue" is 3.
constexpr std::array<std::string_view, 16> dye_names{
    "white",      "orange", "magenta", "light_blue", "yellow", "lime",  "pink", "gray",
    "light_gray", "cyan",   "purple",  "blue",       "brown",  "green", "red",  "black"};

// Points into the caller's vector, so the result holds only while that vector is unchanged. With
// duplicate keys the first one wins.
const std::string* property(const StateProperties& properties, std::string_view name) {
    for (const auto& [key, value] : properties)
        if (key == name) return &value;
    return nullptr;
}

// A missing facing and an unknown one both give the fallback, so the 255 of direction_from_name
// never reaches a reference.
std::uint8_t facing_or(const StateProperties& properties, std::uint8_t fallback) {
    const std::string* value = property(properties, "facing");
    if (value == nullptr) return fallback;
    const std::uint8_t d = direction_from_name(*value);
    return d == 255 ? fallback : d;
}

// An optional '+', then decimal digits, 0 to 255; 0 for anything else.
std::uint8_t rotation_of(const StateProperties& properties) {
    const std::string* value = property(properties, "rotation");
    if (value == nullptr) return 0;
    std::string_view digits = *value;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return 0;
    unsigned n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so n never passes 2559 and cannot overflow however long the
        // text is. "+12" gives 12, "256" gives 0.
        if (n > 255) return 0;
    }
    return static_cast<std::uint8_t>(n);
}

}  // namespace

std::uint8_t direction_from_name(std::string_view name) {
    constexpr std::array<std::string_view, 6> names{"down", "up", "north", "south", "west", "east"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<std::uint8_t>(i);
    return 255;
}

std::optional<std::uint64_t> dye_colour_from_name(std::string_view name) {
    for (std::size_t i = 0; i < dye_names.size(); ++i)
        if (dye_names[i] == name) return i;
    return std::nullopt;
}

std::optional<BlockEntityModelRef> block_entity_model_ref(std::string_view name,
                                                          const StateProperties& properties) {
    using Tag = BlockEntityModelRef::Tag;
    constexpr std::string_view prefix = "minecraft:";
    if (!name.starts_with(prefix)) return std::nullopt;
    std::string_view rest = name.substr(prefix.size());
    constexpr std::uint8_t up = 1, north = 2;

    if (rest.ends_with("_shulker_box") && rest.size() > 11) {
        BlockEntityModelRef ref{.tag = Tag::ShulkerBox};
        // An unknown prefix still gives a shulker box, only without a colour, whereas an unknown
        // banner colour below rejects the block.
        const auto colour = dye_colour_from_name(rest.substr(0, rest.size() - 12));
        ref.has_colour = colour.has_value();
        ref.colour = colour.value_or(0);
        ref.facing = facing_or(properties, up);
        return ref;
    }
    if (rest == "shulker_box")
        return BlockEntityModelRef{.tag = Tag::ShulkerBox, .facing = facing_or(properties, up)};
    // Must come before the "_banner" test, which these names also pass: "red_wall_banner" would
    // leave "red_wall" there, which is no dye, and the block would get no reference.
    if (rest.ends_with("_wall_banner") && rest.size() > 11) {
        const auto colour = dye_colour_from_name(rest.substr(0, rest.size() - 12));
        if (!colour) return std::nullopt;
        return BlockEntityModelRef{.tag = Tag::Banner,
                                   .facing = facing_or(properties, north),
                                   .colour = *colour,
                                   .on_wall = true};
    }
    if (rest.ends_with("_banner")) {
        const auto colour = dye_colour_from_name(rest.substr(0, rest.size() - 7));
        if (!colour) return std::nullopt;
        return BlockEntityModelRef{
            .tag = Tag::Banner, .colour = *colour, .rotation = rotation_of(properties)};
    }
    if (rest == "player_wall_head")
        return BlockEntityModelRef{
            .tag = Tag::PlayerHead, .facing = facing_or(properties, north), .on_wall = true};
    if (rest == "player_head")
        return BlockEntityModelRef{.tag = Tag::PlayerHead, .rotation = rotation_of(properties)};
    if (rest == "decorated_pot")
        return BlockEntityModelRef{.tag = Tag::DecoratedPot,
                                   .facing = facing_or(properties, north)};

    // A waxed block is drawn as its unwaxed form: "waxed_exposed_copper_chest" goes on as
    // "exposed_copper_chest" and gets the texture "copper_exposed".
    if (rest.starts_with("waxed_")) rest.remove_prefix(6);
    struct Chest {
        std::string_view name;
        Tag tag;
        std::string_view texture;
    };
    static constexpr Chest chests[] = {
        {"chest", Tag::Chest, {}},
        {"trapped_chest", Tag::TrappedChest, {}},
        {"ender_chest", Tag::EnderChest, {}},
        {"copper_chest", Tag::CopperChest, "copper"},
        {"exposed_copper_chest", Tag::CopperChest, "copper_exposed"},
        {"weathered_copper_chest", Tag::CopperChest, "copper_weathered"},
        {"oxidized_copper_chest", Tag::CopperChest, "copper_oxidized"},
    };
    // Whole names are compared, so "trapped_chest" cannot match the "chest" row and the order of
    // the rows does not matter.
    for (const Chest& c : chests) {
        if (rest != c.name) continue;
        BlockEntityModelRef ref{.tag = c.tag, .texture_name = c.texture};
        const std::string* type = property(properties, "type");
        // A missing type, or one that is neither "left" nor "right", counts as a single chest.
        ref.chest_type = type == nullptr ? 0 : *type == "left" ? 1 : *type == "right" ? 2 : 0;
        ref.facing = facing_or(properties, north);
        return ref;
    }
    return std::nullopt;
}

}  // namespace client::render
