// Installing 2000 asset-like objects (1 to 50 KB) from a loopback nginx with
// the download engine, side by side with aria2c -j16 over the same list (both
// verify SHA-1), and re-checking the installed tree (size and SHA-1 of every
// file) side by side with sha1sum -c over the same files. The floor is curl
// --parallel with as many connections fetching the same objects into files,
// with no hashing and no part files; beside it, the same curl run followed by
// a flush of each file's data to the disk (sync -d, 8 at once), the cost of
// the durability the launcher gives every installed file.
// bench/launcher_install.sh runs this and prints the times and ratios.

#include "quenk-common/download.hpp"
#include "testing/servers.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;
namespace rt = platform::rt;

constexpr std::size_t kObjects = 2000;

struct NullSink final : quenk_common::ProgressSink {
    void report(quenk_common::ProgressEvent) override {}
};

struct Fixture {
    quenk_testing::TempDir www;
    quenk_testing::TempDir work;
    std::optional<quenk_testing::StaticServer> server;
    std::vector<std::pair<std::string, std::size_t>> objects;  // hash, size
    std::uint64_t bytes = 0;
    rt::ThreadedRuntime runtime;

    Fixture() {
        std::mt19937_64 rng(7);
        for (std::size_t i = 0; i < kObjects; ++i) {
            std::size_t size = 1024 + rng() % (50 * 1024 - 1024 + 1);
            std::string data(size, '\0');
            for (auto& c : data) c = static_cast<char>(rng());
            std::string h = quenk_common::hash::hash_bytes(data, quenk_common::HashAlgorithm::Sha1);
            quenk_testing::write_file(www / "objects" / h.substr(0, 2) / h, data);
            objects.emplace_back(h, size);
            bytes += size;
        }
        server.emplace(www.path());
        // aria2c's input list, curl's and sha1sum's check list for the same
        // files.
        std::ofstream aria(work / "aria2.txt");
        std::ofstream curl(work / "curl.txt");
        std::ofstream sums(work / "sha1sums.txt");
        for (const auto& [h, size] : objects) {
            curl << "url = \"" << server->url("objects/" + h.substr(0, 2) + "/" + h) << "\"\n"
                 << "output = \"" << (work / "curl" / h.substr(0, 2) / h).string() << "\"\n";
            aria << server->url("objects/" + h.substr(0, 2) + "/" + h) << "\n"
                 << "  dir=" << (work / "aria" / h.substr(0, 2)).string() << "\n"
                 << "  out=" << h << "\n"
                 << "  checksum=sha-1=" << h << "\n";
            sums << h << "  " << (work / "ours" / h.substr(0, 2) / h).string() << "\n";
        }
    }

    std::vector<quenk_common::DownloadJob> jobs() const {
        std::vector<quenk_common::DownloadJob> out;
        for (const auto& [h, size] : objects) {
            quenk_common::DownloadJob j;
            j.url = server->url("objects/" + h.substr(0, 2) + "/" + h);
            j.path = work / "ours" / h.substr(0, 2) / h;
            j.size = size;
            j.digest = quenk_common::ExpectedDigest{h, quenk_common::HashAlgorithm::Sha1};
            out.push_back(std::move(j));
        }
        return out;
    }

    bool install(bool repair) {
        quenk_common::Downloader dl{*quenk_common::build_http_client(), 16, 3};
        NullSink sink;
        auto r = runtime
                     .block_on(quenk_common::download_all(jobs(), dl, sink,
                                                          quenk_common::Stage::Assets, repair))
                     .value();
        return r.has_value();
    }
};

// Before each timed install: the writes of the fixture and of the removal
// before it reach the disk outside the time, so that no tool pays for
// another's writeback when it flushes its own files.
void settle() {
    ::sync();
}

// Made on first use and dropped after the run, which removes its files and
// stops its server.
std::unique_ptr<Fixture> the_fixture;

Fixture& fixture() {
    if (!the_fixture) the_fixture = std::make_unique<Fixture>();
    return *the_fixture;
}

void BM_InstallObjects_Quenk(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(f.work / "ours");
        settle();
        state.ResumeTiming();
        if (!f.install(false)) state.SkipWithError("install failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

// Times the shell command, each run into an empty `out` under the work
// directory.
void time_command(benchmark::State& state, const std::string& out, const std::string& command,
                  const char* failure) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(f.work / out);
        settle();
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError(failure);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

void BM_InstallObjects_Aria2c(benchmark::State& state) {
    auto& f = fixture();
    time_command(state, "aria",
                 fmt::format("aria2c -j16 --quiet=true --allow-overwrite=true "
                             "--auto-file-renaming=false --file-allocation=none "
                             "--summary-interval=0 -i {} > /dev/null 2>&1",
                             (f.work / "aria2.txt").string()),
                 "aria2c failed");
}

std::string curl_command(const Fixture& f) {
    return fmt::format(
        "curl --parallel --parallel-max 16 --create-dirs --fail --silent --show-error -K {} "
        "> /dev/null",
        (f.work / "curl.txt").string());
}

void BM_InstallObjects_CurlFloor(benchmark::State& state) {
    time_command(state, "curl", curl_command(fixture()), "curl failed");
}

void BM_InstallObjects_CurlSync(benchmark::State& state) {
    auto& f = fixture();
    time_command(state, "curl",
                 fmt::format("{} && find {} -type f -print0 | xargs -0 -P 8 -n 256 sync -d",
                             curl_command(f), (f.work / "curl").string()),
                 "curl or sync failed");
}

void BM_RecheckTree_Quenk(benchmark::State& state) {
    auto& f = fixture();
    if (!fs::exists(f.work / "ours") && !f.install(false)) state.SkipWithError("install failed");
    for (auto _ : state) {
        if (!f.install(true)) state.SkipWithError("recheck failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

void BM_RecheckTree_Sha1sum(benchmark::State& state) {
    auto& f = fixture();
    if (!fs::exists(f.work / "ours") && !f.install(false)) state.SkipWithError("install failed");
    std::string command =
        fmt::format("sha1sum --quiet -c {} > /dev/null", (f.work / "sha1sums.txt").string());
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sha1sum failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

}  // namespace

BENCHMARK(BM_InstallObjects_Quenk)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_InstallObjects_Aria2c)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_InstallObjects_CurlFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_InstallObjects_CurlSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RecheckTree_Quenk)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_RecheckTree_Sha1sum)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    the_fixture.reset();
    return 0;
}
