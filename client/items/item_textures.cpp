/*
 * Turns texture names into images shared by name. item_texture() first drains finished loads
 * through take_answers(), then looks the name up; a new name gets an entry, a charge on the
 * texture budget and a load request whose tag is its index in names_. take_answers() uses that tag
 * to find the entry again, settles the charge and stores the image. A pending entry yields null,
 * so callers ask again later. decode_texture_png() stands apart and touches none of this state.
 */
#include "client/items/item_textures.hpp"

#include "client/gui/asset.hpp"
#include "client/items/ids.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_budget.hpp"
#include "client/items/model_resolution.hpp"
#include "client/items/texts.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace client::items {

tl::expected<TextureImage, ItemError> decode_texture_png(std::string_view name,
                                                         std::span<const std::uint8_t> bytes) {
    auto image = resources::decode_png_rgba8_described(bytes, resources::image_memory_limit);
    if (!image)
        return tl::unexpected(
            resources::resource_error_parse(texts::texture_subject(name), image.error()));
    // The width is widened first so that the product is taken in 64 bits and cannot wrap at 32. A
    // 16 × 16 image must bring exactly 1024 bytes.
    if (image->pixels.size() != std::uint64_t{image->width} * image->height * 4)
        return tl::unexpected(texts::pixel_count_mismatch(texts::texture_subject(name)));
    return std::move(*image);
}

ItemTextureCache::ItemTextureCache() = default;
ItemTextureCache::ItemTextureCache(ItemTextureCache&&) noexcept = default;
ItemTextureCache& ItemTextureCache::operator=(ItemTextureCache&&) noexcept = default;
ItemTextureCache::~ItemTextureCache() = default;

std::shared_ptr<const TextureImage> item_texture(ItemWork& work,
                                                 const resources::ResourceReader& layers,
                                                 std::string_view name, bool* decoding) {
    const platform::SplitText key = normalised_key(name);
    if (platform::TextEqual{}(key, missing_texture_id)) return missing_texture();
    ItemTextureCache& cache = work.texture_cache;
    // Finished decodes give back what they do not keep as soon as a road
    // asks for any texture.
    cache.take_answers(work);
    auto found = cache.entries_.find(key);
    if (found == cache.entries_.end()) {
        std::string id = std::string(key.prefix).append(key.rest);
        // The entry goes in before the budget is asked, so a refused name is remembered as well
        // and later calls neither charge nor request it again.
        found = cache.entries_.emplace(id, ItemTextureCache::Entry{}).first;
        std::string path = texture_file_path(id);
        if (!work.textures.take(item_image_most_kept)) {
            if (work.textures.first_refusal())
                work.refusals.report(path, texts::textures_over_budget(name));
            found->second.image = missing_texture();
        } else {
            resources::ImageRequest request;
            request.path = std::move(path);
            request.first_frame = true;
            request.max_side = render::item_texture_side;
            request.memory_limit = resources::image_memory_limit;
            // The tag must be read before the push: with three names stored, the new one gets tag
            // 3 and lands at index 3.
            request.tag = cache.names_.size();
            cache.names_.push_back(std::move(id));
            found->second.decoding = true;
            work.images.load(std::move(request), cache.answers_.to, layers);
        }
    }
    if (found->second.decoding) {
        // A decode done on this thread has answered already.
        cache.take_answers(work);
        // take_answers() assigns to entries but inserts none, so `found` still holds here. The
        // caller's flag is only ever set to true, so the caller has to clear it before the call.
        if (found->second.decoding) {
            if (decoding != nullptr) *decoding = true;
            return nullptr;
        }
    }
    return found->second.image;
}

void ItemTextureCache::take_answers(ItemWork& work) {
    while (std::optional<resources::LoadedImage> answer = answers_.answers.try_take()) {
        // The min keeps the unsigned subtraction from wrapping when an answer keeps more than was
        // charged; such an answer gives back nothing. This comes before the tag check, so an
        // answer with an unknown tag still returns its share.
        work.textures.give_back(item_image_most_kept -
                                std::min(item_image_most_kept, answer->kept_bytes()));
        if (answer->tag >= names_.size()) continue;
        const std::string& name = names_[answer->tag];
        std::shared_ptr<const TextureImage> image = std::move(answer->image);
        // Every road draws a texture it cannot have as the missing texture;
        // one that does not read or decode is said once, by the first road
        // that meets it.
        if (answer->outcome != resources::ImageOutcome::Loaded) {
            if (answer->outcome == resources::ImageOutcome::Failed)
                work.refusals.report(answer->path, texts::texture_not_decoded(name));
            image = missing_texture();
        }
        if (const auto entry = entries_.find(name); entry != entries_.end())
            entry->second = {std::move(image), false};
    }
}

}  // namespace client::items
