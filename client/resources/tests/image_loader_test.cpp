/*
 * Drives an ImageLoader with in-memory PNGs and one small jar, and checks the answers that come
 * back over a channel. A test puts a reader behind the loader, queues requests that carry a tag
 * and a sender, and matches answers by tag, since two workers may finish out of order. The
 * in-memory reader also notes which threads read, can hold one read at a gate, and can flag its
 * own destruction, so tests see where work ran and when it ended. Waits for answers, the gate and
 * the reader's end are bounded by one deadline, so a lost event becomes a failed check instead of
 * a hang.
 */
#include "client/resources/image_loader.hpp"

#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace client::resources {
namespace {

using namespace std::chrono_literals;
using platform::rt::channel;
using platform::rt::Receiver;
using testing::solid_png;
using testing::to_bytes;

constexpr auto deadline = 20s;

// Files in memory that note the threads that read them; a read of `gated`
// waits until open_gate(). Its destructor says when the last holder is gone.
struct Files final : ResourceReader {
    std::map<std::string, std::string, std::less<>> files;
    std::string gated;
    // Guards the thread set and the gate flags, which workers and the test both touch. These
    // members are mutable because read() is const.
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    mutable std::set<std::thread::id> readers;
    mutable bool gate_open = false, gate_reached = false;
    // Points at a flag owned by the test, or null when the reader's end is not watched. It is
    // atomic because the last holder may be a worker thread while the test polls.
    std::atomic<bool>* gone = nullptr;

    ~Files() override {
        if (gone != nullptr) gone->store(true);
    }
    // The lock is held for the whole read, so reads of one Files run one at a time, except while a
    // gated read waits and the condition variable lets the lock go.
    tl::expected<std::optional<Bytes>, ResourceError> read(std::string_view path) const override {
        std::unique_lock lock(mutex);
        readers.insert(std::this_thread::get_id());
        if (path == gated) {
            gate_reached = true;
            // One condition variable serves both directions: this wakes wait_gate_reached(), while
            // open_gate() wakes the read held below. The predicates tell the two apart.
            cv.notify_all();
            // A test that never opens the gate fails on its own deadline; the
            // worker is let go after it rather than held for ever.
            cv.wait_for(lock, deadline, [&] { return gate_open; });
        }
        // The two special paths act before the map lookup, so a test needs no entry for them: one
        // leaves by an exception, the other by an error value.
        if (path == "assets/throws.png") throw std::runtime_error("okunamadı");
        if (path == "assets/broken.png")
            return tl::unexpected(
                resource_error_io("broken.zip", std::make_error_code(std::errc::io_error)));
        const auto it = files.find(path);
        // An unknown path is a success holding an empty optional, not an error; the loader is
        // expected to answer it as Missing.
        if (it == files.end()) return std::optional<Bytes>();
        return std::optional<Bytes>(to_bytes(it->second));
    }
    void open_gate() {
        std::lock_guard lock(mutex);
        gate_open = true;
        cv.notify_all();
    }
    // Also works when the gate was reached before the call, as the flag is kept; false means the
    // deadline passed.
    bool wait_gate_reached() {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, deadline, [&] { return gate_reached; });
    }
};

// Counts distinct tags, so requests collected together need tags of their own: a repeated tag
// would be dropped by emplace and the loop would wait on. It may return fewer than asked, which is
// why callers check the size before they look at the entries.
std::map<std::uint64_t, LoadedImage> take(Receiver<LoadedImage>& answers, std::size_t count) {
    std::map<std::uint64_t, LoadedImage> out;
    while (out.size() < count) {
        auto answer = answers.recv_for(deadline);
        if (!answer) break;
        const std::uint64_t tag = answer->tag;
        out.emplace(tag, std::move(*answer));
    }
    return out;
}

// A max_side of 0 leaves the image at its size. The default tag of 0 suits tests that take one
// answer at a time.
ImageRequest request(std::string path, bool first_frame = false, std::uint32_t max_side = 0,
                     std::uint64_t tag = 0) {
    ImageRequest r;
    r.path = std::move(path);
    r.first_frame = first_frame;
    r.max_side = max_side;
    r.tag = tag;
    return r;
}

// Judges by width alone, so the 128-wide square.png is turned down.
bool narrow(std::uint32_t width, std::uint32_t) {
    return width < 104;
}

TEST(ImageLoader, WorkersReadCutAndFitEachRequestOffTheCallersThread) {
    auto files = std::make_shared<Files>();
    // The .mcmeta entries mark their neighbours as animated. square.png names a frame width of 8
    // and is still expected back whole, at 128x128.
    files->files = {
        {"a/plain.png", solid_png(16, 16, 1, 2, 3)},
        {"a/strip.png", solid_png(16, 64, 4, 5, 6)},
        {"a/strip.png.mcmeta", R"({"animation":{}})"},
        {"a/big.png", solid_png(512, 256, 200, 100, 50)},
        {"a/tall_strip.png", solid_png(512, 4096, 9, 9, 9)},
        {"a/tall_strip.png.mcmeta", R"({"animation":{}})"},
        {"a/noise.png", "not a png"},
        {"a/square.png", solid_png(128, 128)},
        {"a/square.png.mcmeta", R"({"animation":{"width":8}})"},
    };
    // Size and red are compared for Loaded cases alone, so the others leave them at zero. A case's
    // position in the array is its tag, and checks further down use positions 5, 8 and 9 directly,
    // so reordering the rows breaks them.
    struct Case {
        const char* path;
        bool first_frame;
        std::uint32_t max_side;
        ImageOutcome outcome;
        std::uint32_t width = 0, height = 0;
        std::uint8_t red = 0;
    };
    // The 16x64 strip cut to its first frame is 16x16, and 512x256 fitted to 256 is 256x128. For
    // the 512x4096 strip the order shows: cutting gives 512x512, then 256x256; fitting first would
    // shrink it to 32x256 and leave a 32x32 frame.
    const Case cases[] = {
        {"a/plain.png", true, 256, ImageOutcome::Loaded, 16, 16, 1},
        {"a/strip.png", true, 0, ImageOutcome::Loaded, 16, 16, 4},
        {"a/strip.png", false, 0, ImageOutcome::Loaded, 16, 64, 4},
        {"a/big.png", false, 256, ImageOutcome::Loaded, 256, 128, 200},
        {"a/big.png", false, 0, ImageOutcome::Loaded, 512, 256, 200},
        // Cut first, then fitted: the frame is 512 a side.
        {"a/tall_strip.png", true, 256, ImageOutcome::Loaded, 256, 256, 9},
        {"a/square.png", true, 0, ImageOutcome::Loaded, 128, 128, 10},
        {"a/none.png", true, 256, ImageOutcome::Missing},
        {"a/noise.png", true, 256, ImageOutcome::Failed},
        {"assets/broken.png", true, 256, ImageOutcome::Failed},
    };
    auto [to, answers] = channel<LoadedImage>();
    {
        ImageLoader loader = ImageLoader::start(shared_reader(files), 2);
        // Without workers a load runs on the calling thread, and the thread check at the end would
        // fail for that reason.
        ASSERT_TRUE(loader.has_workers());
        std::uint64_t tag = 0;
        for (const Case& c : cases)
            loader.load(request(c.path, c.first_frame, c.max_side, tag++), to);
        ImageRequest filtered = request("a/square.png", false, 0, tag++);
        filtered.accept = narrow;
        loader.load(filtered, to);
        ImageRequest limited = request("a/plain.png", false, 0, tag++);
        // The 16x16 image needs 16 * 16 * 4 = 1024 bytes once decoded, well over this limit.
        limited.memory_limit = 100;
        loader.load(limited, to);
        auto got = take(answers, std::size(cases) + 2);
        ASSERT_EQ(got.size(), std::size(cases) + 2);
        for (std::uint64_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const LoadedImage& a = got.at(i);
            SCOPED_TRACE(c.path);
            EXPECT_EQ(a.path, c.path);
            EXPECT_EQ(a.outcome, c.outcome);
            if (c.outcome != ImageOutcome::Loaded) {
                EXPECT_EQ(a.image, nullptr);
                continue;
            }
            ASSERT_NE(a.image, nullptr);
            EXPECT_EQ(a.image->width, c.width);
            EXPECT_EQ(a.image->height, c.height);
            // Four bytes a pixel, counted after cutting and fitting: 256x128 keeps 131072 bytes.
            EXPECT_EQ(a.kept_bytes(), std::uint64_t{c.width} * c.height * 4);
            // The first byte is the red of the first pixel, the last byte the alpha of the last
            // one.
            EXPECT_EQ(a.image->pixels.front(), c.red);
            EXPECT_EQ(a.image->pixels.back(), 255);
        }
        // The error field tells the stage that failed: bytes that are no PNG fail in decoding, a
        // failed read never gets that far.
        EXPECT_TRUE(got.at(8).decode_error.has_value());
        EXPECT_TRUE(got.at(9).read_error.has_value());
        // file_size keeps the size of the file itself, although the image handed back is 256x256.
        EXPECT_EQ(got.at(5).file_size->height, 4096u);
        // The filter refuses from the header; the limit is the decoder's.
        EXPECT_EQ(got.at(std::size(cases)).outcome, ImageOutcome::Refused);
        const LoadedImage& over = got.at(std::size(cases) + 1);
        EXPECT_EQ(over.outcome, ImageOutcome::Failed);
        ASSERT_TRUE(over.decode_error);
        EXPECT_EQ(over.decode_error->kind, PngError::Kind::TooLarge);
    }
    std::lock_guard lock(files->mutex);
    EXPECT_FALSE(files->readers.contains(std::this_thread::get_id()));
}

TEST(ImageLoader, EachWorkerReadsAPacksEntriesThroughItsOwnStack) {
    testing::TempDir dir;
    testing::write_file(dir / "client.jar", testing::ZipWriter()
                                                .add("assets/minecraft/textures/item/a.png",
                                                     solid_png(300, 300, 7, 8, 9), true)
                                                .finish());
    LayerIndexCache cache;
    LayerInputs inputs{dir / "client.jar", {}, std::nullopt, &cache};
    std::atomic<int> opened = 0;
    // Both builds go through one cache, so they can share an index while each worker gets a
    // ResourceLayers of its own. The opener refers to locals declared before the loader, which
    // therefore outlive it.
    const ReaderOpener open = [&]() -> std::unique_ptr<const ResourceReader> {
        auto layers = build_resource_layers(inputs);
        if (!layers) return nullptr;
        ++opened;
        return std::make_unique<ResourceLayers>(std::move(*layers));
    };
    auto [to, answers] = channel<LoadedImage>();
    ImageLoader loader = ImageLoader::start(open, 2);
    // Checked straight after start, so both readers must be open by the time it returns.
    EXPECT_EQ(opened.load(), 2);
    for (std::uint64_t i = 0; i < 4; ++i)
        loader.load(request("assets/minecraft/textures/item/a.png", true, 256, i), to);
    auto got = take(answers, 4);
    ASSERT_EQ(got.size(), 4u);
    for (const auto& [tag, a] : got) {
        ASSERT_EQ(a.outcome, ImageOutcome::Loaded) << tag;
        EXPECT_EQ(a.image->width, 256u);
        EXPECT_EQ(std::vector<std::uint8_t>(a.image->pixels.begin(), a.image->pixels.begin() + 4),
                  (std::vector<std::uint8_t>{7, 8, 9, 255}));
    }
}

// Whatever fails on a worker, the reader or the road's own shaping, the
// request is answered as failed and the worker goes on with the next.
TEST(ImageLoader, EveryRequestIsAnsweredWhateverFailsAndTheShapeRunsOnTheWorker) {
    auto files = std::make_shared<Files>();
    files->files = {{"a.png", solid_png(8, 4)}, {"b.png", solid_png(4, 4)}};
    // With a single worker the four requests share one thread, so the last answer shows that the
    // thread outlived both exceptions.
    ImageLoader loader = ImageLoader::start(shared_reader(files), 1);
    ASSERT_TRUE(loader.has_workers());
    auto [to, answers] = channel<LoadedImage>();
    loader.load(request("assets/throws.png", false, 0, 1), to);
    ImageRequest shaped = request("a.png", false, 0, 2);
    // Written on the worker and read here without a lock. Receiving the answer, which is sent
    // after shaping, puts the write before the read, so it must not be read ahead of take().
    std::thread::id shaped_on;
    shaped.shape = [&](RgbaImage& image, const ImageOrigin&) {
        shaped_on = std::this_thread::get_id();
        // Swaps the 8x4 image for a 2x2 one of 2 * 2 * 4 = 16 bytes; the width of 2 in the answer
        // proves the shaped image is what gets delivered.
        image = RgbaImage{2, 2, std::vector<std::uint8_t>(16, 255)};
    };
    loader.load(std::move(shaped), to);
    ImageRequest throwing = request("b.png", false, 0, 3);
    throwing.shape = [](RgbaImage&, const ImageOrigin&) { throw std::length_error("büyük"); };
    loader.load(std::move(throwing), to);
    loader.load(request("b.png", false, 0, 4), to);
    auto got = take(answers, 4);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1].outcome, ImageOutcome::Failed);
    ASSERT_TRUE(got[1].decode_error);
    // What the reader threw is reported through decode_error, with the exception's text as its
    // detail.
    EXPECT_EQ(got[1].decode_error->detail, "okunamadı");
    ASSERT_EQ(got[2].outcome, ImageOutcome::Loaded);
    EXPECT_EQ(got[2].image->width, 2u);
    EXPECT_NE(shaped_on, std::this_thread::get_id());
    EXPECT_EQ(got[3].outcome, ImageOutcome::Failed);
    EXPECT_EQ(got[4].outcome, ImageOutcome::Loaded);
}

TEST(ImageLoader, WithoutWorkersEachLoadHasAnsweredWhenItReturns) {
    auto files = std::make_shared<Files>();
    files->files = {{"a.png", solid_png(4, 4)}};
    auto [to, answers] = channel<LoadedImage>();
    // try_take() does not wait, so the answer must already be in the channel. Each call removes
    // one answer, hence one call per load.
    const auto answered = [&] {
        auto a = answers.try_take();
        return a && a->outcome == ImageOutcome::Loaded;
    };
    // The caller's own reader.
    ImageLoader none;
    EXPECT_FALSE(none.has_workers());
    none.load(request("a.png"), to, *files);
    EXPECT_TRUE(answered());
    // Without one, a load of a loader with no reader fails rather than read.
    none.load(request("a.png"), to);
    auto failed = answers.try_take();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->outcome, ImageOutcome::Failed);
    // No threads asked for: the opener's reader serves the caller.
    ImageLoader zero = ImageLoader::start(shared_reader(files), 0);
    EXPECT_FALSE(zero.has_workers());
    // The reader passed here is empty and would give Missing, so a Loaded answer proves that the
    // opener's reader was used.
    zero.load(request("a.png"), to, Files{});
    EXPECT_TRUE(answered());
    // Held loads wait for the threads; with none they run when start_threads is asked.
    ImageLoader held = ImageLoader::held(shared_reader(files));
    held.load(request("a.png"), to);
    EXPECT_FALSE(answers.try_take());
    held.start_threads(0);
    EXPECT_TRUE(answered());
}

TEST(ImageLoader, AtTheEndQueuedLoadsAreDroppedAndABusyWorkerIsLeftAfterTheLimit) {
    // Lives in this frame and is written by the reader's destructor, perhaps on the worker after
    // the loader has gone; the wait at the end keeps the frame alive for that.
    std::atomic<bool> reader_gone = false;
    auto files = std::make_shared<Files>();
    files->files = {{"a.png", solid_png(4, 4)}, {"b.png", solid_png(4, 4)}};
    files->gated = "a.png";
    files->gone = &reader_gone;
    // A plain pointer, because the shared one is moved into the loader so that the test does not
    // keep the reader alive. It must not be used once the gate is open, as the worker may then
    // destroy the reader.
    Files* gate = files.get();
    auto [to, answers] = channel<LoadedImage>();
    {
        ImageLoader loader = ImageLoader::start(shared_reader(std::move(files)), 1, 10ms);
        loader.load(request("a.png", false, 0, 1), to);
        for (std::uint64_t i = 2; i < 6; ++i) loader.load(request("b.png", false, 0, i), to);
        // Makes sure the worker is inside the read before the loader ends; otherwise the first
        // load might still be queued and no worker would be busy.
        ASSERT_TRUE(gate->wait_gate_reached());
    }
    // The loader is gone with its worker still in a read: the worker ends
    // after it, taking none of the queued loads.
    { auto unused = std::move(to); }
    gate->open_gate();
    // The loop ends when the channel closes or the deadline passes, and senders_gone() tells
    // which. The test's own sender was dropped above, since it would have kept the channel open.
    std::vector<std::uint64_t> tags;
    while (auto a = answers.recv_for(deadline)) tags.push_back(a->tag);
    EXPECT_TRUE(answers.senders_gone());
    // The read in progress may or may not still deliver its answer, so zero or one is accepted,
    // but tags 2 to 5 must not appear.
    EXPECT_LE(tags.size(), 1u);
    for (const std::uint64_t t : tags) EXPECT_EQ(t, 1u);
    // The worker's reader goes with it.
    for (auto end = std::chrono::steady_clock::now() + deadline;
         !reader_gone.load() && std::chrono::steady_clock::now() < end;)
        std::this_thread::yield();
    EXPECT_TRUE(reader_gone.load());
}

}  // namespace
}  // namespace client::resources
