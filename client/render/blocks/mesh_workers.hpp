#pragma once
// The mesh worker threads "quenk-ag-<i>": they share one job channel (its
// receiving end behind a mutex, so each job goes to exactly one worker)
// and answer every job on one result channel. The main thread only sends
// and polls; it never waits on a worker.

#include "client/render/blocks/section_mesher.hpp"
#include "client/render/render_error.hpp"
#include "platform/rt/channel.hpp"
#include "platform/rt/thread.hpp"

#include <tl/expected.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client::render {

// A worker ended by a fault. It names the job it was holding, so that the
// section can be queued again.
struct WorkerStopped {
    struct Job {
        SectionPos position;
        std::uint64_t version = 0;
    };
    std::optional<Job> job;
    std::string reason;
};

using MeshMessage = std::variant<MeshResult, WorkerStopped>;

// Half the processor count, at least 1 and at most 4.
std::size_t mesh_worker_count(unsigned processors);

// How a worker meshes one job; replaceable for tests.
using MeshFunction =
    std::function<MeshResult(SectionMesher&, const BakedBlockModels&, const MeshJob&)>;

struct MeshPoolOptions {
    std::size_t threads = 0;  // 0: from the processor count
    MeshFunction mesh;        // empty: SectionMesher::mesh
    // How long dropping the pool waits for its workers, all together.
    std::chrono::nanoseconds join_limit = std::chrono::seconds(5);
};

class MeshPool {
public:
    // Fails only when not one thread could be started.
    static tl::expected<MeshPool, RenderError> start(std::shared_ptr<const BakedBlockModels> tables,
                                                     MeshPoolOptions options = {});
    // No threads: whoever holds the other channel ends plays the workers.
    MeshPool(platform::rt::Sender<MeshJob> jobs, platform::rt::Receiver<MeshMessage> results,
             std::size_t workers);

    MeshPool(MeshPool&&) noexcept = default;
    MeshPool& operator=(MeshPool&&) = delete;
    // Closes the job channel and joins the workers in start order; each one
    // ends after the job it is meshing, so this waits for one job at most,
    // and never longer than the join limit: a worker still meshing then
    // is left to the process's end, with a warning.
    ~MeshPool();

    // False when the job could not be sent (no worker is left); the job is
    // handed back.
    bool send(MeshJob& job);
    std::optional<MeshMessage> try_receive();

    // Workers started and not known to have stopped.
    std::size_t workers() const { return workers_; }
    void worker_stopped() {
        if (workers_ > 0) --workers_;
    }

private:
    MeshPool(platform::rt::Sender<MeshJob> jobs, platform::rt::Receiver<MeshMessage> results,
             std::shared_ptr<std::atomic<bool>> stop, std::vector<platform::rt::Thread> threads,
             std::chrono::nanoseconds join_limit);

    std::shared_ptr<std::atomic<bool>> stop_;
    std::optional<platform::rt::Sender<MeshJob>> jobs_;
    platform::rt::Receiver<MeshMessage> results_;
    std::vector<platform::rt::Thread> threads_;
    std::size_t workers_ = 0;
    std::chrono::nanoseconds join_limit_{};
};

}  // namespace client::render
