#pragma once
// A generated item model on every item road: which of its layers are drawn
// and the faces the held bake gives them. The icons draw their layers as
// flat cards but judge the model by these faces, so that its stacks have
// one outcome in the hand and in the slot.

#include "client/gui/model_geometry.hpp"
#include "client/items/element_quads.hpp"
#include "client/items/item_textures.hpp"
#include "client/resources/png.hpp"
#include "platform/base/function_ref.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::items {

// A generated layer takes its pixel-edge faces only from a texture of at
// most this many pixels on each side; a larger one keeps its two flat faces.
// An edge face per exposed pixel edge would otherwise reach millions of
// faces for one large pack texture.
inline constexpr std::uint32_t generated_edge_limit = 256;

// Each layer of a generated model is a card one pixel thick whose two
// flat faces lie this much (in sixteenths) nearer their viewers than those
// of the layer below. Every road then draws the upper layer over the lower
// whatever order its quads reach the depth test in (the entity road draws
// each tint's layer as a model of its own) and however its rasteriser
// rounds the depth of two coplanar faces; the edge faces keep the card's
// thickness, so a model costs the same.
inline constexpr float generated_layer_step = 1.0f / 64;

// The card of layer `layer`: its south face looks at +z, its north face at -z.
struct LayerCard {
    Float3 from, to;  // sixteenths
};
LayerCard generated_layer_card(std::size_t layer);

// The textures of a generated model's layers, bottom first.
struct GeneratedLayers {
    std::array<std::string_view, gui::generated_layer_names.size()> textures;
    std::size_t count = 0;
};

// The layers of gui::generated_layer_names up to the first whose texture
// does not resolve, as the game reads them: `texture` gives the texture id
// a layer's variable leads to, none when it leads nowhere. An empty id
// resolves to nothing either.
GeneratedLayers generated_layers(
    platform::FunctionRef<std::optional<std::string_view>(std::string_view variable)> texture);

// The faces of layers drawn with `images` (one a layer, bottom first, null
// for a texture that cannot be read), in order: each layer's two flat
// faces (generated_layer_card) and then, for an image of at most
// generated_edge_limit pixels on each side, a face per exposed edge of an
// opaque pixel, tinted by the layer's index. Past the stack budget's quads the model can draw in no
// stack, so they stop one face past it: what they cost says so without
// every face.
void for_each_generated_face(
    std::span<const resources::RgbaImage* const> images,
    platform::FunctionRef<void(std::size_t layer, const std::array<ModelVertex, 4>& quad)> visit);

// Those faces as quads named by their layer's texture, `images` one a
// layer of `layers`: the held bake's, and with no images read (all null)
// the icon's flat cards.
std::vector<ModelQuad> generated_quads(const GeneratedLayers& layers,
                                       std::span<const resources::RgbaImage* const> images);

// The held bake's faces of `layers`, each layer's texture asked of
// `textures` once, with the decoding flag: none while any of them is still
// being decoded, so that no layer is made without the edges its image
// gives, whatever answers between the asks.
std::optional<std::vector<ModelQuad>> decoded_generated_quads(const GeneratedLayers& layers,
                                                              TextureLookup textures);

}  // namespace client::items
