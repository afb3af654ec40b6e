/*
 * Meshes sections on background threads and hands the answers to an owner that polls for them.
 * MeshPool::start builds a job channel and a result channel, then gives each thread its own
 * context holding the ends it needs. An answer is either a finished mesh or a WorkerStopped that
 * ends that worker. Shutdown raises a shared flag and closes the job channel, then joins within a
 * limit.
 */
#include "client/render/blocks/mesh_workers.hpp"

#include <fmt/format.h>

#include <thread>

namespace client::render {

namespace {

using platform::rt::Receiver;
using platform::rt::Sender;

// Owned by one thread. The shared pointers keep the tables, the flag and the job receiver alive
// for a worker that outlasts the pool.
struct WorkerContext {
    std::shared_ptr<platform::rt::SharedReceiver<MeshJob>> jobs;
    Sender<MeshMessage> results;
    std::shared_ptr<const BakedBlockModels> tables;
    std::shared_ptr<const std::atomic<bool>> stop;
    MeshFunction mesh;
};

void mesh_worker(WorkerContext& ctx) {
    // Declared outside the try so that it survives the unwinding. It is empty while the worker
    // waits, so a fault there names no job.
    std::optional<WorkerStopped::Job> holding;
    std::string reason;
    try {
        SectionMesher mesher;
        for (;;) {
            std::optional<MeshJob> job = ctx.jobs->recv();
            // The flag is read after a job arrives, so jobs still queued at shutdown are dropped
            // unmeshed.
            if (!job || ctx.stop->load(std::memory_order_relaxed)) return;
            holding = WorkerStopped::Job{job->position, job->version};
            MeshResult result =
                ctx.mesh ? ctx.mesh(mesher, *ctx.tables, *job) : mesher.mesh(*ctx.tables, *job);
            if (!ctx.results.send(MeshMessage(std::move(result)))) return;
            // Cleared only after the send, so a fault while sending still names the job.
            holding.reset();
        }
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "bilinmeyen hata";
    }
    // The job this worker held is answered, so that its section is queued
    // again and the count of jobs in flight falls back.
    try {
        (void)ctx.results.send(MeshMessage(WorkerStopped{holding, std::move(reason)}));
    } catch (...) {
    }
}

}  // namespace

std::size_t mesh_worker_count(unsigned processors) {
    // 0 or 1 processors give 1 worker, 6 give 3, and 16 give 8, cut to 4.
    return std::clamp<std::size_t>(processors / 2, 1, 4);
}

tl::expected<MeshPool, RenderError> MeshPool::start(std::shared_ptr<const BakedBlockModels> tables,
                                                    MeshPoolOptions options) {
    const std::size_t count = options.threads > 0
                                  ? options.threads
                                  : mesh_worker_count(std::thread::hardware_concurrency());
    auto [job_sender, job_receiver] = platform::rt::channel<MeshJob>();
    auto [result_sender, result_receiver] = platform::rt::channel<MeshMessage>();
    auto source = std::make_shared<platform::rt::SharedReceiver<MeshJob>>(std::move(job_receiver));
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::vector<platform::rt::Thread> threads;
    for (std::size_t i = 0; i < count; ++i) {
        auto thread = platform::rt::Thread::start(
            fmt::format("quenk-ag-{}", i),
            [ctx = WorkerContext{source, result_sender, tables, stop, options.mesh}]() mutable {
                mesh_worker(ctx);
            },
            // Frames go first: a mesh a frame later costs less than a late frame.
            platform::rt::ThreadPriority::Background);
        // Once one thread runs, a later failure only means a smaller pool; the worker count is
        // taken from the threads that did start.
        if (!thread) {
            if (!threads.empty()) break;
            return tl::unexpected(render_error(RenderError::Invalid::Kind::MeshWorkerStart,
                                               thread.error().code.message()));
        }
        threads.push_back(std::move(*thread));
    }
    // The workers hold the only references to the job receiver: once the
    // last one ends, sending a job fails instead of queuing it for no one.
    source.reset();
    return MeshPool(std::move(job_sender), std::move(result_receiver), std::move(stop),
                    std::move(threads), options.join_limit);
}

MeshPool::MeshPool(Sender<MeshJob> jobs, Receiver<MeshMessage> results, std::size_t workers)
    : jobs_(std::move(jobs)), results_(std::move(results)), workers_(workers) {}

// The count reads the member threads_, as the parameter has been moved from by then; this relies
// on threads_ being declared before workers_.
MeshPool::MeshPool(Sender<MeshJob> jobs, Receiver<MeshMessage> results,
                   std::shared_ptr<std::atomic<bool>> stop,
                   std::vector<platform::rt::Thread> threads, std::chrono::nanoseconds join_limit)
    : stop_(std::move(stop)),
      jobs_(std::move(jobs)),
      results_(std::move(results)),
      threads_(std::move(threads)),
      workers_(threads_.size()),
      join_limit_(join_limit) {}

MeshPool::~MeshPool() {
    // Null in a pool without threads and in one that was moved from.
    if (stop_) stop_->store(true, std::memory_order_relaxed);
    jobs_.reset();
    // What a worker left running reads is shared with it and outlives the
    // pool.
    platform::rt::join_all_or_leave(threads_, join_limit_);
}

bool MeshPool::send(MeshJob& job) {
    if (!jobs_) return false;
    auto sent = jobs_->send(std::move(job));
    if (sent) return true;
    // The failed send carries the job back, so the caller can queue it again.
    job = std::move(sent.error().value);
    return false;
}

std::optional<MeshMessage> MeshPool::try_receive() {
    // The status is dropped: an empty return does not say why nothing came.
    auto [status, message] = results_.try_recv();
    return std::move(message);
}

}  // namespace client::render
