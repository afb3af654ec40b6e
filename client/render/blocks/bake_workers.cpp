#include "client/render/blocks/bake_workers.hpp"

#include "platform/rt/pool.hpp"

#include <atomic>

namespace client::render {

tl::expected<BakeWorkers, RenderError> BakeWorkers::start(const resources::LayerInputs& inputs,
                                                          std::size_t count) {
    // The workers' stacks share one index, through the caller's cache when
    // there is one.
    resources::LayerIndexCache own;
    resources::LayerInputs shared = inputs;
    if (shared.shared == nullptr) shared.shared = &own;
    std::vector<resources::ResourceLayers> layers;
    for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i)
        layers.push_back(TRY(resources::build_resource_layers(shared)));
    return BakeWorkers(std::move(layers));
}

BakeWorkers::BakeWorkers(std::vector<resources::ResourceLayers> layers)
    : layers_(std::move(layers)) {
    if (layers_.size() > 1)
        pool_ = std::make_unique<platform::rt::TaskPool>("quenk-bake", layers_.size() - 1);
}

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
    pool_->run_batches(std::min(items, layers_.size()), [&](std::size_t worker) {
        for (std::size_t i; (i = next.fetch_add(1)) < items;) f(i, worker);
    });
}

resources::ParallelFor BakeWorkers::parallel() const {
    return [this](std::size_t count, const std::function<void(std::size_t)>& f) {
        for_each(count, [&](std::size_t i, std::size_t) { f(i); });
    };
}

}  // namespace client::render
