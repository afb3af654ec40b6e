#pragma once
// What the entity drawing needs of the item models, kept small: the baked
// models of a stack in a display context, a few block models by name, the
// display transforms, and item texture images. The item-model library
// implements it; without item models there is no source and carried items
// are not drawn.

#include "client-net/net_types.hpp"
#include "client/render/math.hpp"
#include "client/render/stack_cost.hpp"
#include "client/resources/png.hpp"
#include "platform/base/function_ref.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::render {

// No item road draws an item texture larger than this a side (an item in a
// hand, on the floor or in a slot covers a few hundred pixels at most): each
// image is fitted to it on the loader's workers, so one large texture cannot
// fill the entity road's item atlas, and a texture of this size or less is
// kept as it is, texel for texel.
inline constexpr std::uint32_t item_texture_side = 256;

// Display contexts: none 0, thirdperson_lefthand 1, thirdperson_righthand 2,
// firstperson_lefthand 3, firstperson_righthand 4, head 5, gui 6, ground 7,
// fixed 8, on_shelf 9.
inline constexpr std::size_t display_context_count = 10;

struct BakedItemQuad {
    std::string texture;  // texture id, "minecraft:item/stick"
    std::array<Float3, 4> positions;
    std::array<std::array<float, 2>, 4> uvs;  // 0..1 over the texture image
    Float3 normal;
};

struct BakedItemModel {
    std::string name;  // what the model key hashes
    std::vector<BakedItemQuad> quads;
    std::array<std::optional<Mat4>, display_context_count> display;
    // What the model costs a stack; the parts of one model split by tint
    // carry it on their first.
    StackCost cost;
};

// One model of a stack and the colour its quads are multiplied by: the
// stack's tint for the model's tinted faces, white for the rest.
struct ItemModelDraw {
    std::shared_ptr<const BakedItemModel> model;
    std::uint32_t tint = 0xFFFFFF;  // 0xRRGGBB
};
using ItemModelList = std::vector<ItemModelDraw>;

class ItemModelSource {
public:
    virtual ~ItemModelSource() = default;
    // Appends the models that draw the stack in the context (maybe none),
    // a model with tinted faces as one model per tint.
    virtual void models_for_stack(const client_net::ItemView& stack, std::uint8_t context,
                                  ItemModelList& out) const = 0;
    // A baked block model by name ("minecraft:block/item_frame"), or none.
    virtual std::shared_ptr<const BakedItemModel> block_model(std::string_view name) const = 0;
    // The transform of an item drawn by a prepared block-entity model.
    virtual Mat4 special_display_transform(std::string_view item, std::uint8_t context) const = 0;
    // The RGBA image of an item texture ("drovstrike:item/f5_lock"), or
    // none; none too while it is still being decoded, with `decoding` set
    // then (when given). The models of a stack come only once their
    // textures are decoded.
    virtual std::shared_ptr<const resources::RgbaImage> texture_image(std::string_view id,
                                                                      bool* decoding) const = 0;
    // Runs `work` (writing a texture for the items' draws, say) as a piece of
    // the frame's item work, when the frame has time left for one: false
    // when it does not, and the caller tries again on a later frame. Without
    // a frame's time, it always runs.
    virtual bool within_item_time(platform::FunctionRef<void()> work) const {
        work();
        return true;
    }
};

// The model's transform for the context: a left-hand context falls back to
// the matching right-hand one, and a model without one is centred.
Mat4 display_transform_for_context(const BakedItemModel& model, std::uint8_t context);

}  // namespace client::render
