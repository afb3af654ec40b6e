#include "client/items/item_textures.hpp"

#include "client/items/missing_model.hpp"
#include "client/items/model_budget.hpp"
#include "client/items/texts.hpp"
#include "platform/rt/thread.hpp"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace client::items {

namespace {

using platform::rt::Receiver;
using platform::rt::Sender;
using JobSource = platform::rt::SharedReceiver<TextureDecodeJob>;

void decode_worker(JobSource& jobs, const std::atomic<bool>& stop) {
    for (;;) {
        std::optional<TextureDecodeJob> job = jobs.recv();
        if (!job || stop.load(std::memory_order_relaxed)) return;
        run_texture_decode(std::move(*job));
    }
}

}  // namespace

void run_texture_decode(TextureDecodeJob job) {
    DecodedTexture answer{std::move(job.name), job.charged, nullptr};
    try {
        if (std::optional<resources::RgbaImage> image = job.decode(job.bytes))
            answer.image = std::make_shared<const resources::RgbaImage>(std::move(*image));
    } catch (...) {
        // Memory the system refuses, say: the texture did not decode.
    }
    (void)job.answer.send(std::move(answer));
}

struct TextureDecodeWorkers::Pool {
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::optional<Sender<TextureDecodeJob>> jobs;
    std::shared_ptr<JobSource> source;  // until the workers take it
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

TextureDecodeWorkers::TextureDecodeWorkers() = default;
TextureDecodeWorkers::TextureDecodeWorkers(TextureDecodeWorkers&&) noexcept = default;
TextureDecodeWorkers& TextureDecodeWorkers::operator=(TextureDecodeWorkers&&) noexcept = default;
TextureDecodeWorkers::~TextureDecodeWorkers() = default;

TextureDecodeWorkers::TextureDecodeWorkers(Sender<TextureDecodeJob> jobs)
    : pool_(std::make_unique<Pool>()) {
    pool_->jobs = std::move(jobs);
}

TextureDecodeWorkers TextureDecodeWorkers::start(std::size_t count,
                                                 std::chrono::nanoseconds join_limit) {
    TextureDecodeWorkers out = held(join_limit);
    out.start_threads(count);
    return out;
}

TextureDecodeWorkers TextureDecodeWorkers::held(std::chrono::nanoseconds join_limit) {
    auto [job_sender, job_receiver] = platform::rt::channel<TextureDecodeJob>();
    TextureDecodeWorkers out;
    out.pool_ = std::make_unique<Pool>();
    out.pool_->jobs = std::move(job_sender);
    out.pool_->source = std::make_shared<JobSource>(std::move(job_receiver));
    out.pool_->join_limit = join_limit;
    return out;
}

void TextureDecodeWorkers::start_threads(std::size_t count) {
    if (!pool_ || !pool_->source) return;
    for (std::size_t i = 0; i < count; ++i) {
        auto thread = platform::rt::Thread::start(
            platform::rt::thread_name("quenk-doku", i),
            [source = pool_->source, stop = std::shared_ptr<const std::atomic<bool>>(pool_->stop)] {
                decode_worker(*source, *stop);
            },
            // Frames go first: a texture a frame later costs less than a late frame.
            platform::rt::ThreadPriority::Background);
        if (thread) pool_->threads.push_back(std::move(*thread));
    }
    if (pool_->threads.empty()) {
        // The decodes queued so far run here, and those to come as they come.
        pool_->jobs.reset();
        while (std::optional<TextureDecodeJob> job = pool_->source->recv())
            run_texture_decode(std::move(*job));
        pool_.reset();
        return;
    }
    // The workers hold the only references to the job receiver: once the
    // last one ends, a job sent is handed back instead of queued for no one.
    pool_->source.reset();
}

void TextureDecodeWorkers::decode(TextureDecodeJob job) {
    if (pool_ && pool_->jobs) {
        auto sent = pool_->jobs->send(std::move(job));
        if (sent) return;
        job = std::move(sent.error().value);
    }
    run_texture_decode(std::move(job));
}

ItemTextureCache::ItemTextureCache() : ItemTextureCache(platform::rt::channel<DecodedTexture>()) {}
ItemTextureCache::ItemTextureCache(
    std::pair<Sender<DecodedTexture>, Receiver<DecodedTexture>> answers)
    : answers_to_(std::move(answers.first)), answers_(std::move(answers.second)) {}
ItemTextureCache::ItemTextureCache(ItemTextureCache&&) noexcept = default;
ItemTextureCache& ItemTextureCache::operator=(ItemTextureCache&&) noexcept = default;
ItemTextureCache::~ItemTextureCache() = default;

std::shared_ptr<const resources::RgbaImage> ItemTextureCache::find(
    ItemWork& work, std::string_view name, platform::FunctionRef<TextureFile()> file,
    bool* decoding) {
    // Finished decodes give back what they do not keep as soon as the road
    // asks for any texture.
    take_answers(work);
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        TextureFile f = file();
        found = entries_.emplace(std::string(name), Entry{}).first;
        if (f.bytes) {
            // A size past the road's own limit is the decoder's to refuse.
            const auto size = resources::png_size(*f.bytes);
            const std::uint64_t charged =
                size && size->rgba_bytes() <= f.image_limit ? size->rgba_bytes() : 0;
            if (!work.textures.take(charged)) {
                if (work.textures.first_refusal())
                    work.refusals.report(f.path, texts::textures_over_budget(name));
                found->second.image = missing_texture();
            } else {
                found->second.decoding = true;
                work.decodes.decode({std::string(name), charged, std::move(*f.bytes),
                                     std::move(f.decode), answers_to_});
            }
        }
    }
    if (found->second.decoding) {
        // A decode done on this thread has answered already.
        take_answers(work);
        if (found->second.decoding) {
            if (decoding != nullptr) *decoding = true;
            return nullptr;
        }
    }
    return found->second.image;
}

void ItemTextureCache::take_answers(ItemWork& work) {
    while (std::optional<DecodedTexture> answer = answers_.try_take()) {
        const std::uint64_t kept = answer->image ? std::uint64_t{answer->image->pixels.size()} : 0;
        work.textures.give_back(answer->charged - std::min(answer->charged, kept));
        if (const auto entry = entries_.find(answer->name); entry != entries_.end())
            entry->second = {std::move(answer->image), false};
    }
}

}  // namespace client::items
