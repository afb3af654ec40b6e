/*
 * Connects laid-out glyphs with the textures they sample. glyph_texture_key names a glyph's
 * texture without loading anything; register_text_textures asks the registry to load what sprites
 * and player heads need. Both get sprite ids from the same registry call, so the key matches the
 * registered texture.
 */
#include "client/gui/text_textures.hpp"

#include <vector>

namespace client::gui {

TextureKey glyph_texture_key(const GlyphQuad& glyph, TextureRegistry* registry) {
    if (const auto* g = std::get_if<FontGlyph>(&glyph.source))
        return TextureKey::font_page(static_cast<std::uint16_t>(g->page));
    const client_net::TextObject* object = glyph.object();
    // Without an object or a registry the key stays the default one.
    if (object == nullptr || registry == nullptr) return TextureKey();
    if (const auto* player = std::get_if<client_net::text_object::Player>(object))
        return TextureKey::named(registry->player_skin_texture(player->profile));
    // An object that is not a player must be an atlas sprite here; std::get would throw for
    // anything else.
    const auto& sprite = std::get<client_net::text_object::AtlasSprite>(*object);
    return TextureKey::named(registry->texture_id_for_sprite(sprite.atlas, sprite.sprite));
}

void register_text_textures(std::span<const TextLayout* const> texts, TextureRegistry& registry) {
    // Points into the layouts, which the caller keeps alive during the call.
    std::vector<const client_net::TextPlayerProfile*> profiles;
    std::vector<std::string> sprites;
    for (const TextLayout* layout : texts) {
        for (const GlyphQuad& glyph : layout->glyphs) {
            const client_net::TextObject* object = glyph.object();
            if (object == nullptr || !std::holds_alternative<SpriteGlyph>(glyph.source)) continue;
            if (const auto* player = std::get_if<client_net::text_object::Player>(object))
                profiles.push_back(&player->profile);
            else if (const auto* s = std::get_if<client_net::text_object::AtlasSprite>(object))
                sprites.push_back(registry.texture_id_for_sprite(s->atlas, s->sprite));
        }
    }
    // Registered only after all texts were walked, skins before sprites. Repeated ids are passed
    // on as they are.
    for (const auto* profile : profiles) registry.register_player_skin(*profile);
    for (const std::string& id : sprites) registry.register_texture(id);
}

}  // namespace client::gui
