// Resource loading: building the layer index of a client-jar-sized archive,
// re-opening it from the cache, reading and decoding pack textures (with
// either inflater, against decoding the same PNGs from memory), and baking
// an atlas with its mips.
#include "client/resources/atlas.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <memory>

namespace fs = std::filesystem;
using namespace client::resources;
namespace fixtures = client::resources::testing;

namespace {

// A 16 x 16 texture with some structure, so it compresses as real ones do.
std::string texture_png(int seed) {
    // Row by row, four bytes per pixel, 16 * 16 * 4 = 1024 in all. With seed 7 the pixel at x = 1,
    // y = 0 is 20, 21, 5, 255. The masks wrap at 256, so seeds 256 apart give the same image.
    std::string px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            px.push_back(static_cast<char>((x * 13 + seed) & 0xFF));
            px.push_back(static_cast<char>((y * 7 + seed * 3) & 0xFF));
            px.push_back(static_cast<char>(((x ^ y) * 5) & 0xFF));
            px.push_back(static_cast<char>(255));
        }
    return fixtures::write_png(16, 16, px);
}

// The order of the fields matters: jar and pack are built from dir, so dir must come first. It is
// also destroyed last for that reason.
struct Data {
    fixtures::TempDir dir;
    fs::path jar = dir / "client.jar";
    fs::path pack = dir / "pack.zip";
    std::vector<std::string> pngs;  // the pack's textures, in memory

    Data() {
        fixtures::ZipWriter jar_zip;
        // A third of the names go under models, the rest under textures, spread over folders
        // numbered 0 to 96. For i = 100 the path is assets/minecraft/textures/3/file_00100.json.
        // The contents are tiny because the index build is about the number of entries.
        for (int i = 0; i < 40000; ++i)
            jar_zip.add(fmt::format("assets/minecraft/{}/{}/file_{:05}.json",
                                    i % 3 == 0 ? "models" : "textures", i % 97, i),
                        "{}");
        // These are the sprites block/t0 to block/t999 that the atlas benchmark loads by name.
        // They bring the jar to 41,000 entries.
        for (int i = 0; i < 1000; ++i)
            jar_zip.add(fmt::format("assets/minecraft/textures/block/t{}.png", i), texture_png(i),
                        true);
        fixtures::write_file(jar, jar_zip.finish());

        fixtures::ZipWriter pack_zip;
        for (int i = 0; i < 3000; ++i) {
            // The same bytes are kept in memory and put in the pack, so the in-memory benchmark
            // decodes exactly what the archive benchmarks read. The seed is shifted by 7 from the
            // jar's textures.
            pngs.push_back(texture_png(i + 7));
            pack_zip.add(fmt::format("assets/quenk/textures/item/p{}.png", i), pngs.back(), true);
        }
        fixtures::write_file(pack, pack_zip.finish());
    }
};

// Built on the first call and shared by the benchmarks after that. They call it before their timed
// loops, so writing the archives is not measured.
Data& data() {
    static Data d;
    return d;
}

// Linux gives ru_maxrss in KiB, hence the division by 1024. It is the peak of the whole process so
// far: it includes the fixture's memory and that of benchmarks run earlier, and it does not go
// down again.
double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_IndexBuild40k(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        // No instance outlives the iteration, so every build makes a new index.
        auto layers = build_resource_layers({d.jar, {}, {}});
        if (!layers) state.SkipWithError("build failed");
        benchmark::DoNotOptimize(layers->index().by_path.size());
    }
    state.counters["peak_rss_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_IndexBuild40k)->Unit(benchmark::kMillisecond);

void BM_CacheHitReopen(benchmark::State& state) {
    Data& d = data();
    // Held through the whole loop so that its index stays alive for the cache to hand out.
    // Comparing the shared pointers below proves that the index was reused and not built again
    // with equal contents.
    auto held = build_resource_layers({d.jar, {d.pack}, {}});
    for (auto _ : state) {
        auto again = build_resource_layers({d.jar, {d.pack}, {}});
        if (!again || again->shared_index() != held->shared_index())
            state.SkipWithError("no cache hit");
    }
}
BENCHMARK(BM_CacheHitReopen)->Unit(benchmark::kMicrosecond);

// Listing the folder, finding the entries and opening the archive happen before the timed loop.
// What is timed is reading, inflating and decoding, with the inflater as the only difference
// between the two callers.
void read_and_decode(benchmark::State& state, Inflater inflater) {
    Data& d = data();
    auto layers = build_resource_layers({d.jar, {d.pack}, {}});
    // The entry pointers lead into the index that layers holds, so layers must live as long as
    // this list.
    std::vector<std::pair<std::string, const IndexEntry*>> entries;
    for (const std::string& path : layers->list_resource_dir("assets/quenk/textures/item", ".png"))
        entries.emplace_back(path, layers->find_resource(path));
    const auto& files = layers->index().archive_paths;
    // Index 1 is the pack, the second archive given to the build. The listed textures exist only
    // there, so their locators fit this archive and no other.
    auto archive = ArchiveFile::open(files[1]);
    for (auto _ : state) {
        for (const auto& [path, entry] : entries) {
            auto bytes = read_archive_entry(*archive, files[1], path, entry->locator, inflater);
            auto image = decode_png_rgba8(*bytes);
            benchmark::DoNotOptimize(image);
        }
    }
    // Counts textures, so the rate compares directly with that of the in-memory reference.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
}

void BM_ReadDecode3000Png_Libdeflate(benchmark::State& state) {
    read_and_decode(state, Inflater::Libdeflate);
}
void BM_ReadDecode3000Png_Zlib(benchmark::State& state) {
    read_and_decode(state, Inflater::Zlib);
}
BENCHMARK(BM_ReadDecode3000Png_Libdeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDecode3000Png_Zlib)->Unit(benchmark::kMillisecond);

// The reference: libpng decoding the same 3000 files already in memory.
void BM_Decode3000PngInMemory(benchmark::State& state) {
    Data& d = data();
    std::vector<Bytes> files;
    // Converted ahead of the timing, so the loop below is left with decoding alone.
    for (const std::string& png : d.pngs) files.push_back(fixtures::to_bytes(png));
    for (auto _ : state)
        for (const Bytes& png : files) benchmark::DoNotOptimize(decode_png_rgba8(png));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * files.size()));
}
BENCHMARK(BM_Decode3000PngInMemory)->Unit(benchmark::kMillisecond);

void BM_AtlasBake1000(benchmark::State& state) {
    Data& d = data();
    auto layers = build_resource_layers({d.jar, {}, {}});
    for (auto _ : state) {
        // A new atlas for every iteration, because build_atlas_mipmaps takes it over by move.
        BlockAtlas atlas = new_block_atlas();
        for (int i = 0; i < 1000; ++i)
            load_atlas_sprites(atlas, *layers, fmt::format("block/t{}", i));
        // Has to be checked before the move below, which leaves the atlas without contents to rely
        // on.
        if (!atlas.failed_textures.empty()) state.SkipWithError("a texture failed");
        AtlasImage image = build_atlas_mipmaps(std::move(atlas));
        // A 16-pixel sprite halved four times is one pixel wide (16, 8, 4, 2, 1), so level 4 must
        // exist here.
        benchmark::DoNotOptimize(image.levels[4].data());
    }
}
BENCHMARK(BM_AtlasBake1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
