#include "client/resources/image_loader.hpp"

#include "client/resources/texture_meta.hpp"
#include "platform/rt/thread.hpp"

#include <algorithm>
#include <atomic>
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
    if (request.max_side != 0 &&
        (image->width > request.max_side || image->height > request.max_side)) {
        RgbaImage fitted;
        fit_image(*image, request.max_side, fitted);
        *image = std::move(fitted);
    }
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
    }
}

void fit_image(const RgbaImage& in, std::uint32_t side, RgbaImage& out) {
    const std::uint32_t w = in.width, h = in.height;
    if (w <= side && h <= side) {
        out = in;
        return;
    }
    const auto shorter = [&](std::uint32_t a, std::uint32_t b) {
        return std::max<std::uint32_t>(
            1, static_cast<std::uint32_t>((std::uint64_t{a} * side + b / 2) / b));
    };
    out.width = w >= h ? side : shorter(w, h);
    out.height = w >= h ? shorter(h, w) : side;
    out.pixels.assign(std::size_t{out.width} * out.height * 4, 0);
    if (in.pixels.size() < std::size_t{w} * h * 4) return;
    // Each side is shrunk, so every texel covers at least one of `in`.
    for (std::uint32_t y = 0; y < out.height; ++y) {
        const std::size_t y0 = std::uint64_t{y} * h / out.height;
        const std::size_t y1 = (std::uint64_t{y} + 1) * h / out.height;
        for (std::uint32_t x = 0; x < out.width; ++x) {
            const std::size_t x0 = std::uint64_t{x} * w / out.width;
            const std::size_t x1 = (std::uint64_t{x} + 1) * w / out.width;
            std::uint64_t r = 0, g = 0, b = 0, a = 0;
            for (std::size_t sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = &in.pixels[(sy * w + x0) * 4];
                for (std::size_t sx = x0; sx < x1; ++sx, p += 4) {
                    r += std::uint64_t{p[0]} * p[3];
                    g += std::uint64_t{p[1]} * p[3];
                    b += std::uint64_t{p[2]} * p[3];
                    a += p[3];
                }
            }
            const std::uint64_t n = (y1 - y0) * (x1 - x0);
            std::uint8_t* o = &out.pixels[(std::size_t{y} * out.width + x) * 4];
            const auto mean = [](std::uint64_t sum, std::uint64_t of) {
                return static_cast<std::uint8_t>(of == 0 ? 0 : (sum + of / 2) / of);
            };
            o[0] = mean(r, a);
            o[1] = mean(g, a);
            o[2] = mean(b, a);
            o[3] = mean(a, n);
        }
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
        const auto deadline = std::chrono::steady_clock::now() + join_limit;
        for (platform::rt::Thread& t : threads) {
            const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                                       std::chrono::steady_clock::duration::zero());
            if (!t.join_for(left)) t.keep_until_exit();
        }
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
