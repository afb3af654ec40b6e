#pragma once
// Player skins: a downloaded skin decoded into the 64 x 64 layout (the old
// 64 x 32 layout converted), the 18 default skins and the one a UUID picks,
// and the world renderer's skin layers: the default skins (layers 0-17) and
// downloaded skins (layers 18-81), each 64 x 64 RGBA8.

#include "calyra-buf/primitives.hpp"
#include "calyra-core/default_skin.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace client::resources {

inline constexpr std::uint32_t skin_size = 64;
inline constexpr std::size_t skin_layer_bytes = 64 * 64 * 4;
inline constexpr std::uint32_t default_skin_count = calyra_core::default_skin_count;
inline constexpr std::uint32_t skin_layer_count = 82;

struct DefaultSkin {
    std::string_view texture_id;
    bool slim;
};
extern const std::array<DefaultSkin, default_skin_count> default_skins;

// The default skins' layers, each texture taken and fitted as a pack's
// skin texture is (fit_skin_image()). Appends the id of every default skin
// it could not use to `warnings`; such a skin's layer stays fully
// transparent.
std::vector<std::uint8_t> load_fixed_texture_array(const ResourceLayers& layers,
                                                   std::vector<std::string>& warnings);
std::vector<std::uint8_t> placeholder_texture_array();

// A downloaded skin in the 64 x 64 layout, or nothing for anything but a
// 64 x 64 or 64 x 32 PNG. The size is checked from the header, before any
// pixel is decoded.
std::optional<RgbaImage> decode_skin_image(std::span<const std::uint8_t> bytes);

// Whether a skin texture of a pack (a default skin's, the zombie's) is
// drawn at this size: the 64 x 64 layout or the old 64 x 32 one at any whole
// scale, as the game takes an entity texture at any multiple of its size:
// its width a multiple of 64 and its height the width or half of it.
bool skin_size_taken(std::uint32_t width, std::uint32_t height);
// A skin texture of a size skin_size_taken() takes, fitted to the 64-wide
// layout by kept_size()'s rule with its multiple of 64 (each texel the mean
// of the block it covers, so one scaled by nearest neighbour gives back its
// 64-wide texels exactly) and laid out as 64 x 64, the old layout as a
// downloaded skin's is; none for any other.
std::optional<RgbaImage> fit_skin_image(const RgbaImage& image);

using SkinLayerMap = std::unordered_map<std::string, std::uint32_t>;

// A new layer for a key not seen before, while layers remain.
std::optional<std::uint32_t> allocate_skin_layer(SkinLayerMap& map, std::string_view key);

struct PlayerSkin {
    calyra_buf::Uuid uuid;
    std::optional<std::string> skin_key;
    std::uint8_t slim = 0;
    bool show_skin = false;
};

// The default skin of a UUID (calyra_core::default_skin_of).
std::uint32_t default_skin_layer(const calyra_buf::Uuid& uuid);
// The same; a player without UUID gets slim Steve (6).
std::uint32_t default_skin_index(const std::optional<calyra_buf::Uuid>& uuid);

struct SkinChoice {
    std::uint32_t layer = 0;
    bool slim = false;
    bool operator==(const SkinChoice&) const = default;
};
SkinChoice player_skin_layer(const SkinLayerMap& map, const PlayerSkin& player, bool force);

}  // namespace client::resources
