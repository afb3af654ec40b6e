#include "client/resources/image_loader.hpp"

#include "client/resources/image_fit.hpp"
#include "client/resources/texture_meta.hpp"
#include "platform/rt/thread.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>

namespace client::resources {

namespace {

using platform::rt::Sender;
using JobSource = platform::rt::SharedReceiver<ImageJob>;

// One reader behind a lock, for the workers that share it.
class LockedReader final : public ResourceReader {
public:
    struct Shared {
        std::mutex mutex;
        std::shared_ptr<const ResourceReader> reader;
    };
    explicit LockedReader(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    tl::expected<std::optional<Bytes>, ResourceError> read(std::string_view path) const override {
        std::lock_guard lock(shared_->mutex);
        return shared_->reader->read(path);
    }
    tl::expected<std::optional<Bytes>, ResourceError> read_jar(
        std::string_view path) const override {
        std::lock_guard lock(shared_->mutex);
        return shared_->reader->read_jar(path);
    }
    bool from_pack(std::string_view path) const override {
        std::lock_guard lock(shared_->mutex);
        return shared_->reader->from_pack(path);
    }

private:
    std::shared_ptr<Shared> shared_;
};

// A failed answer, so far.
LoadedImage answer_to(const ImageRequest& request) {
    LoadedImage out;
    out.path = request.path;
    out.tag = request.tag;
    return out;
}

LoadedImage load_or_throw(const ResourceReader& reader, const ImageRequest& request) {
    LoadedImage out = answer_to(request);
    auto bytes = reader.read(request.path);
    if (!bytes) {
        out.read_error = std::move(bytes).error();
        return out;
    }
    if (!*bytes) {
        out.outcome = ImageOutcome::Missing;
        return out;
    }
    out.file_size = png_size(**bytes);
    if (request.accept != nullptr &&
        (!out.file_size || !request.accept(out.file_size->width, out.file_size->height))) {
        out.outcome = ImageOutcome::Refused;
        return out;
    }
    auto image = decode_png_rgba8_described(**bytes, request.memory_limit);
    // The file's bytes go before the image is cut and fitted.
    bytes->reset();
    if (!image) {
        out.decode_error = std::move(image).error();
        return out;
    }
    if (request.first_frame) cut_first_frame(*image, reader, request.path);
    out.decoded_size = PngSize{image->width, image->height};
    const std::optional<SizeMultiple> size_multiple =
        size_multiple_of(reader, request.path, *out.decoded_size,
                         request.first_frame ? ImageCut::FirstFrame : ImageCut::Whole);
    // An artist's own drawing at a multiple of the jar's size is not the
    // jar's texels scaled: kept smaller, it loses what it drew, and is kept
    // at the largest size that fits, as any other.
    out.texel_multiple = texel_multiple_of(*image, size_multiple);
    if (request.max_side != 0 &&
        (image->width > request.max_side || image->height > request.max_side)) {
        const ImageSize kept =
            kept_within_side(*out.decoded_size, out.texel_multiple, request.max_side);
        *image = shrink_image(*image, kept);
    }
    if (request.shape)
        request.shape(*image, ImageOrigin{reader, out.texel_multiple, size_multiple});
    // Not made const, so that take_image() may move its pixels out.
    out.image = std::make_shared<RgbaImage>(std::move(*image));
    out.outcome = ImageOutcome::Loaded;
    return out;
}

void worker(JobSource& jobs, const ResourceReader& reader, const std::atomic<bool>& stop) {
    for (;;) {
        std::optional<ImageJob> job = jobs.recv();
        if (!job || stop.load(std::memory_order_relaxed)) return;
        run_image_job(reader, std::move(*job));
    }
}

}  // namespace

RgbaImage LoadedImage::take_image() {
    if (!image) return {};
    std::shared_ptr<const RgbaImage> held = std::move(image);
    if (held.use_count() != 1) return *held;
    // Every image an answer holds was made without const (load_or_throw()).
    return std::move(const_cast<RgbaImage&>(*held));
}

ReaderOpener shared_reader(std::shared_ptr<const ResourceReader> reader) {
    auto shared = std::make_shared<LockedReader::Shared>();
    shared->reader = std::move(reader);
    return [shared]() -> std::unique_ptr<const ResourceReader> {
        return std::make_unique<LockedReader>(shared);
    };
}

LoadedImage load_image(const ResourceReader& reader, const ImageRequest& request) {
    try {
        return load_or_throw(reader, request);
    } catch (const std::bad_alloc&) {
        LoadedImage out = answer_to(request);
        out.decode_error = PngError::of(PngError::Kind::TooLarge);
        return out;
    } catch (const std::exception& e) {
        // A worker that ended here would leave its request unanswered: the
        // caller would wait for the image, and what it charged for it, for ever.
        LoadedImage out = answer_to(request);
        out.decode_error = PngError{PngError::Kind::Decoder, 0, 0, e.what()};
        return out;
    } catch (...) {
        LoadedImage out = answer_to(request);
        out.decode_error = PngError::of(PngError::Kind::Damaged);
        return out;
    }
}

void run_image_job(const ResourceReader& reader, ImageJob job) {
    (void)job.answer.send(load_image(reader, job.request));
}

struct ImageLoader::Pool {
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::optional<Sender<ImageJob>> jobs;
    std::shared_ptr<JobSource> source;  // until the workers take it
    ReaderOpener open;
    // Without workers: the reader loads on the caller's thread go through.
    std::unique_ptr<const ResourceReader> here;
    std::vector<platform::rt::Thread> threads;
    std::chrono::nanoseconds join_limit{};

    ~Pool() {
        stop->store(true, std::memory_order_relaxed);
        jobs.reset();
        platform::rt::join_all_or_leave(threads, join_limit);
    }
};

ImageLoader::ImageLoader() = default;
ImageLoader::ImageLoader(ImageLoader&&) noexcept = default;
ImageLoader& ImageLoader::operator=(ImageLoader&&) noexcept = default;
ImageLoader::~ImageLoader() = default;

ImageLoader::ImageLoader(Sender<ImageJob> jobs) : pool_(std::make_unique<Pool>()) {
    pool_->jobs = std::move(jobs);
}

ImageLoader ImageLoader::start(ReaderOpener open, std::size_t count,
                               std::chrono::nanoseconds join_limit) {
    ImageLoader out = held(std::move(open), join_limit);
    out.start_threads(count);
    return out;
}

ImageLoader ImageLoader::held(ReaderOpener open, std::chrono::nanoseconds join_limit) {
    auto [job_sender, job_receiver] = platform::rt::channel<ImageJob>();
    ImageLoader out;
    out.pool_ = std::make_unique<Pool>();
    out.pool_->jobs = std::move(job_sender);
    out.pool_->source = std::make_shared<JobSource>(std::move(job_receiver));
    out.pool_->open = std::move(open);
    out.pool_->join_limit = join_limit;
    return out;
}

void ImageLoader::start_threads(std::size_t count) {
    if (!pool_ || !pool_->source) return;
    Pool& pool = *pool_;
    for (std::size_t i = 0; i < count && pool.open; ++i) {
        std::shared_ptr<const ResourceReader> reader = pool.open();
        if (!reader) continue;
        auto thread = platform::rt::Thread::start(
            platform::rt::thread_name("quenk-doku", i),
            [source = pool.source, reader,
             stop = std::shared_ptr<const std::atomic<bool>>(pool.stop)] {
                worker(*source, *reader, *stop);
            },
            // Frames go first: an image a frame later costs less than a late frame.
            platform::rt::ThreadPriority::Background);
        if (thread) pool.threads.push_back(std::move(*thread));
    }
    if (pool.threads.empty()) {
        // The loads queued so far run here, and those to come as they come.
        pool.jobs.reset();
        if (pool.open) pool.here = pool.open();
        while (std::optional<ImageJob> job = pool.source->recv()) {
            if (pool.here)
                run_image_job(*pool.here, std::move(*job));
            else
                (void)job->answer.send(answer_to(job->request));
        }
        pool.source.reset();
        return;
    }
    // The workers hold the only references to the job receiver: once the
    // last one ends, a job sent is handed back instead of queued for no one.
    pool.source.reset();
}

bool ImageLoader::has_workers() const {
    return pool_ && pool_->jobs;
}

void ImageLoader::load(ImageRequest request, Sender<LoadedImage> answer) {
    ImageJob job{std::move(request), std::move(answer)};
    if (pool_ && pool_->jobs) {
        auto sent = pool_->jobs->send(std::move(job));
        if (sent) return;
        job = std::move(sent.error().value);
    }
    if (pool_ && pool_->here)
        run_image_job(*pool_->here, std::move(job));
    else
        (void)job.answer.send(answer_to(job.request));
}

void ImageLoader::load(ImageRequest request, Sender<LoadedImage> answer,
                       const ResourceReader& here) {
    if (has_workers() || (pool_ && pool_->here)) return load(std::move(request), std::move(answer));
    run_image_job(here, {std::move(request), std::move(answer)});
}

}  // namespace client::resources
