#pragma once
// The images the client reads after start-up (item textures, particle
// sprites, entity textures, text sprites, font pages, the weapon's
// textures), read, decoded, cut and fitted on a few worker threads at
// background priority, so that nothing whose size a pack sets runs on the
// thread that draws the frames.
//
// How a caller uses it:
//   1. It hands a request over with load(): the file's path in the layers,
//      whether to keep only the first animation frame (by the file's
//      ".mcmeta") and the largest side to fit the image to, and the sending
//      end of a channel of its own. load() never reads, decodes or waits.
//   2. A worker reads the file with a reader of its own (the inflate of a
//      pack's entry included), reads the ".mcmeta" when a frame is asked for
//      and the image is not square, decodes, cuts and fits, and sends one
//      LoadedImage on that channel, whatever happened.
//   3. The caller takes the answers from its channel's receiving end when it
//      likes (try_take() each frame, say). A failure is an answer too: its
//      outcome says whether the file is in no layer (Missing), was refused
//      from its header by the request's filter (Refused), or could not be
//      read or decoded (Failed, with the reader's or the decoder's error).
//      A request's tag comes back unchanged, to match answers to requests.
//
// Without workers (a tool, a test, or a system that refuses the threads)
// each load runs at once on the caller's thread and its answer is waiting
// on the channel when load() returns. At the end the queued requests are
// dropped and the workers are waited for within a limit.

#include "client/resources/file_errors.hpp"
#include "client/resources/image_fit.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "client/resources/resource_error.hpp"
#include "platform/rt/channel.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace client::resources {

// What one image of the roads that draw a texture small (item textures,
// particle sprites, entity textures) may take once decoded: 4096 x 4096
// texels. A larger one is refused from its header.
inline constexpr std::uint64_t image_memory_limit = 64ull << 20;

// What a road's shape knows of an image besides its pixels.
struct ImageOrigin {
    const ResourceReader& reader;  // the worker's, for any file beside the image
    // How many times the jar's copy the image read is (size_multiple_of(),
    // its first frame against the jar's where the request cuts one), none
    // where its texels are not the jar's scaled (an artist's own drawing at
    // that size): the factors kept_size() may shrink it by and keep the
    // jar's texels whole.
    std::optional<std::uint32_t> texel_multiple;
    // The same by its size alone, whatever its texels: the screens lay an
    // image out at the jar's size, an artist's own drawing too.
    std::optional<SizeMultiple> size_multiple;
};

struct ImageRequest {
    std::string path;  // "assets/minecraft/textures/item/stick.png"
    // Keep the first animation frame only, as the ".mcmeta" beside the file
    // names it (cut_first_frame()).
    bool first_frame = false;
    // Neither side of the image kept is larger: a larger one is shrunk to
    // kept_within_side(). 0 keeps every size.
    std::uint32_t max_side = 0;
    // The decoded size refused from the header, before any pixel is decoded.
    std::uint64_t memory_limit = png_memory_limit;
    // Refuses an image from its header's size, or a file without a PNG's
    // header (the outcome Refused); none takes every file.
    PngSizeFilter accept = nullptr;
    // The road's own shaping of what it keeps (a copy of the size it draws,
    // cells fitted one by one), run on the worker after the cut and the fit;
    // none keeps the image as it is. Whatever it throws fails the load.
    std::function<void(RgbaImage& image, const ImageOrigin& origin)> shape;
    std::uint64_t tag = 0;  // handed back in the answer
};

enum class ImageOutcome : std::uint8_t {
    Loaded,
    Missing,  // no layer holds the file
    Refused,  // the request's filter refused the header's size
    Failed,   // read_error or decode_error says why
};

struct LoadedImage {
    std::string path;
    std::uint64_t tag = 0;
    ImageOutcome outcome = ImageOutcome::Failed;
    // The size the file's header gives, once it was read.
    std::optional<PngSize> file_size;
    // The size decoded, after the first frame's cut and before the fit and
    // the shape.
    std::optional<PngSize> decoded_size;
    // How many times the jar's copy the decoded image is, where its texels
    // are the jar's scaled (ImageOrigin::texel_multiple): what a road that
    // shrinks the image further may shrink it by and lose nothing.
    std::optional<std::uint32_t> texel_multiple;
    std::shared_ptr<const RgbaImage> image;  // Loaded only
    std::optional<ResourceError> read_error;
    std::optional<PngError> decode_error;

    // The bytes of pixels the answer keeps.
    std::uint64_t kept_bytes() const { return image ? image->pixels.size() : 0; }
    // The image, moved out when this answer holds its only reference and
    // copied otherwise; an empty one without an image.
    RgbaImage take_image();
};

// Makes one reader of the layers for one worker: a ResourceLayers over a
// shared index (LayerIndexCache), say. It is called on the thread that
// starts the workers, once for each, before the start returns.
using ReaderOpener = std::function<std::unique_ptr<const ResourceReader>()>;

// Readers that all serve `reader`, one thread at a time: the files of a
// test or a tool that has a single reader.
ReaderOpener shared_reader(std::shared_ptr<const ResourceReader> reader);

// What a worker does with a request: any thread, no state of its own.
// Every request is answered: memory the system refuses, or any other fault
// on the way, fails the load.
LoadedImage load_image(const ResourceReader& reader, const ImageRequest& request);

// Both ends of a channel that loaded images come back on.
struct ImageAnswers {
    ImageAnswers() : ImageAnswers(platform::rt::channel<LoadedImage>()) {}
    platform::rt::Sender<LoadedImage> to;
    platform::rt::Receiver<LoadedImage> answers;

private:
    explicit ImageAnswers(
        std::pair<platform::rt::Sender<LoadedImage>, platform::rt::Receiver<LoadedImage>> ends)
        : to(std::move(ends.first)), answers(std::move(ends.second)) {}
};

struct ImageJob {
    ImageRequest request;
    platform::rt::Sender<LoadedImage> answer;
};

// Loads the job's image through `reader` and sends the answer; a caller
// that is gone takes none.
void run_image_job(const ResourceReader& reader, ImageJob job);

// Two loads at a time keep the first images of a scene coming within a
// second or so while leaving the other cores to the frame and the meshing.
inline constexpr std::size_t image_load_workers = 2;

// The threads "quenk-doku-<i>", sharing one queue of requests (each goes to
// one worker), each reading through a reader of its own.
class ImageLoader {
public:
    // No workers and no reader: load() with a reader of the caller's runs
    // the load at once through it; load() without one answers Failed.
    ImageLoader();
    // `count` workers at background priority, each with a reader that
    // `open` makes; a worker whose thread or reader the system refuses is
    // left out, and with none each load runs at once on the caller's
    // thread, through a reader of `open`'s.
    static ImageLoader start(ReaderOpener open, std::size_t count = image_load_workers,
                             std::chrono::nanoseconds join_limit = std::chrono::seconds(2));
    // Workers that have not started: the loads handed over wait, in order,
    // until start_threads() starts them, as start() does.
    static ImageLoader held(ReaderOpener open,
                            std::chrono::nanoseconds join_limit = std::chrono::seconds(2));
    void start_threads(std::size_t count = image_load_workers);
    // No threads: whoever holds the job channel's other end plays the
    // workers (a test that decides when each load runs).
    explicit ImageLoader(platform::rt::Sender<ImageJob> jobs);
    ImageLoader(ImageLoader&&) noexcept;
    ImageLoader& operator=(ImageLoader&&) noexcept;
    // Drops the queued loads; each worker ends after the one it is running,
    // waited for at most the join limit in all. A worker still loading then
    // is left to the process's end: what it holds (its reader too) is its
    // own.
    ~ImageLoader();

    // Whether loads go to workers (or to a test's channel) rather than run
    // on the caller's thread.
    bool has_workers() const;

    void load(ImageRequest request, platform::rt::Sender<LoadedImage> answer);
    // The same; `here` is read only when the load runs on the caller's
    // thread because this loader has neither workers nor a reader.
    void load(ImageRequest request, platform::rt::Sender<LoadedImage> answer,
              const ResourceReader& here);

private:
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

}  // namespace client::resources
