#pragma once
// The GUI texture registry as the GUI's sprite source and texture
// registry: the draw list's sprites and the textures of text objects come
// from here, and the GUI renderer takes the queued pixels once a frame.

#include "client/fonts/player_skins.hpp"
#include "client/fonts/texture_registry.hpp"
#include "client/gui/draw_list.hpp"
#include "client/gui/gui_gpu.hpp"
#include "client/gui/text_textures.hpp"

#include <vector>

namespace client::fonts {

class GuiTextures final : public gui::SpriteSource, public gui::TextureRegistry {
public:
    // The reader and the loader (none: each texture is loaded at once) must
    // outlive the registry; `device_side` is the longest side the device
    // takes (GuiTextureRegistry::max_texture_side), `max_gui_scale` the
    // window's largest GUI scale.
    GuiTextures(const ResourceReader& reader, std::uint32_t device_side,
                resources::ImageLoader* loader = nullptr, std::uint32_t max_gui_scale = 1)
        : registry_(device_side, max_gui_scale), reader_(&reader) {
        registry_.loader = loader;
    }

    gui::DrawSprite sprite(std::string_view id) override;
    std::string player_skin_texture(const client_net::TextPlayerProfile& profile) override;
    std::string texture_id_for_sprite(std::string_view atlas, std::string_view sprite) override;
    void register_texture(std::string_view id) override;
    void register_player_skin(const client_net::TextPlayerProfile& profile) override;

    // A downloaded skin's arrival, decoded (64 x 64 RGBA8); true when it was
    // registered (the GUI's texture stamp must then change).
    bool set_player_skin(std::string_view key, std::span<const std::uint8_t> pixels);

    // Moves the queued sprite and texture pixels, with those of the
    // textures loaded since the last call, to the end of `out`; whether any
    // texture arrived (what was drawn without it must be drawn again).
    bool take_uploads(std::vector<gui::GuiTextureUpload>& out);

    GuiTextureRegistry& registry() { return registry_; }
    const GuiTextureRegistry& registry() const { return registry_; }

private:
    GuiTextureRegistry registry_;
    const ResourceReader* reader_;
};

}  // namespace client::fonts
