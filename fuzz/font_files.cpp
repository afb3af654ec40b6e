// Font definitions and item definitions come from the client jar and from
// the server's texture pack: any bytes must read leniently (the fonts of
// styled text, the icon path's model trees) or fail with an error (the
// menu font), and whatever reads must look its glyphs up without faults.
#include "client/fonts/glyph_lookup.hpp"
#include "client/fonts/item_nodes.hpp"
#include "client/fonts/menu_font.hpp"
#include "client/fonts/pack_item_models.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace client;

namespace {

// The fuzzed bytes as the definition of every font id, and as the topmost
// of two layers' copies.
struct OneFile final : fonts::ResourceReader {
    resources::Bytes bytes;
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        if (path.ends_with(".json")) return std::optional<resources::Bytes>(bytes);
        return std::optional<resources::Bytes>();
    }
    tl::expected<std::vector<resources::Bytes>, resources::ResourceError> read_every_layer(
        std::string_view path) const override {
        if (path.ends_with(".json")) return std::vector<resources::Bytes>{bytes, bytes};
        return std::vector<resources::Bytes>{};
    }
    std::vector<std::string> namespaces() const override { return {"minecraft"}; }
    bool from_pack(std::string_view) const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OneFile file;
    file.bytes.assign(data, data + size);

    fonts::FontStore store = fonts::new_font_store();
    for (char32_t c : {U'a', U' ', U'\u00e7', U'\U0001F600'})
        (void)fonts::glyph_for_char(store, file, "minecraft:default", c);
    (void)fonts::random_glyph_same_width(store, file, "minecraft:default", 6, 7);

    gui::GuiAtlas atlas;
    (void)fonts::create_menu_font(file, atlas);

    // Through the packs' item models, so the trees it reads are compiled too.
    (void)fonts::read_items_file(std::string_view(reinterpret_cast<const char*>(data), size),
                                 fonts::pack_item_models());
    return 0;
}
