#pragma once
// Item textures loaded off the main thread, once for the run and shared by
// every item road (the icons, the held items, entities and the ground),
// which read the same resource layers: one name is one file, one image and
// one charge to the item textures' budget. The work's image loader reads,
// decodes, cuts and fits the files on its workers and answers on the
// cache's channel; the cache keeps the images by name for the run, failures
// too, and hands out only finished ones.

#include "client/items/item_error.hpp"
#include "client/render/entities/item_source.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/base/text_hash.hpp"
#include "platform/rt/channel.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace client::items {

struct ItemWork;

using TextureImage = resources::RgbaImage;

// One texture file's bytes as RGBA8, or an error "Doku ({name})" with the
// decoder's message. Images past resources::image_memory_limit are refused from
// their header. No state: any thread.
tl::expected<TextureImage, ItemError> decode_texture_png(std::string_view name,
                                                         std::span<const std::uint8_t> bytes);

// The most one item image keeps, whatever its file: what its load is
// charged when it is handed over.
inline constexpr std::uint64_t item_image_most_kept =
    std::uint64_t{render::item_texture_side} * render::item_texture_side * 4;

// The image of the item texture `name` ("item/stick" and
// "minecraft:item/stick" are one), the same for every road of the work;
// null while it is still being loaded, with `decoding` set then (when
// given). A texture no layer has, or whose file does not decode, is the
// missing texture on every road; the first load that fails is reported
// once, by the road that asked. The missing texture's id is answered with
// missing_texture() and no file. A name not seen before is handed to the
// work's image loader, which reads it with its ".mcmeta", keeps its first
// animation frame and fits it to render::item_texture_side, within the work's
// texture budget: the hand-over is charged the most an image can keep, and
// a texture handed over with less than that left is the missing texture
// (the run's first such refusal is reported); what an image does not keep
// is given back when its answer is taken. A refusal is decided at the
// hand-over, in the order of the hand-overs, with every load not yet
// answered counted at its most: the order the answers come in, or the size
// a file turns out to have, never lets a texture in that the budget had no
// room for. `layers` (the layers every road of the work reads) is read
// only by a work whose loader has no workers (a tool or a test).
std::shared_ptr<const TextureImage> item_texture(ItemWork& work,
                                                 const resources::ResourceReader& layers,
                                                 std::string_view name, bool* decoding);

// The item textures of one client's roads, by name, each loaded once by
// the work's image loader. Main thread only; held in the shared work and asked
// through item_texture().
class ItemTextureCache {
public:
    ItemTextureCache();
    ItemTextureCache(ItemTextureCache&&) noexcept;
    ItemTextureCache& operator=(ItemTextureCache&&) noexcept;
    ~ItemTextureCache();

private:
    friend std::shared_ptr<const TextureImage> item_texture(ItemWork&,
                                                            const resources::ResourceReader&,
                                                            std::string_view, bool*);

    struct Entry {
        std::shared_ptr<const resources::RgbaImage> image;
        bool decoding = false;
    };
    void take_answers(ItemWork& work);

    platform::TextMap<Entry> entries_;  // by the id with its namespace
    std::vector<std::string> names_;    // by the tag of their load
    resources::ImageAnswers answers_;
};

// How a road reaches an item texture's image, as item_texture() answers.
using TextureLookup = platform::FunctionRef<std::shared_ptr<const TextureImage>(
    std::string_view name, bool* decoding)>;

}  // namespace client::items
