// Joins from the scripted game server on loopback, compressed and
// encrypted, until all 441 columns of a radius-10 area are in the client's
// world: once with the server's flat columns, once with full columns (the
// generator of bench/packets.cpp) that the server sends verbatim. The
// server's start (Python, its RSA key) and the teardown are outside the
// timing; the server's own pace is inside the wall time. CPU time is the
// benchmark process's, that is the client's: the server is a process of its
// own; the counters split it between the game thread and the pools. Beside
// the full-column join, its floor over the very frames the server sent (as
// it dumped them before encryption): decryption and inflation alone, those
// with every packet decoded, and those with the columns read into a world.
#include "calyra-client/session.hpp"
#include "bench/columns.hpp"
#include "calyra-client/tests/game_server.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-world/world.hpp"
#include "platform/os/files.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <libdeflate.h>
#include <sys/resource.h>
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
using bench_columns::Bytes;
namespace fs = std::filesystem;

constexpr std::int32_t kRadius = 10;
constexpr std::size_t kColumns = (2 * kRadius + 1) * (2 * kRadius + 1);
// The server's default compression threshold.
constexpr std::uint32_t kThreshold = 256;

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

// Peak resident size. The kernel's high-water mark is reset before each
// join, so it covers the join (and what was resident when it began); where
// it cannot be reset, the process's peak so far.
void reset_peak_rss() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    (void)!::write(fd, "5", 1);
    ::close(fd);
}
double peak_rss_mib() {
    if (auto status = platform::os::read_file("/proc/self/status", kMaxRead)) {
        constexpr std::string_view kKey = "\nVmHWM:";
        if (const auto at = status->find(kKey); at != std::string::npos)
            return std::strtod(status->c_str() + at + kKey.size(), nullptr) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// CPU time of the process's threads in ms, from the scheduler's account:
// this thread's (the game thread, which reads and handles the packets) and
// the others' (the runtime's I/O and compute pools).
struct ThreadCpu {
    double game_ms = 0;
    double others_ms = 0;
};
ThreadCpu thread_cpu() {
    ThreadCpu out;
    const std::string self = std::to_string(::gettid());
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        const auto stat = platform::os::read_file(task.path() / "schedstat", kMaxRead);
        if (!stat) continue;
        char* end = nullptr;
        const double ns = std::strtod(stat->c_str(), &end);
        if (end == stat->c_str()) continue;
        (task.path().filename() == self ? out.game_ms : out.others_ms) += ns / 1e6;
    }
    return out;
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
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<JoinRun> run(std::in_place, server_args);
        reset_peak_rss();
        const ThreadCpu before = thread_cpu();
        state.ResumeTiming();
        std::string error = run->run();
        state.PauseTiming();
        const ThreadCpu after = thread_cpu();
        game_ms += after.game_ms - before.game_ms;
        others_ms += after.others_ms - before.others_ms;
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
    state.counters["game_thread_ms"] =
        benchmark::Counter(game_ms, benchmark::Counter::kAvgIterations);
    state.counters["pool_threads_ms"] =
        benchmark::Counter(others_ms, benchmark::Counter::kAvgIterations);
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

// The full-column join's frames, encrypted again (under another key; the
// cost is the same) as the socket delivered them, and each frame's
// compressed stream.
struct Floor {
    Bytes wire;
    std::vector<Bytes> compressed;       // the streams of compressed frames
    std::vector<std::uint32_t> lengths;  // their bodies' inflated lengths
    std::size_t frames = 0;
    std::string error;
};

const Floor& floor_frames() {
    static const Floor f = [] {
        Floor out;
        if (!sent_frames()) {
            JoinRun run(full_args());
            out.error = run.run();
            if (out.error.empty()) out.error = take_dump(run);
            if (!out.error.empty()) return out;
        }
        const Bytes& plain = *sent_frames();
        calyra_buf::Cursor c(plain);
        while (!c.at_end()) {
            const auto length = calyra_buf::read_varint_u32(c);
            const std::size_t start = c.position();
            if (!length || *length > c.remaining()) {
                out.error = "the dumped frames are cut";
                return out;
            }
            const std::size_t end = start + *length;
            const auto data_length = calyra_buf::read_varint_u32(c);
            if (!data_length || c.position() > end) {
                out.error = "a dumped frame has no data length";
                return out;
            }
            if (*data_length != 0) {
                out.compressed.emplace_back(
                    plain.begin() + static_cast<std::ptrdiff_t>(c.position()),
                    plain.begin() + static_cast<std::ptrdiff_t>(end));
                out.lengths.push_back(*data_length);
            }
            c.set_position(end);
            ++out.frames;
        }
        out.wire = plain;
        calyra_protocol::Aes128Cfb8 enc(bench_columns::kSecret,
                                        calyra_protocol::Aes128Cfb8::Direction::Encrypt);
        enc.apply(out.wire);
        return out;
    }();
    return f;
}

// The floors run once on each decryption engine: OpenSSL's serial CFB8 (the
// floor as it was) and the whole-read ones; the client takes the fastest.
void all_engines(benchmark::internal::Benchmark* b) {
    using calyra_protocol::Aes128Cfb8;
    b->ArgName("engine")
        ->Arg(static_cast<std::int64_t>(Aes128Cfb8::Engine::OpenSsl))
        ->Arg(static_cast<std::int64_t>(Aes128Cfb8::Engine::AesNi))
        ->Arg(static_cast<std::int64_t>(Aes128Cfb8::Engine::Vaes));
}

std::optional<calyra_protocol::Aes128Cfb8::Engine> floor_engine(benchmark::State& state) {
    using calyra_protocol::Aes128Cfb8;
    const auto engine = static_cast<Aes128Cfb8::Engine>(state.range(0));
    if (engine < Aes128Cfb8::best_engine()) {
        state.SkipWithError("this processor cannot run this engine");
        return std::nullopt;
    }
    state.SetLabel(engine == Aes128Cfb8::Engine::OpenSsl ? "openssl"
                   : engine == Aes128Cfb8::Engine::AesNi ? "aes-ni"
                                                         : "vaes");
    return engine;
}

// Decryption of the stream in socket-sized pieces and inflation of every
// compressed frame, with nothing else done.
void BM_JoinFullColumnsFloorDecryptAndInflate(benchmark::State& state) {
    const Floor& f = floor_frames();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const auto engine = floor_engine(state);
    if (!engine) return;
    Bytes piece(calyra_protocol::kSocketReadSize);
    Bytes out(8388608);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        calyra_protocol::Aes128Cfb8 dec(bench_columns::kSecret,
                                        calyra_protocol::Aes128Cfb8::Direction::Decrypt, *engine);
        for (std::size_t at = 0; at < f.wire.size(); at += piece.size()) {
            const std::size_t n = std::min(piece.size(), f.wire.size() - at);
            std::memcpy(piece.data(), f.wire.data() + at, n);
            dec.apply(std::span(piece).first(n));
        }
        for (std::size_t i = 0; i < f.compressed.size(); ++i) {
            std::size_t produced = 0;
            libdeflate_zlib_decompress(d, f.compressed[i].data(), f.compressed[i].size(),
                                       out.data(), f.lengths[i], &produced);
            benchmark::DoNotOptimize(produced);
        }
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.wire.size()));
    state.counters["frames"] = static_cast<double>(f.frames);
}
BENCHMARK(BM_JoinFullColumnsFloorDecryptAndInflate)
    ->Apply(all_engines)
    ->Unit(benchmark::kMillisecond);

// The decode floor: the client's frame reader over the stream (decryption,
// inflation) and every packet decoded, nothing stored.
void BM_JoinFullColumnsFloorDecode(benchmark::State& state) {
    const Floor& f = floor_frames();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const auto engine = floor_engine(state);
    if (!engine) return;
    for (auto _ : state) {
        bench_columns::WireSource src(f.wire);
        calyra_protocol::Aes128Cfb8 dec(bench_columns::kSecret,
                                        calyra_protocol::Aes128Cfb8::Direction::Decrypt, *engine);
        calyra_protocol::ReadBuffer buffer;
        calyra_protocol::FrameReader scratch;
        Bytes body;
        std::size_t decoded = 0;
        for (;;) {
            auto r = calyra_protocol::read_packet_body_into(src, buffer, kThreshold, &dec, body,
                                                            scratch);
            if (!r || !*r) break;
            calyra_buf::Cursor c(body);
            const auto id = calyra_buf::read_varint_u32(c);
            if (!id) break;
            auto packet = calyra_protocol::packets::game::read_game_clientbound_packet(*id, c);
            decoded += packet.has_value() ? 1 : 0;
            benchmark::DoNotOptimize(packet);
        }
        if (decoded != f.frames) {
            state.SkipWithError(fmt::format("{} of {} packets decoded", decoded, f.frames).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.wire.size()));
    state.counters["frames"] = static_cast<double>(f.frames);
}
BENCHMARK(BM_JoinFullColumnsFloorDecode)->Apply(all_engines)->Unit(benchmark::kMillisecond);

// Beside the decode floor, what the client cannot skip either: every column
// read into a view grid and a world store as the client's are, so the rest
// of the join's time is the session's own (its schedules, its socket and
// pools, its allocations).
void BM_JoinFullColumnsFloorDecodeIntoWorld(benchmark::State& state) {
    namespace gp = calyra_protocol::packets::game;
    const Floor& f = floor_frames();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    std::size_t columns = 0;
    for (auto _ : state) {
        bench_columns::WireSource src(f.wire);
        calyra_protocol::Aes128Cfb8 dec(bench_columns::kSecret,
                                        calyra_protocol::Aes128Cfb8::Direction::Decrypt);
        calyra_protocol::ReadBuffer buffer;
        calyra_protocol::FrameReader scratch;
        Bytes body;
        calyra_world::ViewChunkGrid grid =
            calyra_world::new_view_chunk_grid(view_radius_for(kRadius));
        calyra_world::WeakChunkStore store(384, -64);
        columns = 0;
        for (;;) {
            auto r = calyra_protocol::read_packet_body_into(src, buffer, kThreshold, &dec, body,
                                                            scratch);
            if (!r || !*r) break;
            calyra_buf::Cursor c(body);
            const auto id = calyra_buf::read_varint_u32(c);
            if (!id) break;
            auto packet = gp::read_game_clientbound_packet(*id, c);
            if (!packet) continue;
            const auto* column = packet->get_if<gp::ClientboundLevelChunkWithLight>();
            if (column == nullptr || !column->chunk_data.data) continue;
            std::vector<calyra_world::HeightmapData> maps;
            for (const auto& m : column->chunk_data.heightmaps)
                maps.push_back({static_cast<calyra_world::HeightmapKind>(m.kind), m.data});
            calyra_buf::Cursor data(*column->chunk_data.data);
            if (calyra_world::view_grid_load_chunk(grid, {column->x, column->z}, data, maps, store))
                ++columns;
        }
        benchmark::DoNotOptimize(grid);
    }
    if (columns != kColumns) {
        state.SkipWithError(fmt::format("{} of {} columns read", columns, kColumns).c_str());
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.wire.size()));
}
BENCHMARK(BM_JoinFullColumnsFloorDecodeIntoWorld)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
