/*
 * Runs the bake's work on several threads and limits the decoded bytes they hold together.
 * BakeWorkers::start builds one layers instance per worker, and for_each gives each batch a worker
 * number that is also the index into layers_. DecodeGate counts held bytes under its mutex; a Pass
 * takes its room when constructed and returns it when destroyed.
 */
#include "client/render/blocks/bake_workers.hpp"

#include "platform/rt/pool.hpp"

#include <algorithm>
#include <atomic>

namespace client::render {

namespace {

std::unique_ptr<platform::rt::TaskPool> start_pool(std::size_t workers) {
    if (workers <= 1) return nullptr;
    // The calling thread is a worker too: four workers need three pool threads.
    return std::make_unique<platform::rt::TaskPool>("quenk-bake", workers - 1);
}

}  // namespace

tl::expected<BakeWorkers, RenderError> BakeWorkers::start(const resources::LayerInputs& inputs,
                                                          std::size_t count,
                                                          const std::function<void()>& meanwhile) {
    count = std::max<std::size_t>(count, 1);
    // The workers' stacks share one index, through the caller's cache when
    // there is one.
    resources::LayerIndexCache own;
    // A copy, so that the cache pointer can be set without touching the caller's inputs.
    resources::LayerInputs shared = inputs;
    if (shared.shared == nullptr) shared.shared = &own;
    std::vector<resources::ResourceLayers> layers;
    const auto build = [&]() -> tl::expected<void, RenderError> {
        for (std::size_t i = 0; i < count; ++i)
            layers.push_back(TRY(resources::build_resource_layers(shared)));
        return {};
    };
    // The threads start first, so that one of them can take `meanwhile`.
    std::unique_ptr<platform::rt::TaskPool> pool = start_pool(count);
    tl::expected<void, RenderError> built;
    // Here `meanwhile` runs even if the build fails; without a pool a failed build skips it.
    if (pool && meanwhile) {
        pool->run_batches(2, [&](std::size_t job) {
            if (job == 0)
                built = build();
            else
                meanwhile();
        });
    } else {
        built = build();
        if (built && meanwhile) meanwhile();
    }
    if (!built) return tl::unexpected(std::move(built).error());
    return BakeWorkers(std::move(layers), std::move(pool));
}

BakeWorkers::BakeWorkers(std::vector<resources::ResourceLayers> layers)
    : BakeWorkers(std::move(layers), nullptr) {
    // Counts layers_, since the parameter has already been moved from.
    pool_ = start_pool(layers_.size());
}

BakeWorkers::BakeWorkers(std::vector<resources::ResourceLayers> layers,
                         std::unique_ptr<platform::rt::TaskPool> pool)
    : layers_(std::move(layers)), pool_(std::move(pool)) {}

BakeWorkers::BakeWorkers(BakeWorkers&&) noexcept = default;
BakeWorkers& BakeWorkers::operator=(BakeWorkers&&) noexcept = default;
BakeWorkers::~BakeWorkers() = default;

void BakeWorkers::for_each(std::size_t items,
                           const std::function<void(std::size_t, std::size_t)>& f) const {
    if (items == 0) return;
    if (!pool_ || items == 1) {
        for (std::size_t i = 0; i < items; ++i) f(i, 0);
        return;
    }
    // One batch per worker, each taking items until none are left, so that
    // a worker's layers serve one thread at a time.
    std::atomic<std::size_t> next{0};
    // Three items on eight workers make three batches. fetch_add gives each index to one batch
    // only.
    pool_->run_batches(std::min(items, layers_.size()), [&](std::size_t worker) {
        for (std::size_t i; (i = next.fetch_add(1)) < items;) f(i, worker);
    });
}

resources::ParallelFor BakeWorkers::parallel() const {
    // The returned function keeps `this`, so it must not be used after this object is moved or
    // destroyed.
    return [this](std::size_t count, const std::function<void(std::size_t)>& f) {
        for_each(count, [&](std::size_t i, std::size_t) { f(i); });
    };
}

void DecodeGate::enter(std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    // With a bound of 128 and 100 held, 40 waits because 140 is over; 200 enters only once nothing
    // is held.
    room_.wait(lock, [&] { return held_ == 0 || held_ + bytes <= bound_; });
    held_ += bytes;
    peak_ = std::max(peak_, held_);
}

void DecodeGate::leave(std::uint64_t bytes) {
    {
        const std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    // Wakes every waiter, because their sizes differ: the room freed may be too small for one and
    // enough for another.
    room_.notify_all();
}

DecodeGate::Pass::Pass(DecodeGate& gate, std::uint64_t bytes) : gate_(gate), bytes_(bytes) {
    gate_.enter(bytes_);
}

DecodeGate::Pass::~Pass() {
    gate_.leave(bytes_);
}

std::uint64_t DecodeGate::held() const {
    const std::lock_guard lock(mutex_);
    return held_;
}

std::uint64_t DecodeGate::peak() const {
    const std::lock_guard lock(mutex_);
    return peak_;
}

}  // namespace client::render
