#include "client/gui/tests/fixture_resources.hpp"

#include "client/resources/tests/fixtures.hpp"

#include <array>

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

FakeResources scaled_sprites(std::uint32_t scale) {
    // The jar's sizes in table order.
    static constexpr std::array<std::array<std::uint32_t, 2>, gui_sprite_count> sizes{{
        {15, 15}, {32, 32}, {200, 20}, {200, 20}, {200, 20}, {200, 20}, {8, 20},    {8, 20},
        {6, 32},  {6, 32},  {32, 32},  {32, 2},   {32, 2},   {182, 22}, {24, 23},   {29, 24},
        {9, 9},   {9, 9},   {9, 9},    {9, 9},    {9, 9},    {9, 9},    {256, 256}, {24, 24},
        {24, 24}, {16, 16}, {16, 16},  {16, 16},  {16, 16},  {16, 16},  {100, 100}, {100, 100},
    }};
    FakeResources r;
    for (std::size_t i = 0; i < gui_sprite_count; ++i) {
        const auto c = sprite_colour(i);
        r.put(sprite_path(gui_sprite_names[i]),
              resources::testing::solid_png(sizes[i][0] * scale, sizes[i][1] * scale, c[0], c[1],
                                            c[2]),
              true);
    }
    return r;
}

std::array<std::uint8_t, 3> sprite_colour(std::size_t index) {
    const auto i = static_cast<std::uint8_t>(index);
    return {static_cast<std::uint8_t>(40 + i * 6), static_cast<std::uint8_t>(200 - i * 5), 90};
}

}  // namespace client::gui::testing
