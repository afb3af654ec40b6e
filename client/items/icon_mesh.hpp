#pragma once
// Icon geometry: every face of an icon model (already turned by its
// element's rotation and its texture resolved by the held items' bake)
// placed in icon space through the model's GUI display transform, faces
// turned away dropped, shaded by the GUI light and tinted.

#include "client/items/icon_model.hpp"
#include "client/items/icon_tree.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace client::items {

struct IconQuad {
    std::array<std::array<float, 2>, 4> uv;        // 0..1 of the texture
    std::array<std::array<float, 3>, 4> position;  // x right, y down (0..1), z towards the viewer
    std::uint64_t texture = 0;                     // index into the mesh's texture names
    std::array<float, 3> colour{1, 1, 1};          // shade x tint / 255
};

struct IconMesh {
    std::vector<IconQuad> quads;
    std::vector<std::string> texture_names;
};

void bake_gui_item_mesh(IconMesh& mesh, const IconModel& model, std::span<const Rgb> tints);

}  // namespace client::items
