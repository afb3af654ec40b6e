#pragma once
// Item textures decoded off the main thread. A few worker threads shared by
// the item roads decode the texture files a road hands them and answer on
// that road's own channel; each road keeps its images by name for the run,
// failures too, and takes only finished ones. The item textures' budget is
// charged on the main thread when a decode starts, by the size the file's
// header gives, so decodes running side by side cannot pass it together;
// what a decode does not keep is given back when its answer is taken.

#include "client/resources/inflate.hpp"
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

namespace client::items {

struct ItemWork;

// How a road decodes one of its texture files. It runs on a worker, so it
// holds whatever else it reads (no reader of the layers).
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

// What a road hands over for a texture it has not asked for before.
struct TextureFile {
    std::string path;                       // named by the budget's warning
    std::optional<resources::Bytes> bytes;  // none: no layer has it
    std::uint64_t image_limit = 0;          // the road's own limit for one image
    TextureDecoder decode;
};

// The item textures one road keeps, by name, each decoded once on the
// shared workers. Main thread only.
class ItemTextureCache {
public:
    ItemTextureCache();
    ItemTextureCache(ItemTextureCache&&) noexcept;
    ItemTextureCache& operator=(ItemTextureCache&&) noexcept;
    ~ItemTextureCache();

    // The texture's image; null when it cannot be read, and while it is
    // still being decoded, with `decoding` set then (when given). A name not
    // seen before asks `file` for its file and starts its decode, within the
    // work's texture budget: a texture whose header asks for more than is
    // left is the missing texture, and the run's first such refusal is
    // reported.
    std::shared_ptr<const resources::RgbaImage> find(ItemWork& work, std::string_view name,
                                                     platform::FunctionRef<TextureFile()> file,
                                                     bool* decoding = nullptr);

private:
    struct Entry {
        std::shared_ptr<const resources::RgbaImage> image;
        bool decoding = false;
    };
    explicit ItemTextureCache(
        std::pair<platform::rt::Sender<DecodedTexture>, platform::rt::Receiver<DecodedTexture>>
            answers);
    void take_answers(ItemWork& work);

    platform::TextMap<Entry> entries_;
    platform::rt::Sender<DecodedTexture> answers_to_;
    platform::rt::Receiver<DecodedTexture> answers_;
};

}  // namespace client::items
