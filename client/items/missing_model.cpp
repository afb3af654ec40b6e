#include "client/items/missing_model.hpp"

#include "client/items/element_quads.hpp"
#include "client/resources/png.hpp"

namespace client::items {

namespace {

constexpr render::Float3 cube_from{0, 0, 0}, cube_to{16, 16, 16};
constexpr std::array<float, 4> whole_texture{0, 0, 16, 16};

}  // namespace

const std::shared_ptr<const TextureImage>& missing_texture() {
    // A function-local static is built once, so every caller shares this image and the returned
    // reference stays valid.
    static const std::shared_ptr<const TextureImage> image =
        std::make_shared<const TextureImage>(resources::missing_texture_image());
    return image;
}

const std::shared_ptr<const BakedModel>& missing_baked_model() {
    static const std::shared_ptr<const BakedModel> model = [] {
        auto out = std::make_shared<BakedModel>();
        out->model_id = "minecraft:builtin/missing";
        out->particle = std::string(missing_texture_id);
        for (std::uint8_t face = 0; face < 6; ++face)
            out->quads.push_back({std::string(missing_texture_id),
                                  face_quad(cube_from, cube_to, face, whole_texture, 0, -1)});
        // The cost is taken from the finished quads, so it has to follow the loop that adds all
        // six.
        out->cost = quads_cost(out->quads);
        return std::shared_ptr<const BakedModel>(std::move(out));
    }();
    return model;
}

const IconModel& missing_icon_model() {
    static const IconModel model = [] {
        IconModel out;
        out.quads = missing_baked_model()->quads;
        return out;
    }();
    return model;
}

}  // namespace client::items
