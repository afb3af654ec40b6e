#pragma once
// Player skins as GUI textures: a downloaded skin registered under "skin:"
// and its key, else the player's texture override, else the default skin
// the player's UUID picks.

#include "calyra-buf/primitives.hpp"
#include "client-net/text/rich_text.hpp"
#include "client/fonts/texture_registry.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace client::fonts {

struct SkinSource {
    std::optional<calyra_buf::Uuid> uuid;
    std::optional<std::string> skin_key;
    std::optional<std::string> texture_override;  // namespace:path of a skin texture
};

// A text's player profile: its downloaded skin is keyed by its URL.
SkinSource skin_source_of(const client_net::TextPlayerProfile& profile);

std::string player_skin_texture(const GuiTextureRegistry& registry, const SkinSource& source);
// The texture id, registered (a default or override skin read on first use).
std::shared_ptr<const std::string> register_player_skin(GuiTextureRegistry& registry,
                                                        const ResourceReader& reader,
                                                        const SkinSource& source);
// A downloaded skin's arrival, decoded into the 64 × 64 RGBA8 layout:
// registered under "skin:{key}"; false (nothing changed) for pixels of
// another size.
bool set_player_skin_texture(GuiTextureRegistry& registry, std::string_view key,
                             std::span<const std::uint8_t> pixels);

}  // namespace client::fonts
