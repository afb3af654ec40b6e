#pragma once
// Item textures decoded off the main thread, once for the run and shared by
// every item road (the icons, the held items, entities and the ground),
// which read the same resource layers: one name is one file, one decoded
// image and one charge to the item textures' budget. A few worker threads
// decode the files and answer on the cache's channel; the cache keeps the
// images by name for the run, failures too, and hands out only finished
// ones. The budget is charged on the main thread when a decode starts, by
// the size the file's header gives, so decodes running side by side cannot
// pass it together; what a decode does not keep is given back when its
// answer is taken.

#include "client/items/item_error.hpp"
#include "client/resources/inflate.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/base/text_hash.hpp"
#include "platform/rt/channel.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

namespace client::items {

struct ItemWork;

using TextureImage = resources::RgbaImage;

// One texture file's bytes as RGBA8, or an error "Doku ({name})" with the
// decoder's message. Images past gui::image_memory_limit are refused from
// their header. No state: any thread.
tl::expected<TextureImage, ItemError> decode_texture_png(std::string_view name,
                                                         std::span<const std::uint8_t> bytes);

// How a texture file is decoded. It runs on a worker, so it holds whatever
// else it reads (no reader of the layers).
using TextureDecoder =
    std::function<std::optional<resources::RgbaImage>(std::span<const std::uint8_t>)>;

struct DecodedTexture {
    std::string name;
    std::uint64_t charged = 0;                          // to the budget, for the decode
    std::shared_ptr<const resources::RgbaImage> image;  // null: it did not decode
};

struct TextureDecodeJob {
    std::string name;
    std::uint64_t charged = 0;
    resources::Bytes bytes;
    TextureDecoder decode;
    platform::rt::Sender<DecodedTexture> answer;  // the road's channel
};

// Decodes the job's file and sends the answer, a failed one too (a decoder
// that throws did not decode); a road that is gone takes none.
void run_texture_decode(TextureDecodeJob job);

// Two decodes at a time keep the first textures of a scene coming within a
// second or so while leaving the other cores to the frame and the meshing.
inline constexpr std::size_t texture_decode_workers = 2;

// The threads "quenk-doku-<i>": they share one job channel (its receiving
// end behind a mutex, so each job goes to one worker). The main thread only
// hands jobs over; it never waits on a worker.
class TextureDecodeWorkers {
public:
    // No workers: each decode runs at once on the thread that hands it
    // over (the work of a tool or a test that shares none).
    TextureDecodeWorkers();
    // `count` workers at background priority; those the system refuses are
    // left out, and with none each decode runs on the thread that hands it
    // over.
    static TextureDecodeWorkers start(
        std::size_t count, std::chrono::nanoseconds join_limit = std::chrono::seconds(2));
    // Workers that have not started: the decodes handed over wait, in
    // order, until start_threads() starts them, as start() does.
    static TextureDecodeWorkers held(std::chrono::nanoseconds join_limit = std::chrono::seconds(2));
    void start_threads(std::size_t count);
    // No threads: whoever holds the job channel's other end plays the workers.
    explicit TextureDecodeWorkers(platform::rt::Sender<TextureDecodeJob> jobs);
    TextureDecodeWorkers(TextureDecodeWorkers&&) noexcept;
    TextureDecodeWorkers& operator=(TextureDecodeWorkers&&) noexcept;
    // Drops the queued decodes; each worker ends after the one it is
    // running, waited for at most the join limit in all. A worker still
    // decoding then is left to the process's end: what it holds is its own.
    ~TextureDecodeWorkers();

    void decode(TextureDecodeJob job);

private:
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

// The image of the item texture `name` ("item/stick" and
// "minecraft:item/stick" are one), the same for every road of the work;
// null while it is still being decoded, with `decoding` set then (when
// given). A texture no layer has, or whose file does not decode, is the
// missing texture on every road; the first decode that fails is reported
// once, by the road that asked. The missing texture's id is answered
// with missing_texture() and no file. A name not seen before is read from
// `layers` (the layers every road of the work reads) with its ".mcmeta"
// and its decode starts, within the work's texture budget: a texture whose
// header asks for more than is left is the missing texture, and the run's
// first such refusal is reported. A texture whose ".mcmeta" has an
// "animation" object shows the first frame of the size it names (square by
// default); any other texture is used whole.
std::shared_ptr<const TextureImage> item_texture(ItemWork& work,
                                                 const resources::ResourceReader& layers,
                                                 std::string_view name, bool* decoding = nullptr);

// The item textures of one client's roads, by name, each decoded once on
// the shared workers. Main thread only; held in the shared work and asked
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
    explicit ItemTextureCache(
        std::pair<platform::rt::Sender<DecodedTexture>, platform::rt::Receiver<DecodedTexture>>
            answers);
    void take_answers(ItemWork& work);

    platform::TextMap<Entry> entries_;  // by the id with its namespace
    platform::rt::Sender<DecodedTexture> answers_to_;
    platform::rt::Receiver<DecodedTexture> answers_;
};

// How a road reaches an item texture's image, as item_texture() answers.
using TextureLookup = platform::FunctionRef<std::shared_ptr<const TextureImage>(
    std::string_view name, bool* decoding)>;

}  // namespace client::items
