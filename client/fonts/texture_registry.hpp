#pragma once
// The GUI's textures by id: GUI sprites packed on shelves into 2048 × 2048
// pages, whole textures (menu backgrounds, skins) by their own id, and the
// queue of pixels the GUI renderer writes into its textures once a frame.
// An image that cannot be had is the 16 × 16 missing-texture checkerboard;
// nothing here reports an error. A sprite is kept at what the window's
// largest GUI scale shows of it (gui::kept_sprite_size()): a pack's larger
// image, the jar's scaled, shrunk by a factor of how many times the jar's it
// is. One larger than a page, or without room once the pages reach their
// bound, is drawn smaller by the same rule: it covers the same place on
// screen, since its users cut it by fractions.
//
// Each image is read, decoded, cut to its first frame and brought to the
// size its road draws on the image loader's workers (a sprite's metadata
// read there too); the frame only places what arrives and moves its pixels
// into the queue.

#include "client/fonts/font_store.hpp"
#include "client/gui/sprite_meta.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "client/resources/image_loader.hpp"
#include "platform/base/shelf_packer.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::fonts {

inline constexpr std::uint32_t sprite_page_size = 2048;
// 16 MiB each, so the pages take at most 128 MiB: beyond that a sprite
// without room is drawn smaller on a page that has room for it.
inline constexpr std::size_t max_sprite_pages = 8;

struct SpritePage {
    platform::ShelfPacker packer{sprite_page_size, sprite_page_size};
};

struct GuiSpriteInfo {
    gui::SpriteScaling scaling;
    float left = 0, right = 0, top = 0, bottom = 0;  // fractions of the page
    std::uint16_t page = 0;
};

struct PendingUpload {
    enum class Kind : std::uint16_t { Sprite = 0, Texture = 1 };
    Kind kind = Kind::Sprite;
    std::uint16_t page = 0;  // sprites
    std::uint32_t x = 0, y = 0;
    std::shared_ptr<const std::string> id;  // textures
    RgbaImage image;
};

using TextureSize = std::pair<std::uint32_t, std::uint32_t>;

// What the worker that loads a sprite finds beside its pixels: written
// before its answer is sent, read once the answer is taken. The size it was
// read at, and how many times the jar's image that is, are the answer's
// (resources::LoadedImage::decoded_size and texel_multiple).
struct SpriteShape {
    gui::SpriteScaling scaling;
    // The size its screens lay it out at (gui::SpriteFile::layout).
    resources::ImageSize layout;
};

struct GuiTextureRegistry {
    // There is no side that takes any texture: whoever makes the registry
    // says which device its textures are for, and the window's largest GUI
    // scale.
    explicit GuiTextureRegistry(std::uint32_t device_side, std::uint32_t gui_scale = 1)
        : max_gui_scale(gui_scale), max_texture_side(device_side) {}

    std::vector<SpritePage> pages;
    std::vector<PendingUpload> pending;
    TextMap<GuiSpriteInfo> sprites;
    TextMap<TextureSize> textures;
    // The first sprite whose screens lose texels of it
    // (gui::screen_loses_texels()) by each cause, a page's side or the pages
    // full, is said once for that cause.
    std::FILE* warnings = stderr;
    bool beyond_page_said = false, pages_full_said = false;
    // The window's largest GUI scale, the GUI atlas's too: each sprite
    // keeps what it shows of it at its layout size (gui::gui_sprite_layout(),
    // else its jar image's), fitted on the workers.
    std::uint32_t max_gui_scale;
    // The sprites placed from their files, of which a larger scale's loss
    // is asked (gui::add_texel_losses()).
    std::vector<gui::KeptSprite> kept;
    // Loads textures by id beside the frame; none: each is loaded at once
    // through the caller's reader (a tool, a test).
    resources::ImageLoader* loader = nullptr;
    // The longest side a whole texture is drawn at, the device's, fitted on
    // the workers.
    std::uint32_t max_texture_side;
    // The ids handed to the loader and not arrived yet, and every id handed
    // over by its load's tag.
    platform::TextSet loading;
    std::vector<std::string> loaded_ids;
    // The sprites' shapes by their loads' tags (none for a whole texture):
    // each sprite is drawn as the clear texel until it arrives.
    std::vector<std::shared_ptr<const SpriteShape>> sprite_shapes;
    std::optional<GuiSpriteInfo> clear_texel;
    resources::ImageAnswers answers;
};

// The texture's size once it is held; none while its load runs. A texture
// that cannot be had arrives as the missing texture.
std::optional<TextureSize> register_texture(GuiTextureRegistry& registry,
                                            const ResourceReader& reader, std::string_view id);
// Takes the textures loaded since the last call into the registry (their
// pixels queued); whether any arrived.
bool take_loaded_textures(GuiTextureRegistry& registry);
// Stores the size under the id (replacing one) and queues the image.
TextureSize insert_texture_entry(GuiTextureRegistry& registry,
                                 std::shared_ptr<const std::string> id, RgbaImage image);
// The sprite's place on the pages; while its load runs, a clear texel's
// (the sprite arrives through take_loaded_textures()).
const GuiSpriteInfo& load_gui_sprite(GuiTextureRegistry& registry, const ResourceReader& reader,
                                     std::string_view id);
// "{ns}:textures/gui/sprites/{path}.png" for the "gui" atlas (or one ending
// in ":gui"), "{ns}:textures/{path}.png" otherwise.
std::string texture_id_for_sprite(std::string_view atlas, std::string_view sprite);

}  // namespace client::fonts
