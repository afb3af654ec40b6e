#include "client/gui/tests/fixture_resources.hpp"

#include "client/resources/tests/fixtures.hpp"

namespace client::gui::testing {

tl::expected<std::optional<Bytes>, resources::ResourceError> FakeResources::read(
    std::string_view path) const {
    auto it = files.find(path);
    if (it == files.end()) return std::optional<Bytes>{};
    return std::optional<Bytes>(it->second.bytes);
}

bool FakeResources::from_pack(std::string_view path) const {
    auto it = files.find(path);
    return it != files.end() && it->second.from_pack;
}

void FakeResources::put(const std::string& path, std::string_view bytes, bool pack) {
    files[path] = FakeFile{resources::testing::to_bytes(bytes), pack};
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

}  // namespace client::gui::testing
