#pragma once
// Fixed tint colours for colour-tinted blocks (the client has no biome
// colour maps) and the fluid of every block state.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::resources {

using Rgb = std::array<std::uint8_t, 3>;

struct TintColours {
    Rgb index0{255, 255, 255};
    Rgb index1{255, 255, 255};
    bool operator==(const TintColours&) const = default;
};

enum class FluidKind : std::uint8_t { Water = 0, Lava = 1, None = 2 };

struct FluidState {
    FluidKind kind = FluidKind::None;
    float height = 0.0f;  // in blocks
    bool operator==(const FluidState&) const = default;
};

using BlockProperties = std::vector<std::pair<std::string, std::string>>;

struct BlockStateDescription {
    std::string id;  // "minecraft:grass_block"
    BlockProperties properties;
};

TintColours block_tint_color(const BlockStateDescription& state);
FluidState block_fluid(const BlockStateDescription& state);
std::optional<std::string_view> find_by_name(const BlockProperties& properties,
                                             std::string_view name);

}  // namespace client::resources
