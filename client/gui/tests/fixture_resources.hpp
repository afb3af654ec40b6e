#pragma once
// GUI files in memory, each marked as the client jar's or a pack's, and
// the client jar's 32 GUI sprites as small solid images.

#include "client/gui/atlas.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace client::gui::testing {

struct FakeFile {
    Bytes bytes;
    bool from_pack = false;
    std::optional<Bytes> jar;  // the jar's copy beneath a pack's
};

struct FakeResources final : resources::ResourceReader {
    std::map<std::string, FakeFile, std::less<>> files;
    tl::expected<std::optional<Bytes>, resources::ResourceError> read(
        std::string_view path) const override;
    bool from_pack(std::string_view path) const override;
    tl::expected<std::optional<Bytes>, resources::ResourceError> read_jar(
        std::string_view path) const override;
    // A pack's file keeps the jar's copy it goes over.
    void put(const std::string& path, std::string_view bytes, bool pack = false);
};

std::string sprite_path(const GuiSpriteName& s);
FakeResources all_sprites();

// The 32 sprites at the client jar's sizes (their layout sizes: the
// inventory 256 × 256, the hotbar 182 × 22, ...), each solid in a colour of
// its own (sprite_colour(i) for the table's entry i), and over them, where
// `scale` is not 1, a pack's of the same colours at `scale` times the size.
FakeResources scaled_sprites(std::uint32_t scale);
std::array<std::uint8_t, 3> sprite_colour(std::size_t index);

}  // namespace client::gui::testing
