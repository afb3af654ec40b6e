/*
 * Chooses the texture a player's skin is drawn from and makes sure it is registered. A skin stored
 * under its key comes first, then the profile's texture override, then a default skin picked from
 * the UUID.
 */
#include "client/fonts/player_skins.hpp"

#include "client/resources/skins.hpp"

#include <fmt/format.h>

namespace client::fonts {

SkinSource skin_source_of(const client_net::TextPlayerProfile& profile) {
    SkinSource out;
    out.uuid = profile.id;
    out.skin_key = profile.skin_url;
    out.texture_override = profile.texture;
    return out;
}

std::string player_skin_texture(const GuiTextureRegistry& registry, const SkinSource& source) {
    if (source.skin_key) {
        // A key counts only once its pixels are registered; until then the choice falls through to
        // the override or the default skin.
        std::string id = fmt::format("skin:{}", *source.skin_key);
        if (registry.textures.count(id) != 0) return id;
    }
    if (source.texture_override) {
        const std::string& t = *source.texture_override;
        const std::size_t colon = t.find(':');
        // A name without a namespace gets the default one: "a/b" becomes
        // "minecraft:textures/a/b.png", while "x:a/b" becomes "x:textures/a/b.png".
        if (colon == std::string::npos) return fmt::format("minecraft:textures/{}.png", t);
        return fmt::format("{}:textures/{}.png", std::string_view(t).substr(0, colon),
                           std::string_view(t).substr(colon + 1));
    }
    const auto& skin = resources::default_skins[resources::default_skin_index(source.uuid)];
    return fmt::format("minecraft:textures/{}.png", skin.texture_id);
}

std::shared_ptr<const std::string> register_player_skin(GuiTextureRegistry& registry,
                                                        const ResourceReader& reader,
                                                        const SkinSource& source) {
    auto id = std::make_shared<const std::string>(player_skin_texture(registry, source));
    // An id made from a skin key was just found in the registry and has no file to read, so it is
    // not loaded through the reader.
    if (id->rfind("skin:", 0) != 0) register_texture(registry, reader, *id);
    return id;
}

bool set_player_skin_texture(GuiTextureRegistry& registry, std::string_view key,
                             std::span<const std::uint8_t> pixels) {
    // Checked before anything is stored, so pixels of the wrong size leave the registry as it was.
    if (pixels.size() != resources::skin_layer_bytes) return false;
    insert_texture_entry(
        registry, std::make_shared<const std::string>(fmt::format("skin:{}", key)),
        RgbaImage{resources::skin_size, resources::skin_size, {pixels.begin(), pixels.end()}});
    return true;
}

}  // namespace client::fonts
