#pragma once
// GUI files in memory, each marked as the client jar's or a pack's, and
// the client jar's 32 GUI sprites as small solid images.

#include "client/gui/atlas.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <map>
#include <string>

namespace client::gui::testing {

struct FakeResources final : GuiResources {
    std::map<std::string, GuiFile> files;
    tl::expected<std::optional<GuiFile>, ClientError> read(std::string_view path) const override {
        auto it = files.find(std::string(path));
        if (it == files.end()) return std::optional<GuiFile>{};
        return std::optional<GuiFile>(it->second);
    }
    void put(const std::string& path, std::string_view bytes, bool pack = false) {
        files[path] = GuiFile{resources::testing::to_bytes(bytes), pack};
    }
};

inline std::string sprite_path(const GuiSpriteName& s) {
    return std::string(s.in_sprites_dir ? "assets/minecraft/textures/gui/sprites/"
                                        : "assets/minecraft/textures/gui/") +
           std::string(s.name) + ".png";
}

inline FakeResources all_sprites() {
    FakeResources r;
    for (const auto& s : gui_sprite_names)
        r.put(sprite_path(s), resources::testing::solid_png(4, 3));
    return r;
}

}  // namespace client::gui::testing
