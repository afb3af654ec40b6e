// download_all: checks a list of files, downloads the missing or wrong ones
// with a bound on the transfers at once, and flushes the finished files to
// the disk in batches.
#include "quenk-common/download.hpp"

#include "quenk-common/download_batch.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-common/tasks.hpp"

#include "platform/rt/thread.hpp"

#include <asio/experimental/channel.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/use_awaitable.hpp>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quenk_common::download {

namespace fs = std::filesystem;

namespace detail {

namespace {

// Bounds the requests of download_all that are out at once (those running
// and those waiting in the client lane), while the files that arrived are
// verified, flushed to the disk and renamed outside the bound: a flush waits
// on the disk, not the network, so it must not hold a connection idle. Used
// on one strand.
class TransferGate {
public:
    TransferGate(asio::any_io_executor executor, std::size_t limit) : tokens_(executor, limit) {}

    rt::awaitable<void> acquire() {
        co_await tokens_.async_send(asio::error_code{}, true, asio::use_awaitable);
    }
    void release() {
        tokens_.try_receive([](asio::error_code, bool) {});
    }

private:
    asio::experimental::channel<void(asio::error_code, bool)> tokens_;
};

// Checked files of download_all, flushed and renamed in batches, since a
// flush costs a journal commit and a flush of the disk's cache: flushed one
// by one, two thousand small files spend far longer on the disk than on the
// network, and commits that follow each other closely hold up the making
// and writing of the next files. While one batch is with the disk the next
// gathers, until it is large, or every running download waits for it, or
// its first file has waited long enough. The batches go to the disk on a
// thread of their own: on the shared blocking pool a flush would wait behind
// other file work, and a trip back to the caller's strand between two
// batches would leave the disk idle while the strand is busy with bodies.
class FlushQueue {
    struct State;

public:
    // Downloads that may run at once, each of which may hold its part file
    // open: the `requests` and, besides them, files that wait for a flush,
    // enough that a sync held up by the disk does not stop the downloads
    // (one sync may take tens of milliseconds while files keep arriving).
    // All of them stay within what the process may open, less a reserve for
    // its other files (connections, logs, the window's own); under a low
    // limit the reserve is half of it.
    static std::size_t files_at_once(std::size_t requests) {
        constexpr std::size_t kMostWaiting = 768;
        constexpr std::size_t kSpare = 256;
        const std::size_t most = requests + kMostWaiting;
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return most;
        const auto open_at_most = static_cast<std::size_t>(limit.rlim_cur);
        const std::size_t spare = std::min(kSpare, open_at_most / 2);
        return std::clamp<std::size_t>(open_at_most - spare, 1, most);
    }
    // A batch this large goes to the disk without waiting for more.
    static constexpr std::size_t kGathered = 128;
    static constexpr std::chrono::milliseconds kLongestGather{10};

    FlushQueue() : state_(std::make_shared<State>()) {}
    ~FlushQueue() {
        {
            std::lock_guard lock(state_->m);
            state_->stopping = true;
        }
        state_->wake.notify_all();
        // thread_ is joined as it goes, after the batches it has.
    }

    // Held by each download of the batch while it runs, but for its wait in
    // finish(): a batch waits for more files only while some may come.
    class Running {
    public:
        explicit Running(FlushQueue& queue) : state_(queue.state_.get()) { state_->enter(); }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        ~Running() { state_->leave(); }

    private:
        State* state_;
    };

    rt::awaitable<Result> finish(PartFile file, fs::path part, fs::path target) {
        auto entry = std::make_shared<Entry>(co_await asio::this_coro::executor);
        Pending pending{Item{std::move(file), std::move(part), std::move(target)}, entry};
        if (!start_thread()) {
            // No thread of its own: this file is flushed alone.
            auto alone = std::make_shared<std::vector<Pending>>();
            alone->push_back(std::move(pending));
            auto flush = [alone] { flush_and_report(*alone); };
            auto done = co_await run_blocking(std::move(flush));
            if (!done) {
                co_return tl::unexpected(LauncherError::message(Notice::FileTaskIncomplete, {},
                                                                task_failure_text(done.error())));
            }
            co_return std::move(entry->result);
        }
        {
            std::lock_guard lock(state_->m);
            state_->pending.push_back(std::move(pending));
            --state_->running;
        }
        state_->wake.notify_all();
        struct Rejoin {
            State& state;
            ~Rejoin() { state.enter(); }
        } rejoin{*state_};
        co_await entry->signal.async_receive(asio::use_awaitable);
        co_return std::move(entry->result);
    }

private:
    struct Item {
        PartFile file;
        fs::path part;
        fs::path target;
    };
    struct Entry {
        explicit Entry(asio::any_io_executor ex) : signal(ex, 1) {}
        Result result;  // written by the flushing thread before the signal
        asio::experimental::concurrent_channel<void(asio::error_code, bool)> signal;
    };
    struct Pending {
        Item item;
        std::shared_ptr<Entry> entry;
    };

    struct State {
        std::mutex m;
        std::condition_variable wake;
        // Guarded by m.
        std::vector<Pending> pending;
        std::size_t running = 0;  // downloads under way, not waiting in finish()
        bool stopping = false;

        void enter() {
            std::lock_guard lock(m);
            ++running;
        }
        void leave() {
            bool last = false;
            {
                std::lock_guard lock(m);
                last = --running == 0;
            }
            if (last) wake.notify_all();
        }

        // The flushing thread: batch after batch until the queue is dropped
        // and nothing is left.
        void run() {
            std::unique_lock lock(m);
            for (;;) {
                wake.wait(lock, [&] { return stopping || !pending.empty(); });
                if (pending.empty()) return;
                wake.wait_for(lock, kLongestGather, [&] {
                    return stopping || running == 0 || pending.size() >= kGathered;
                });
                std::vector<Pending> batch;
                batch.swap(pending);
                lock.unlock();
                flush_and_report(batch);
                batch.clear();  // the files are closed outside the lock
                lock.lock();
            }
        }
    };

    bool start_thread() {
        if (thread_started_) return thread_.has_value();
        thread_started_ = true;
        auto started = rt::Thread::start("quenk-flush", [state = state_] { state->run(); });
        if (started) thread_.emplace(std::move(*started));
        return thread_.has_value();
    }

    // Blocking: flushes the batch and hands each file its outcome.
    static void flush_and_report(std::vector<Pending>& batch) {
        std::vector<Item> items;
        items.reserve(batch.size());
        for (auto& p : batch) items.push_back(std::move(p.item));
        std::vector<Result> results(batch.size());
        auto flush = [&] { flush_batch(items, results); };
        auto done = rt::detail::invoke_catching(flush);
        for (std::size_t k = 0; k < batch.size(); ++k) {
            Entry& e = *batch[k].entry;
            if (done) {
                e.result = std::move(results[k]);
            } else {
                e.result = tl::unexpected(LauncherError::message(Notice::FileTaskIncomplete, {},
                                                                 task_failure_text(done.error())));
            }
            e.signal.try_send(asio::error_code{}, true);
        }
    }

    // Blocking: one flush of each file system that the batch's files are on
    // makes all their bytes durable at once (a flush of each file alone
    // would commit the journal and empty the disk's cache once per file);
    // only then do they take their final names. That flush reports only the
    // failed writes that came after the file it went through was opened, so
    // each file's own writes are then asked after, which costs no flush of
    // the disk once they are done; where the file system's flush failed, or
    // its file system is unknown, the file is flushed alone. A file whose
    // data did not reach the disk keeps its part file.
    static void flush_batch(std::vector<Item>& items, std::vector<Result>& results) {
        std::vector<std::pair<std::uint64_t, bool>> synced;  // device, flushed
        std::vector<bool> flushed(items.size());
        for (std::size_t k = 0; k < items.size(); ++k) {
            std::uint64_t device = 0;
            if (items[k].file.device(device)) continue;
            auto it = std::find_if(synced.begin(), synced.end(),
                                   [device](const auto& d) { return d.first == device; });
            if (it == synced.end()) {
                synced.emplace_back(device, !items[k].file.sync_file_system());
                it = std::prev(synced.end());
            }
            flushed[k] = it->second;
        }
        for (std::size_t k = 0; k < items.size(); ++k) {
            Item& i = items[k];
            std::error_code ec = flushed[k] ? i.file.wait_for_writes() : i.file.sync_data();
            if (!ec) ec = i.file.close();
            if (ec) {
                results[k] = tl::unexpected(LauncherError::file(i.part, ec));
                continue;
            }
            fs::rename(i.part, i.target, ec);
            if (ec) results[k] = tl::unexpected(LauncherError::file(i.target, ec));
        }
    }

    std::shared_ptr<State> state_;
    bool thread_started_ = false;  // used on the strand of the batch
    std::optional<rt::Thread> thread_;
};

}  // namespace

struct Batch {
    Batch(asio::any_io_executor ex, const http::Client& client, std::size_t transfers)
        : gate(std::move(ex), transfers * kRequestsPerTransfer), lane(client.lane(transfers)) {}
    // Requests out per transfer that runs: enough that the lane always has
    // the next request of each connection waiting on the network thread.
    static constexpr std::size_t kRequestsPerTransfer = 8;
    TransferGate gate;
    http::Lane lane;
    FlushQueue flushes;
};

void Permit::release() {
    if (batch_) std::exchange(batch_, nullptr)->gate.release();
}

std::optional<http::Lane> Permit::lane() const {
    if (!batch_) return std::nullopt;
    return batch_->lane;
}

rt::awaitable<Permit> enter(Batch* batch) {
    if (!batch) co_return Permit();
    co_await batch->gate.acquire();
    co_return Permit(batch);
}

rt::awaitable<Result> finish_batched(Batch& batch, PartFile file, fs::path part, fs::path target) {
    return batch.flushes.finish(std::move(file), std::move(part), std::move(target));
}

}  // namespace detail

rt::awaitable<tl::expected<DownloadSummary, LauncherError>> download_all(
    std::vector<DownloadJob> jobs, const Downloader& downloader, ProgressSink& sink, Stage stage,
    bool repair) {
    // The first job of each path stays.
    {
        // Hashed rather than ordered: comparing paths goes component by
        // component, and an ordered set of two thousand does it some twenty
        // thousand times.
        struct Hash {
            std::size_t operator()(const fs::path* p) const { return fs::hash_value(*p); }
        };
        struct Same {
            bool operator()(const fs::path* a, const fs::path* b) const { return *a == *b; }
        };
        std::unordered_set<const fs::path*, Hash, Same> seen;
        seen.reserve(jobs.size());
        std::vector<char> first(jobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) first[i] = seen.insert(&jobs[i].path).second;
        seen.clear();
        std::vector<DownloadJob> unique;
        unique.reserve(jobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (first[i]) unique.push_back(std::move(jobs[i]));
        }
        jobs = std::move(unique);
    }
    const std::size_t unique = jobs.size();

    // Check phase: 8 checkers on the blocking pool, each taking the next
    // file as soon as it is done with one. The list lives in shared state,
    // since a checker runs to its end even if this task is dropped.
    struct Checks {
        std::vector<DownloadJob> jobs;
        std::vector<char> current;
        std::vector<char> part_absent;  // of the files not current
        std::atomic<std::size_t> next{0};
        std::atomic<bool> stop{false};
    };
    auto checks = std::make_shared<Checks>();
    checks->jobs = std::move(jobs);
    checks->current.assign(unique, 0);
    checks->part_absent.assign(unique, 0);
    struct StopOnDrop {
        std::shared_ptr<Checks> checks;
        ~StopOnDrop() { checks->stop = true; }
    } stop_on_drop{checks};
    // Named, not written inside co_await: GCC 12 destroys such lambdas twice.
    auto checker = [checks, repair](std::size_t) -> rt::awaitable<bool> {
        auto check = [checks, repair] {
            for (;;) {
                if (checks->stop) return;
                std::size_t i = checks->next++;
                if (i >= checks->jobs.size()) return;
                if (file_is_current(checks->jobs[i], repair)) {
                    checks->current[i] = 1;
                } else {
                    struct stat st {};
                    const fs::path part = part_path(checks->jobs[i].path);
                    checks->part_absent[i] = ::lstat(part.c_str(), &st) != 0 && errno == ENOENT;
                }
            }
        };
        // A check that failed leaves its files queued, as if not current.
        (void)co_await run_blocking(std::move(check));
        co_return true;
    };
    co_await run_limited(std::min<std::size_t>(8, unique), 8, std::move(checker));
    const std::vector<DownloadJob>& all_jobs = checks->jobs;
    std::vector<std::size_t> queued;
    for (std::size_t i = 0; i < unique; ++i) {
        if (!checks->current[i]) queued.push_back(i);
    }

    ProgressUnit unit = ProgressUnit::Bytes;
    std::uint64_t total = 0;
    for (std::size_t i : queued) {
        if (!all_jobs[i].size) {
            unit = ProgressUnit::Files;
            break;
        }
        total += *all_jobs[i].size;
    }
    if (unit == ProgressUnit::Files) total = queued.size();
    sink.report(ProgressEvent::started(stage, total, unit));

    std::atomic<std::uint64_t> bytes{0};
    std::size_t downloaded = 0;
    std::optional<LauncherError> failure;
    ByteProgress counting = [&](std::uint64_t n) {
        bytes += n;
        if (unit == ProgressUnit::Bytes) sink.report(ProgressEvent::advanced(stage, n));
    };
    const std::size_t transfers = std::max<std::size_t>(downloader.parallelism, 1);
    detail::Batch batch(co_await asio::this_coro::executor, downloader.client, transfers);
    auto fetch_one = [&](std::size_t k) -> rt::awaitable<bool> {
        detail::FlushQueue::Running running(batch.flushes);
        auto r = co_await detail::download_batched(downloader, all_jobs[queued[k]], std::nullopt,
                                                   counting, &batch,
                                                   checks->part_absent[queued[k]] != 0);
        if (!r) {
            if (!failure) failure = std::move(r).error();
            co_return false;
        }
        ++downloaded;
        if (unit == ProgressUnit::Files) sink.report(ProgressEvent::advanced(stage, 1));
        co_return true;
    };
    // Besides the requests, places for files that wait for their batch's
    // flush: a batch grows while the one before it is with the disk.
    const std::size_t requests = transfers * detail::Batch::kRequestsPerTransfer;
    co_await run_limited(queued.size(), detail::FlushQueue::files_at_once(requests),
                         std::move(fetch_one));
    if (failure) co_return tl::unexpected(std::move(*failure));
    sink.report(ProgressEvent::finished(stage));
    co_return DownloadSummary{downloaded, unique - downloaded, bytes.load()};
}

}  // namespace quenk_common::download
