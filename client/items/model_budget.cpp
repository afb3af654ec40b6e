#include "client/items/model_budget.hpp"

#include "client/items/missing_model.hpp"
#include "client/items/texts.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace client::items {

std::shared_ptr<const resources::RgbaImage> decode_item_texture(
    ItemWork& work, std::string_view name, std::string_view path,
    std::span<const std::uint8_t> bytes, std::uint64_t image_limit, TextureDecoder decode) {
    // A size past the road's own limit is the decoder's to refuse.
    const auto size = resources::png_size(bytes);
    const std::uint64_t charged =
        size && size->rgba_bytes() <= image_limit ? size->rgba_bytes() : 0;
    if (!work.textures.take(charged)) {
        if (work.textures.first_refusal())
            work.refusals.report(path, texts::textures_over_budget(name));
        return missing_texture();
    }
    std::optional<resources::RgbaImage> image = decode(bytes);
    const std::uint64_t kept = image ? std::uint64_t{image->pixels.size()} : 0;
    work.textures.give_back(charged - std::min(charged, kept));
    if (!image) return nullptr;
    return std::make_shared<const resources::RgbaImage>(std::move(*image));
}

void ItemWorkTime::start_frame(Clock::duration time) {
    limited_ = true;
    left_ = time;
}

ItemWorkTime::Stretch::Stretch(ItemWorkTime& time)
    : time_(time),
      start_(Clock::now()),
      deadline_(time.limited_ ? start_ + std::max(time.left_, Clock::duration::zero())
                              : Clock::time_point::max()) {}

ItemWorkTime::Stretch::~Stretch() {
    if (time_.limited_) time_.left_ -= Clock::now() - start_;
}

void take_bake_refusals(ItemWork& work, const render::BakeWarnings& bake) {
    for (const auto& [path, line] : bake.refused_models) work.refusals.reported_before(path);
}

}  // namespace client::items
