#pragma once
// The textures that laid-out text needs besides the font pages: the sprite
// and player-head objects of text components, drawn from textures of the
// GUI texture registry.

#include "client/gui/glyph_layout.hpp"
#include "client/gui/texture_key.hpp"

#include <span>
#include <string>
#include <string_view>

namespace client::gui {

class TextureRegistry {
public:
    virtual ~TextureRegistry() = default;
    // "skin:<id>" when the player's downloaded skin is registered, else a
    // default skin's id.
    virtual std::string player_skin_texture(const client_net::TextPlayerProfile& profile) = 0;
    virtual std::string texture_id_for_sprite(std::string_view atlas, std::string_view sprite) = 0;
    // Loads the texture when the registry does not hold it yet.
    virtual void register_texture(std::string_view id) = 0;
    virtual void register_player_skin(const client_net::TextPlayerProfile& profile) = 0;
};

// A font glyph samples its page; a sprite the texture the registry names
// for it (untextured without a registry).
TextureKey glyph_texture_key(const GlyphQuad& glyph, TextureRegistry* registry);
// Registers the skins, then the sprite textures, that the texts' objects
// name, in the order met.
void register_text_textures(std::span<const TextLayout* const> texts, TextureRegistry& registry);

}  // namespace client::gui
