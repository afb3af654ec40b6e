/*
 * Works out two things from a block state's id and its text properties: the fixed colours for tint
 * indices 0 and 1, and the fluid standing in the block. Both lookups drop the "minecraft:" prefix
 * and compare the rest with literal names, and the first match decides. A state that matches
 * nothing gets white tints and no fluid. Numbers in properties are parsed leniently, so a missing
 * or malformed value falls back to a default instead of failing.
 */
#include "client/resources/tints.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace client::resources {

namespace {

// Another namespace keeps its prefix, so "foo:water" equals none of the literal names below.
std::string_view stripped_name(std::string_view id) {
    constexpr std::string_view prefix = "minecraft:";
    if (id.starts_with(prefix)) id.remove_prefix(prefix.size());
    return id;
}

template <std::size_t N>
bool one_of(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A decimal property value, 0 when it is missing or not a number.
double decimal_property(const BlockProperties& properties, std::string_view name) {
    const auto value = find_by_name(properties, name);
    if (!value) return 0;
    double out = 0;
    // The whole value must be consumed, so "7x" counts as 0. from_chars also accepts "inf" and
    // "nan", which the isfinite test turns into 0.
    const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), out);
    if (ec != std::errc() || end != value->data() + value->size() || !std::isfinite(out)) return 0;
    return out;
}

// Written as !(v > 0) so that NaN also ends at 0. Both limits come before the cast because
// converting an out-of-range double to a byte is undefined.
std::uint8_t clamp_truncate(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(v);
}

std::uint8_t nearest_byte(float v) {
    const float r = std::round(v * 255.0f);
    if (!(r > 0)) return 0;
    if (r >= 255) return 255;
    return static_cast<std::uint8_t>(r);
}

// Age 7 gives 224, 199, 28, the same colour block_tint_color() uses for attached stems.
Rgb stem_colour(const BlockProperties& properties) {
    const double a = decimal_property(properties, "age");
    return {clamp_truncate(32 * a), clamp_truncate(255 - 8 * a), clamp_truncate(4 * a)};
}

// Power 15 gives f = 1, so red is 1.0, green 0.2 and blue clamps from -0.1 to 0: bytes 255, 51, 0.
// Power 0 takes the smaller red offset, 0.3.
Rgb wire_colour(const BlockProperties& properties) {
    const float f = static_cast<float>(decimal_property(properties, "power")) / 15.0f;
    const float red = f > 0 ? 0.6f * f + 0.4f : 0.6f * f + 0.3f;
    const float green = std::clamp(f * f * 0.7f - 0.5f, 0.0f, 1.0f);
    const float blue = std::clamp(f * f * 0.6f - 0.7f, 0.0f, 1.0f);
    return {nearest_byte(red), nearest_byte(green), nearest_byte(blue)};
}

TintColours both(Rgb c) {
    return {c, c};
}

// The height of a fluid surface from its "level": 1 to 7 fall off from the
// source height; 0, falling fluid (8 and up) and anything unreadable stand full.
float level_height(const BlockProperties& properties) {
    constexpr float full = 8.0f / 9.0f;
    auto value = find_by_name(properties, "level");
    if (!value) return full;
    std::string_view digits = *value;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return full;
    unsigned level = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return full;
        level = level * 10 + static_cast<unsigned>(c - '0');
        // Stopping inside the loop keeps a long run of digits from overflowing `level`.
        if (level > 255) return full;
    }
    // Level 1 stands at 7/9 of a block and level 7 at 1/9.
    if (level >= 1 && level <= 7) return static_cast<float>(8 - level) / 9.0f;
    return full;
}

}  // namespace

// With duplicate keys the first wins. The returned view points into `properties`, which must
// outlive it.
std::optional<std::string_view> find_by_name(const BlockProperties& properties,
                                             std::string_view name) {
    for (const auto& [key, value] : properties)
        if (key == name) return value;
    return std::nullopt;
}

TintColours block_tint_color(const BlockStateDescription& state) {
    const std::string_view name = stripped_name(state.id);
    constexpr Rgb grass{145, 189, 89};
    constexpr Rgb foliage{119, 171, 47};
    if (one_of(name,
               std::array<std::string_view, 8>{"grass_block", "short_grass", "tall_grass", "fern",
                                               "large_fern", "potted_fern", "bush", "sugar_cane"}))
        return both(grass);
    if (one_of(name, std::array<std::string_view, 6>{"oak_leaves", "jungle_leaves", "acacia_leaves",
                                                     "dark_oak_leaves", "mangrove_leaves", "vine"}))
        return both(foliage);
    if (name == "birch_leaves") return both({128, 167, 85});
    if (name == "spruce_leaves") return both({97, 153, 97});
    if (one_of(name, std::array<std::string_view, 3>{"water", "water_cauldron", "bubble_column"}))
        return both({63, 118, 228});
    if (name == "lily_pad") return both({32, 128, 48});
    // Only index 1 is tinted here; index 0 stays white.
    if (name == "pink_petals" || name == "wildflowers") return {{255, 255, 255}, grass};
    if (name == "leaf_litter") return both({123, 83, 52});
    if (name == "attached_melon_stem" || name == "attached_pumpkin_stem")
        return both({224, 199, 28});
    if (name == "melon_stem" || name == "pumpkin_stem") return both(stem_colour(state.properties));
    if (name == "redstone_wire") return both(wire_colour(state.properties));
    return {};
}

FluidState block_fluid(const BlockStateDescription& state) {
    const std::string_view name = stripped_name(state.id);
    constexpr float full = 8.0f / 9.0f;
    if (name == "water") return {FluidKind::Water, level_height(state.properties)};
    if (name == "lava") return {FluidKind::Lava, level_height(state.properties)};
    if (one_of(name, std::array<std::string_view, 5>{"kelp", "kelp_plant", "seagrass",
                                                     "tall_seagrass", "bubble_column"}))
        return {FluidKind::Water, full};
    // An absent property compares unequal to "true". This test runs for ids of any namespace,
    // unlike the name matches above.
    if (find_by_name(state.properties, "waterlogged") == std::optional<std::string_view>("true"))
        return {FluidKind::Water, full};
    return {};
}

}  // namespace client::resources
