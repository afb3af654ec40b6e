/*
 * Adapts the free functions over one texture registry to the two interfaces the GUI draws through.
 * Lookups and registrations go to the registry with the stored reader, and the pixels queued there
 * leave in one batch when the uploads are taken.
 */
#include "client/fonts/gui_textures.hpp"

namespace client::fonts {

gui::DrawSprite GuiTextures::sprite(std::string_view id) {
    const GuiSpriteInfo& s = load_gui_sprite(registry_, *reader_, id);
    return {s.scaling, s.left, s.right, s.top, s.bottom, s.page};
}

std::string GuiTextures::player_skin_texture(const client_net::TextPlayerProfile& profile) {
    // The fonts:: prefix is needed: the member of the same name would otherwise hide the free
    // function.
    return fonts::player_skin_texture(registry_, skin_source_of(profile));
}

std::string GuiTextures::texture_id_for_sprite(std::string_view atlas, std::string_view sprite) {
    return fonts::texture_id_for_sprite(atlas, sprite);
}

void GuiTextures::register_texture(std::string_view id) {
    fonts::register_texture(registry_, *reader_, id);
}

void GuiTextures::register_player_skin(const client_net::TextPlayerProfile& profile) {
    fonts::register_player_skin(registry_, *reader_, skin_source_of(profile));
}

bool GuiTextures::set_player_skin(std::string_view key, std::span<const std::uint8_t> pixels) {
    return set_player_skin_texture(registry_, key, pixels);
}

bool GuiTextures::take_uploads(std::vector<gui::GuiTextureUpload>& out) {
    // Runs before the loop so that textures loaded since the last call leave in this batch.
    const bool arrived = take_loaded_textures(registry_);
    for (PendingUpload& u : registry_.pending) {
        gui::GuiTextureUpload w;
        // Sprites are addressed by page number and position within the page, other textures by
        // name alone.
        if (u.kind == PendingUpload::Kind::Sprite) {
            w.number = u.page;
            w.x = u.x;
            w.y = u.y;
        } else {
            w.name = *u.id;
        }
        w.width = u.image.width;
        w.height = u.image.height;
        w.pixels = std::move(u.image.pixels);
        out.push_back(std::move(w));
    }
    // The pixels were moved out above, so the entries left behind are hollow and must not be sent
    // again.
    registry_.pending.clear();
    return arrived;
}

}  // namespace client::fonts
