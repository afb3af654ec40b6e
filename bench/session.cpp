// Joins from the scripted game server on loopback, compressed and
// encrypted, until all 441 columns of a radius-10 area are in the client's
// world: once with the server's flat columns, once with full columns (the
// generator of bench/packets.cpp) that the server sends verbatim. The
// server's start (Python, its RSA key) and the teardown are outside the
// timing; the server's own pace is inside the wall time. CPU time is the
// benchmark process's, that is the client's: the server is a process of its
// own; the counters split it between the game thread and the pools. The
// floor beside the full-column join is in session_floor.cpp.
#include "calyra-client/session.hpp"
#include "bench/columns.hpp"
#include "bench/session_frames.hpp"
#include "bench/session_usage.hpp"
#include "calyra-client/tests/game_server.hpp"
#include "platform/os/files.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace calyra_client;
using namespace bench_session;
namespace fs = std::filesystem;

// A folder of this run's files, removed at exit.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / fmt::format("bench-session-{}", ::getpid());
    Scratch() { fs::create_directories(dir); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
const fs::path& scratch() {
    static const Scratch s;
    return s.dir;
}

// The full columns of the radius around the spawn's column (0, 0), each a
// VarInt length and the packet body, as the server's columns file takes them.
const fs::path& columns_file() {
    static const fs::path path = [] {
        fs::path p = scratch() / "columns.bin";
        std::mt19937 rng(7);
        Bytes records;
        for (std::int32_t x = -kRadius; x <= kRadius; ++x) {
            for (std::int32_t z = -kRadius; z <= kRadius; ++z) {
                const Bytes body = bench_columns::chunk_body(x, z, rng);
                bench_columns::put_varint(records, static_cast<std::uint32_t>(body.size()));
                records.insert(records.end(), body.begin(), body.end());
            }
        }
        // A file the server cannot read makes the join fail, which reports it.
        (void)platform::os::write_file_atomic(
            p, std::string_view(reinterpret_cast<const char*>(records.data()), records.size()),
            {.sync = false});
        return p;
    }();
    return path;
}

const fs::path& dump_file() {
    static const fs::path path = scratch() / "frames.bin";
    return path;
}

// Every file read here is far below this.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

std::optional<Bytes> read_whole(const fs::path& path) {
    auto text = platform::os::read_file(path, kMaxRead);
    if (!text) return std::nullopt;
    return Bytes(text->begin(), text->end());
}

// One join: the server started on construction, the join in run(), the
// session, the runtime and the server gone on destruction.
class JoinRun {
public:
    explicit JoinRun(std::vector<std::string> server_args) : server_(std::move(server_args)) {
        options_.name = "Olcum";
        options_.view_distance = kRadius;
        options_.connect.server_host = "127.0.0.1";
        options_.connect.server_port = server_.port();
        options_.connect.address = platform::rt::loopback(server_.port());
    }

    // Empty when every column reached the world; otherwise what went wrong.
    std::string run() {
        auto s = Session::join(rt_, options_);
        if (!s) return s.error().display();
        session_.emplace(std::move(*s));
        session_->run_until(std::chrono::seconds(60),
                            [&] { return columns_in_world() >= kColumns; });
        if (columns_in_world() < kColumns)
            return fmt::format("{} of {} columns reached the world", columns_in_world(), kColumns);
        return {};
    }

    // Columns held by the client's view, which is what a column that
    // parsed ends in (one that did not is dropped).
    std::size_t columns_in_world() const {
        const auto& slots = session_->world().partial.slots;
        return static_cast<std::size_t>(
            std::count_if(slots.begin(), slots.end(), [](const auto& c) { return c != nullptr; }));
    }
    std::uint64_t wire_bytes() const { return session_->connection().bytes_read(); }

    // The server writes its record line of the join after its last packet
    // of it (and after closing its dump of frames).
    bool wait_for_server_join() const {
        for (int i = 0; i < 400; ++i) {
            for (const auto& e : server_.record())
                if (e.text("event") == "joined") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

private:
    testing::GameServer server_;
    platform::rt::Runtime rt_;
    SessionOptions options_;
    std::optional<Session> session_;
};

std::vector<std::string> flat_args() {
    return {"--radius", "10", "--play-seconds", "60"};
}
std::vector<std::string> full_args() {
    return {"--radius",       "10",
            "--play-seconds", "60",
            "--columns-file", columns_file().string(),
            "--dump-frames",  dump_file().string()};
}

// The plain frames of the full-column join's play state, as the first such
// join received them.
std::optional<Bytes>& sent_frames() {
    static std::optional<Bytes> frames;
    return frames;
}

// Takes the server's dump of the join just run: the first one is kept, a
// later one must equal it. Empty when it does; otherwise what went wrong.
std::string take_dump(const JoinRun& run) {
    if (!run.wait_for_server_join()) return "the server did not finish the join";
    auto dumped = read_whole(dump_file());
    if (!dumped || dumped->empty()) return "the server wrote no frames";
    if (!sent_frames()) {
        sent_frames() = std::move(*dumped);
        return {};
    }
    if (*dumped != *sent_frames()) return "the server sent other frames than in the first join";
    return {};
}

void join(benchmark::State& state, const std::vector<std::string>& server_args, bool dumps) {
    std::uint64_t bytes = 0;
    double peak = 0;
    std::size_t columns = 0;
    double game_ms = 0;
    double others_ms = 0;
    bool cpu_counted = true;
    double faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<JoinRun> run(std::in_place, server_args);
        reset_peak_rss();
        const ThreadCpu before = thread_cpu();
        const double faults_before = minor_faults();
        state.ResumeTiming();
        std::string error = run->run();
        state.PauseTiming();
        faults += minor_faults() - faults_before;
        const ThreadCpu after = thread_cpu();
        game_ms += after.game_ms - before.game_ms;
        others_ms += after.others_ms - before.others_ms;
        cpu_counted = cpu_counted && before.counted && after.counted;
        peak = std::max(peak, peak_rss_mib());
        if (error.empty() && dumps) error = take_dump(*run);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        bytes += run->wire_bytes();
        columns = run->columns_in_world();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_mib"] = peak;
    state.counters["columns"] = static_cast<double>(columns);
    // The split of the CPU time between the game thread and the pools.
    if (cpu_counted) {
        state.counters["game_thread_ms"] =
            benchmark::Counter(game_ms, benchmark::Counter::kAvgIterations);
        state.counters["pool_threads_ms"] =
            benchmark::Counter(others_ms, benchmark::Counter::kAvgIterations);
    }
    state.counters["minor_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    state.counters["wire_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_JoinFromTestServer(benchmark::State& state) {
    join(state, flat_args(), false);
}
BENCHMARK(BM_JoinFromTestServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_JoinFullColumnsFromTestServer(benchmark::State& state) {
    join(state, full_args(), true);
}
BENCHMARK(BM_JoinFullColumnsFromTestServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

namespace bench_session {

std::uint32_t join_view_radius() {
    return calyra_client::view_radius_for(kRadius);
}

tl::expected<const Bytes*, std::string> full_column_frames() {
    if (!sent_frames()) {
        JoinRun run(full_args());
        std::string error = run.run();
        if (error.empty()) error = take_dump(run);
        if (!error.empty()) return tl::unexpected(std::move(error));
    }
    return &*sent_frames();
}

}  // namespace bench_session

BENCHMARK_MAIN();
