#include "client/items/item_textures.hpp"

#include "client/gui/asset.hpp"
#include "client/items/ids.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_budget.hpp"
#include "client/items/model_resolution.hpp"
#include "client/items/texts.hpp"
#include "platform/json/reader.hpp"
#include "platform/rt/thread.hpp"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace client::items {

namespace {

namespace json = platform::json;
using platform::rt::Receiver;
using platform::rt::Sender;
using JobSource = platform::rt::SharedReceiver<TextureDecodeJob>;

// "width" or "height" of the animation object: absent unless a
// non-negative integer; 0 or 2^32 and above stand for `other`.
std::uint32_t frame_side(const json::Value& animation, std::string_view key, std::uint32_t d,
                         std::uint32_t other) {
    const json::Value* v = animation.find(key);
    const json::Number* n = v ? v->if_number() : nullptr;
    if (n == nullptr || n->kind() != json::Number::Kind::Unsigned) return d;
    const std::uint64_t t = n->unsigned_value();
    return t == 0 || t > 0xFFFFFFFFull ? other : static_cast<std::uint32_t>(t);
}

// The image an item texture's file gives: with an ".mcmeta" whose
// "animation" is there, the strip's first frame, cut from its top left.
std::optional<TextureImage> decode_item_texture(std::string_view name,
                                                std::span<const std::uint8_t> png,
                                                const std::optional<std::string>& meta) {
    auto image = decode_texture_png(name, png);
    if (!image) return std::nullopt;
    if (!meta) return std::move(*image);
    auto parsed = json::parse(*meta);
    const json::Value* animation =
        parsed && parsed->is_object() ? parsed->find("animation") : nullptr;
    if (animation == nullptr) return std::move(*image);
    const std::uint32_t w = image->width, h = image->height, d = std::min(w, h);
    const json::Value none;
    const json::Value& a = animation->is_object() ? *animation : none;
    const std::uint32_t fw = std::min(frame_side(a, "width", d, h), w);
    const std::uint32_t fh = std::min(frame_side(a, "height", d, w), h);
    if (fw == w && fh == h) return std::move(*image);
    TextureImage frame{fw, fh, std::vector<std::uint8_t>(std::size_t{fw} * fh * 4)};
    for (std::uint32_t y = 0; y < fh; ++y)
        std::copy_n(&image->pixels[std::size_t{y} * w * 4], std::size_t{fw} * 4,
                    &frame.pixels[std::size_t{y} * fw * 4]);
    return frame;
}

void decode_worker(JobSource& jobs, const std::atomic<bool>& stop) {
    for (;;) {
        std::optional<TextureDecodeJob> job = jobs.recv();
        if (!job || stop.load(std::memory_order_relaxed)) return;
        run_texture_decode(std::move(*job));
    }
}

}  // namespace

tl::expected<TextureImage, ItemError> decode_texture_png(std::string_view name,
                                                         std::span<const std::uint8_t> bytes) {
    auto image = resources::decode_png_rgba8_described(bytes, gui::image_memory_limit);
    if (!image)
        return tl::unexpected(
            resources::resource_error_parse(texts::texture_subject(name), image.error()));
    if (image->pixels.size() != std::uint64_t{image->width} * image->height * 4)
        return tl::unexpected(texts::pixel_count_mismatch(texts::texture_subject(name)));
    return std::move(*image);
}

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
        platform::rt::join_all_or_leave(threads, join_limit);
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
        found = cache.entries_.emplace(id, ItemTextureCache::Entry{}).first;
        const std::string path = texture_file_path(id);
        // A texture no layer has is drawn as the missing texture on every road.
        found->second.image = missing_texture();
        if (auto bytes = layers.read(path); bytes && *bytes) {
            found->second.image = nullptr;
            // A size past the image limit is the decoder's to refuse.
            const auto size = resources::png_size(**bytes);
            const std::uint64_t charged =
                size && size->rgba_bytes() <= gui::image_memory_limit ? size->rgba_bytes() : 0;
            if (!work.textures.take(charged)) {
                if (work.textures.first_refusal())
                    work.refusals.report(path, texts::textures_over_budget(name));
                found->second.image = missing_texture();
            } else {
                std::optional<std::string> meta;
                if (auto text = layers.read(path + ".mcmeta"); text && *text)
                    meta.emplace((*text)->begin(), (*text)->end());
                found->second.decoding = true;
                work.decodes.decode(
                    {id, charged, std::move(**bytes),
                     [id, meta = std::move(meta)](std::span<const std::uint8_t> png) {
                         return decode_item_texture(id, png, meta);
                     },
                     cache.answers_to_});
            }
        }
    }
    if (found->second.decoding) {
        // A decode done on this thread has answered already.
        cache.take_answers(work);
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
        if (!answer->image) {
            // Every road draws it as the missing texture; the first to meet
            // it says so, once.
            const std::string path = texture_file_path(answer->name);
            work.refusals.report(path, texts::texture_not_decoded(answer->name));
            answer->image = missing_texture();
        }
        if (const auto entry = entries_.find(answer->name); entry != entries_.end())
            entry->second = {std::move(answer->image), false};
    }
}

}  // namespace client::items
