/*
 * Turns the layers of a generated model into faces. generated_layers collects the texture ids, and
 * for_each_generated_face walks layers and pixels, handing quads to a visitor; generated_quads
 * gathers those into a vector, and decoded_generated_quads feeds it decoded images once none is
 * pending. GeneratedLayers holds views, so the strings behind them must outlive it, while the
 * quads own their names.
 */
#include "client/items/generated_layers.hpp"

#include "client/render/stack_cost.hpp"

#include <algorithm>
#include <memory>

namespace client::items {

LayerCard generated_layer_card(std::size_t layer) {
    // Both faces move outwards by the same amount: layer 2 gives 2/64 = 0.03125, so its card runs
    // from z 7.46875 to 8.53125.
    const float out = static_cast<float>(layer) * generated_layer_step;
    return {{0, 0, 7.5f - out}, {16, 16, 8.5f + out}};
}

GeneratedLayers generated_layers(
    platform::FunctionRef<std::optional<std::string_view>(std::string_view variable)> texture) {
    GeneratedLayers out;
    for (const std::string_view variable : gui::generated_layer_names) {
        const auto id = texture(variable);
        // A gap ends the list instead of being skipped, so the entries below count are contiguous
        // and an entry's index is its layer number.
        if (!id || id->empty()) break;
        out.textures[out.count++] = *id;
    }
    return out;
}

void for_each_generated_face(
    std::span<const resources::RgbaImage* const> images,
    platform::FunctionRef<void(std::size_t layer, const std::array<ModelVertex, 4>& quad)> visit) {
    std::size_t faces = 0;
    // True once the count is one past the budget, so a caller that counts the quads sees a figure
    // over the limit. The loops test it to end early, and add tests it again because one pixel can
    // ask for four faces.
    const auto full = [&] { return faces > render::max_stack_quads; };
    for (std::size_t layer = 0; layer < images.size() && !full(); ++layer) {
        const auto tint = static_cast<std::int32_t>(layer);
        const auto add = [&](Float3 from, Float3 to, std::uint8_t face, std::array<float, 4> uv) {
            if (full()) return;
            ++faces;
            visit(layer, face_quad(from, to, face, uv, 0, tint));
        };
        const LayerCard card = generated_layer_card(layer);
        add(card.from, card.to, 3, {0, 0, 16, 16});
        // The u range runs backwards because this face is seen from the other side; the picture
        // then stays in line with the south face and the edge faces.
        add(card.from, card.to, 2, {16, 0, 0, 16});

        const resources::RgbaImage* image = images[layer];
        if (image == nullptr) continue;
        // A zero side is taken as 1 so that the divisions below stay finite.
        const std::uint32_t w = image->width == 0 ? 1 : image->width;
        const std::uint32_t h = image->height == 0 ? 1 : image->height;
        if (w > generated_edge_limit || h > generated_edge_limit) continue;
        const float sx = 16.0f / static_cast<float>(w), sy = 16.0f / static_cast<float>(h);
        const auto opaque = [&](std::int64_t x, std::int64_t y) {
            // Outside the image counts as transparent, so a pixel on the border gets its outer
            // edge face. The coordinates are signed because the neighbour tests pass -1.
            if (x < 0 || y < 0 || x >= w || y >= h) return false;
            const std::size_t alpha =
                (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4 + 3;
            return alpha < image->pixels.size() && image->pixels[alpha] != 0;
        };
        // Image rows run down while model y runs up, hence the subtraction from 16. On a 16-pixel
        // image the pixel at x 3, y 0 spans x 3 to 4 and y 16 down to 15, with u 3.1 to 3.9: the
        // inset of a tenth keeps sampling off the neighbouring texels.
        for (std::int64_t y = 0; y < h && !full(); ++y)
            for (std::int64_t x = 0; x < w; ++x) {
                if (!opaque(x, y)) continue;
                const float x0 = static_cast<float>(x) * sx, x1 = static_cast<float>(x + 1) * sx;
                const float top = 16 - static_cast<float>(y) * sy;
                const float bottom = 16 - static_cast<float>(y + 1) * sy;
                const float u0 = (static_cast<float>(x) + 0.1f) * sx;
                const float u1 = (static_cast<float>(x) + 0.9f) * sx;
                const float v0 = (static_cast<float>(y) + 0.1f) * sy;
                const float v1 = (static_cast<float>(y) + 0.9f) * sy;
                if (!opaque(x, y - 1)) add({x0, top, 7.5f}, {x1, top, 8.5f}, 1, {u0, v0, u1, v1});
                if (!opaque(x, y + 1))
                    add({x0, bottom, 7.5f}, {x1, bottom, 8.5f}, 0, {u0, v0, u1, v1});
                if (!opaque(x - 1, y))
                    add({x0, top, 7.5f}, {x0, bottom, 8.5f}, 5, {u0, v1, u1, v0});
                if (!opaque(x + 1, y))
                    add({x1, top, 7.5f}, {x1, bottom, 8.5f}, 4, {u0, v1, u1, v0});
            }
    }
}

std::vector<ModelQuad> generated_quads(const GeneratedLayers& layers,
                                       std::span<const resources::RgbaImage* const> images) {
    std::vector<ModelQuad> quads;
    // Images past the layer count are cut off, as those layers have no texture name to give a
    // quad.
    for_each_generated_face(images.first(std::min(images.size(), layers.count)),
                            [&](std::size_t layer, const std::array<ModelVertex, 4>& quad) {
                                quads.push_back({std::string(layers.textures[layer]), quad});
                            });
    return quads;
}

std::optional<std::vector<ModelQuad>> decoded_generated_quads(const GeneratedLayers& layers,
                                                              TextureLookup textures) {
    std::array<std::shared_ptr<const TextureImage>, gui::generated_layer_names.size()> images;
    std::array<const TextureImage*, gui::generated_layer_names.size()> drawn{};
    bool decoding = false;
    // The loop goes on after a layer reports decoding, so one pass asks for them all. The shared
    // pointers in images keep alive what the raw pointers in drawn refer to until the quads are
    // made.
    for (std::size_t layer = 0; layer < layers.count; ++layer) {
        images[layer] = textures(layers.textures[layer], &decoding);
        drawn[layer] = images[layer].get();
    }
    if (decoding) return std::nullopt;
    return generated_quads(layers, std::span(drawn.data(), layers.count));
}

}  // namespace client::items
