#pragma once
// GUI files in memory, each marked as the client jar's or a pack's, and
// the client jar's 32 GUI sprites as small solid images.

#include "client/gui/atlas.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace client::gui::testing {

struct FakeResources final : GuiResources {
    std::map<std::string, GuiFile> files;
    tl::expected<std::optional<GuiFile>, resources::ResourceError> read(
        std::string_view path) const override;
    void put(const std::string& path, std::string_view bytes, bool pack = false);
};

std::string sprite_path(const GuiSpriteName& s);
FakeResources all_sprites();

}  // namespace client::gui::testing
