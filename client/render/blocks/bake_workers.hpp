#pragma once
// The threads of the block-model bake. Each worker has its own resource
// layers instance (an instance serves one thread at a time); work handed to
// `for_each` is spread over the workers and the calling thread, and the call
// returns when all of it is done. With one worker everything runs on the
// calling thread.

#include "client/render/render_error.hpp"
#include "client/resources/atlas.hpp"
#include "client/resources/layers.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform::rt {
class TaskPool;
}

namespace client::render {

class BakeWorkers {
public:
    // `count` workers (at least one) over layers built from the inputs.
    // `meanwhile`, when there is one, runs while the layers are built: on a
    // worker's thread when there are several, after them when there is one.
    static tl::expected<BakeWorkers, RenderError> start(
        const resources::LayerInputs& inputs, std::size_t count,
        const std::function<void()>& meanwhile = {});
    // One worker per instance.
    explicit BakeWorkers(std::vector<resources::ResourceLayers> layers);
    BakeWorkers(BakeWorkers&&) noexcept;
    BakeWorkers& operator=(BakeWorkers&&) noexcept;
    ~BakeWorkers();

    std::size_t count() const { return layers_.size(); }
    const resources::ResourceLayers& layers(std::size_t worker) const { return layers_[worker]; }

    // Calls f(item, worker) once for every item below `items`; calls made
    // with the same worker never overlap.
    void for_each(std::size_t items,
                  const std::function<void(std::size_t item, std::size_t worker)>& f) const;
    // for_each for work that needs no worker's layers.
    resources::ParallelFor parallel() const;

private:
    BakeWorkers(std::vector<resources::ResourceLayers> layers,
                std::unique_ptr<platform::rt::TaskPool> pool);

    std::vector<resources::ResourceLayers> layers_;
    std::unique_ptr<platform::rt::TaskPool> pool_;
};

}  // namespace client::render
