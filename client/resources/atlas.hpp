#pragma once
// The block atlas: every block texture packed once into an RGBA image on
// shelves, then finished into five linear-light mip levels ready to upload.
// The image is 1024 pixels wide and widens where its height would pass the
// device's limit; past its memory bound every texture is drawn smaller.

#include "client/resources/game_file.hpp"
#include "client/resources/image_fit.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "client/resources/resource_error.hpp"
#include "client/resources/texture_meta.hpp"
#include "platform/base/shelf_packer.hpp"
#include "platform/base/text_hash.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::resources {

// The width the atlas starts at; it doubles while its height would pass the
// side limit.
inline constexpr std::uint32_t atlas_width = 1024;
inline constexpr std::uint32_t atlas_levels = 5;

struct AtlasLimits {
    // The device's limit on each side of a texture. Every device the window
    // opens has at least this much.
    std::uint32_t max_side = 8192;
    // All five levels together.
    std::uint64_t max_bytes = std::uint64_t{256} << 20;
};

enum class SpriteAlphaClass : std::uint8_t { Opaque = 0, Cutout = 1, Translucent = 2 };

struct AtlasSprite {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    SpriteAlphaClass alpha = SpriteAlphaClass::Opaque;

    bool operator==(const AtlasSprite&) const = default;
};

inline constexpr std::uint32_t white_sprite = 0;
inline constexpr std::uint32_t missing_sprite = 1;

struct BlockAtlas {
    std::uint32_t width = atlas_width;
    std::vector<std::uint8_t> pixels;  // rows of `width` RGBA8 pixels, top first
    std::uint32_t used_height = 0;
    // Sprite slots are rounded up to 16 texels, and slots of one height share rows.
    platform::ShelfPacker packer{atlas_width, 0xFFFFFFFFu, 0,
                                 platform::ShelfPacker::Rows::SameHeight};
    std::vector<AtlasSprite> sprites;
    platform::TextMap<std::uint32_t> names;
    std::set<std::string> failed_textures;
    // The side no texture passes, when they did not all fit at their own
    // size; 0 when none was drawn smaller.
    std::uint32_t shrunk_to = 0;
    // Some texture is drawn at fewer texels than a screen would show of it
    // (size_keeps_texels() of its size multiple, image_keeps_texels() once
    // decoded): what the console warns of.
    bool texels_lost = false;
};

struct ImageView {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> pixels;  // RGBA8, rows top first, width * 4 bytes each
};

struct AtlasImage {
    std::array<std::vector<std::uint8_t>, atlas_levels> levels;
    std::uint32_t width = atlas_width;
    std::uint32_t height = 0;  // of level 0

    ImageView level(std::uint32_t n) const { return {width >> n, height >> n, levels[n]}; }
};

// `width` wide, its rows ending at `max_height`.
BlockAtlas new_block_atlas(std::uint32_t width = atlas_width,
                           std::uint32_t max_height = 0xFFFFFFFFu);
std::optional<std::uint32_t> add_sprite(BlockAtlas& atlas, std::string_view name,
                                        std::uint32_t width, std::uint32_t height,
                                        std::span<const std::uint8_t> pixels);
// A texture that cannot be loaded or packed gives the missing sprite and is
// listed in the atlas's failed textures.
std::uint32_t load_atlas_sprites(BlockAtlas& atlas, const ResourceLayers& layers,
                                 std::string_view texture_id);
// The two halves of load_atlas_sprites, for loading many textures on several
// threads and packing them in a fixed order: the texture's first frame (its
// whole image unless its ".mcmeta" cuts a frame), or nothing when it cannot
// be read; then its sprite, the missing sprite when there is no image or it
// does not fit. A name added before keeps its sprite.
std::optional<RgbaImage> load_sprite_image(const ResourceLayers& layers,
                                           std::string_view texture_id);
std::uint32_t add_loaded_sprite(BlockAtlas& atlas, std::string_view texture_id,
                                const std::optional<RgbaImage>& image);
// Calls f(i) for every i below count, on as many threads as the caller has,
// and returns when all calls are done.
using ParallelFor =
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& f)>;

// A whole pack laid out before any texture is decoded, so that the decoded
// images never have to be held at once: first every texture's size (its
// first frame's, read from its header and ".mcmeta"), then a slot for each
// in order, then each image decoded and copied to its slot on any thread.
struct SpriteSize {
    PngSize frame;
    std::uint64_t decoded_bytes = 0;  // the whole image's, held while it is decoded
    // How many times the jar's copy of the same path the frame is, by size
    // alone (size_multiple_of(), frame against the jar's frame): what its
    // slot may shrink it by and keep the jar's texels whole, where its
    // texels, checked once decoded, are the jar's scaled.
    std::optional<SizeMultiple> size_multiple;
};
std::optional<SpriteSize> load_sprite_size(const ResourceLayers& layers,
                                           std::string_view texture_id);
// The atlas with a slot for each texture that has a size, in order, and
// each sprite index (none for a texture that failed, mapped to the missing
// sprite). The atlas is as narrow as holds them all within the limits; when
// no width does, every texture is kept within the largest side that lets
// them fit (`shrunk_to`: a power of two, or the side of a copy of whole
// texels of a texture the jar's scaled), by kept_within_side(), so that a
// pack scaled from the jar's textures keeps whole texels of them; those that
// do not fit even at 16 fail.
BlockAtlas layout_block_atlas(std::span<const std::string> texture_ids,
                              std::span<const std::optional<SpriteSize>> sizes,
                              const AtlasLimits& limits,
                              std::vector<std::optional<std::uint32_t>>& sprite_of);
// Copies the image to its sprite's slot, drawn smaller when the slot is
// (`scratch` holds the smaller copy), and classes its alpha. False, with
// nothing written, when the image is not of the size the slot was laid out
// for (`laid_out`). Calls for different sprites may run at once.
bool fill_block_sprite(BlockAtlas& atlas, std::uint32_t sprite, const RgbaImage& image,
                       const SpriteSize& laid_out, RgbaImage& scratch);
// The texture is drawn as the missing sprite and listed as failed.
void fail_block_sprite(BlockAtlas& atlas, std::string_view texture_id);

// The rows of each level are shared out over `parallel` when one is given.
AtlasImage build_atlas_mipmaps(BlockAtlas atlas, const ParallelFor& parallel = {});

// build_atlas_mipmaps in pieces, for threads that have other work: every
// band of the first mip level made once, on any threads, then finish() on
// one of them once all are done. The first level is three quarters of the
// work; the smaller ones are shared over `parallel` when one is given.
class AtlasMipChain {
public:
    explicit AtlasMipChain(BlockAtlas atlas);
    std::size_t first_bands() const;
    void make_first_band(std::size_t band);
    AtlasImage finish(const ParallelFor& parallel = {}) &&;

private:
    AtlasImage image_;
    std::array<float, 256> linear_{};
};

// Where the finished atlas goes: a 2-D RGBA8 texture of the level 0 size
// with all five levels, each tightly packed (width * 4 bytes a row). The
// renderer's GPU layer implements it; the atlas knows nothing of the GPU.
class AtlasUploader {
public:
    virtual ~AtlasUploader() = default;
    virtual tl::expected<void, ResourceError> upload_rgba8(std::uint32_t width,
                                                           std::uint32_t height,
                                                           std::span<const ImageView> levels) = 0;
};
tl::expected<void, ResourceError> upload_atlas(const AtlasImage& image, AtlasUploader& uploader);

// The JSON reader's message for a game file, with " at line {} column {}".
ResourceError game_file_error(std::string_view path, const platform::json::Error& error);

// Reads a resource through the layers and parses it as one T (by the game
// files' rules when T says `game_file`); absent stays absent.
template <class T>
tl::expected<std::optional<T>, ResourceError> read_json_resource(const ResourceLayers& layers,
                                                                 std::string_view path) {
    auto bytes = TRY(layers.read_resource(path));
    if (!bytes) return std::optional<T>{};
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if constexpr (std::is_same_v<T, platform::json::Value>) {
        auto parsed = platform::json::parse(text);
        if (!parsed) return tl::unexpected(game_file_error(path, parsed.error()));
        return std::optional<T>(std::move(*parsed));
    } else if constexpr (GameFileRecord<T>) {
        auto parsed = read_game_file<T>(text);
        if (!parsed) return tl::unexpected(game_file_error(path, parsed.error()));
        return std::optional<T>(std::move(*parsed));
    } else {
        auto parsed = platform::json::from_json<T>(text);
        if (!parsed) return tl::unexpected(game_file_error(path, parsed.error()));
        return std::optional<T>(std::move(*parsed));
    }
}

}  // namespace client::resources
