/*
 * Keeps GUI files in a map from path to bytes, with a pack's entry also carrying the jar copy it
 * covers. put() builds that layering, read() returns the top copy and read_jar() the one beneath.
 * The sprite helpers fill such a store with solid images, whose colours follow from the table
 * index.
 */
#include "client/gui/tests/fixture_resources.hpp"

#include "client/resources/tests/fixtures.hpp"

#include <array>

namespace client::gui::testing {

tl::expected<std::optional<Bytes>, resources::ResourceError> FakeResources::read(
    std::string_view path) const {
    auto it = files.find(path);
    // A missing file is an empty optional inside a successful result, not an error.
    if (it == files.end()) return std::optional<Bytes>{};
    return std::optional<Bytes>(it->second.bytes);
}

bool FakeResources::from_pack(std::string_view path) const {
    auto it = files.find(path);
    return it != files.end() && it->second.from_pack;
}

tl::expected<std::optional<Bytes>, resources::ResourceError> FakeResources::read_jar(
    std::string_view path) const {
    auto it = files.find(path);
    if (it == files.end()) return std::optional<Bytes>{};
    // A pack's file that covered nothing has no jar copy, so this comes back empty.
    return it->second.from_pack ? it->second.jar : std::optional<Bytes>(it->second.bytes);
}

void FakeResources::put(const std::string& path, std::string_view bytes, bool pack) {
    FakeFile file{resources::testing::to_bytes(bytes), pack, std::nullopt};
    // A pack put over another pack's file passes on the first one's jar copy, so stacking packs
    // never makes pack bytes look like the jar's.
    if (const auto it = files.find(path); pack && it != files.end())
        file.jar = it->second.from_pack ? it->second.jar : it->second.bytes;
    files[path] = std::move(file);
}

std::string sprite_path(const GuiSpriteName& s) {
    return std::string(s.in_sprites_dir ? "assets/minecraft/textures/gui/sprites/"
                                        : "assets/minecraft/textures/gui/") +
           std::string(s.name) + ".png";
}

FakeResources all_sprites() {
    FakeResources r;
    for (const auto& s : gui_sprite_names)
        r.put(sprite_path(s), resources::testing::solid_png(4, 3));
    return r;
}

FakeResources scaled_sprites(std::uint32_t scale) {
    FakeResources r;
    for (std::size_t i = 0; i < gui_sprite_count; ++i) {
        const auto c = sprite_colour(i);
        // The jar copy's size: its layout's, but for the menu backgrounds,
        // half theirs, as the jar holds the backgrounds the menus tile over
        // 32 × 32 at 16 × 16: a jar may hold a sprite at another size than
        // the screens lay it out at, and its multiple is the jar copy's.
        const ImageSize layout = gui_sprite_names[i].layout;
        const bool background = gui_sprite_names[i].name.ends_with("menu_background") ||
                                gui_sprite_names[i].name.ends_with("menu_list_background");
        const ImageSize jar = background ? ImageSize{layout.width / 2, layout.height / 2} : layout;
        const std::string path = sprite_path(gui_sprite_names[i]);
        r.put(path, resources::testing::solid_png(jar.width, jar.height, c[0], c[1], c[2]));
        // The jar copy must already be stored, since this put takes it over. A 32 × 32 background
        // at scale 2 has 16 × 16 in the jar and 32 × 32 in the pack.
        if (scale != 1)
            r.put(path,
                  resources::testing::solid_png(jar.width * scale, jar.height * scale, c[0], c[1],
                                                c[2]),
                  true);
    }
    return r;
}

// Index 2 gives (52, 190, 90). Red wraps past 255 from index 36 on, so colours stay in plain steps
// up to 35.
std::array<std::uint8_t, 3> sprite_colour(std::size_t index) {
    const auto i = static_cast<std::uint8_t>(index);
    return {static_cast<std::uint8_t>(40 + i * 6), static_cast<std::uint8_t>(200 - i * 5), 90};
}

}  // namespace client::gui::testing
