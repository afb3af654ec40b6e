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

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

// The decoded images the workers may hold at once, in bytes.
inline constexpr std::uint64_t decoded_bytes_at_once = std::uint64_t{128} << 20;

// Bounds the bytes of the images decoded at once: a worker waits before
// decoding while the others hold `bound` bytes, unless none holds any (an
// image larger than the bound is decoded alone).
class DecodeGate {
public:
    explicit DecodeGate(std::uint64_t bound) : bound_(bound) {}

    // The bytes of one image, held from the wait for room to the end of the
    // scope: a decode that throws still gives its room back, so the other
    // workers never wait for it.
    class Pass {
    public:
        Pass(DecodeGate& gate, std::uint64_t bytes);
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass();

    private:
        DecodeGate& gate_;
        std::uint64_t bytes_;
    };

    // The bytes held now, and the most held at once so far.
    std::uint64_t held() const;
    std::uint64_t peak() const;

private:
    void enter(std::uint64_t bytes);
    void leave(std::uint64_t bytes);

    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::uint64_t bound_;
    std::uint64_t held_ = 0;
    std::uint64_t peak_ = 0;
};

}  // namespace client::render
