/*
 * Runs the client frame by frame through the harness, whose window, surface and network channel
 * the tests read and script by hand. Time is h.now and moves when a test moves it, so a timer can
 * be checked at the exact millisecond it runs out. Events and settings go in, h.frame() carries
 * them through, and the results are read from the game state, the surface's records or
 * h.commands(). That last call also empties the queue, so several tests call it once just to drop
 * what earlier frames sent.
 */
#include "client/shell/tests/shell_harness.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace client::shell {
namespace {

using namespace testing;
namespace gpu = platform::gpu;
namespace win = platform::window;
namespace cmd = client_net::game_command;
using namespace std::chrono_literals;

TEST(Shell, FrameAppliesMessagesSettingsAndWritesInput) {
    // The limit comes back below as the time between frames: 1'000'000'000 / 144 is 6'944'444 ns
    // in whole numbers.
    Harness h([](ClientConfig& c) { c.settings.max_fps = 144; });
    ASSERT_FALSE(
        client_net::send_to_game(h.net->to_game, client_net::net_event::Status{"Bağlanıyor"}));
    client_net::net_event::LookSet look;
    look.yaw = 45;
    // Past straight down on purpose: the input written by the frame carries 90. The sequence
    // number has to come back unchanged as rotation_ack.
    look.pitch = 120;
    look.sequence = 7;
    ASSERT_FALSE(client_net::send_to_game(h.net->to_game, std::move(look)));
    h.frame();
    EXPECT_EQ(h.game().status_text, "Bağlanıyor");
    const auto input = h.net->input.read();
    EXPECT_EQ(input.yaw, 45.0f);
    EXPECT_EQ(input.pitch, 90.0f);
    EXPECT_EQ(input.rotation_ack, 7u);
    EXPECT_EQ(h.surface.presented, 1);
    EXPECT_EQ(h.session().limiter.target, std::chrono::nanoseconds(1'000'000'000 / 144));
    // The first frame sends the view distance once.
    auto first = h.commands();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(std::get<cmd::SetViewDistance>(first[0]).distance, 12);

    // Focused and in the game view: the pointer is captured.
    EXPECT_TRUE(h.session().pointer_captured);
    EXPECT_FALSE(h.window.cursor_visible);

    // The title changes once a whole second has been counted.
    EXPECT_TRUE(h.window.titles.empty());
    // Two frames fall into the counted second, the one before this step and the one after it,
    // hence "2 FPS" in the title.
    h.now += 1s;
    h.frame();
    ASSERT_EQ(h.window.titles.size(), 1u);
    EXPECT_EQ(h.window.titles[0], "QUENK istemci (deneme) | Bağlanıyor | 2 FPS | - - -");

    // vsync on: first-in-first-out, no limiter target, reconfigured once.
    Settings edited = h.game().settings;
    edited.vsync = true;
    apply_settings(h.game(), edited, h.now);
    // Counted before the two frames, so a single extra entry shows that the second frame found
    // nothing left to reconfigure.
    const auto configured = h.surface.configured.size();
    h.frame();
    h.frame();
    EXPECT_EQ(h.surface.configured.size(), configured + 1);
    EXPECT_EQ(h.surface.configured.back().present_mode, gpu::PresentMode::Fifo);
    EXPECT_EQ(h.session().limiter.target, std::nullopt);
}

TEST(Shell, AcquireOutcomes) {
    using S = gpu::AcquireStatus;
    Harness h;
    // No Resized event is sent, so the 800x600 in the resizes below has to come from the window
    // itself.
    h.window.width = 800;
    h.window.height = 600;
    // Each frame takes one outcome, in this order. The totals fit a Timeout and an Occluded that
    // just skip the frame, an Outdated and a Lost that resize without presenting, a Suboptimal
    // that does both and a Success that presents: two presents and three resizes.
    h.surface.outcomes = {S::Timeout, S::Occluded, S::Outdated, S::Lost, S::Suboptimal, S::Success};
    for (int i = 0; i < 6; ++i) h.frame();
    EXPECT_EQ(h.surface.presented, 2);
    EXPECT_EQ(h.surface.resized, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                                     {800, 600}, {800, 600}, {800, 600}}));
    EXPECT_FALSE(h.app->fatal_error);

    // A zero-sized window draws nothing and configures nothing.
    h.window.width = 0;
    const auto configured = h.surface.configured.size();
    h.event(win::Resized{0, 600});
    h.frame();
    EXPECT_EQ(h.surface.presented, 2);
    EXPECT_EQ(h.surface.configured.size(), configured);
}

// A resize the window system has not carried out yet (a window made full
// screen without a window manager keeps its size a while) leaves the
// surface's images at the old size: the frame draws at theirs, and takes
// the new one once they are out of date.
TEST(Shell, TheFrameDrawsAtTheSizeTheSurfacesImagesHave) {
    using S = gpu::AcquireStatus;
    using Size = std::pair<std::uint32_t, std::uint32_t>;
    Harness h;
    h.window.width = 1280;
    h.window.height = 800;
    // The size the images really get, whatever is asked for. The configuration below still asks
    // for 1280x800, while the game state has to follow the 854x480 of the images, or it would draw
    // for a size they do not have.
    h.surface.takes = Size{854, 480};
    h.event(win::Resized{1280, 800});
    EXPECT_EQ(h.surface.configured.back().width, 1280u);
    EXPECT_EQ(h.surface.resized.back(), (Size{854, 480}));
    EXPECT_EQ((Size{h.game().surface_width, h.game().surface_height}), (Size{854, 480}));
    h.frame();
    EXPECT_EQ((Size{h.game().surface_width, h.game().surface_height}), (Size{854, 480}));

    // From here the surface takes what it is asked for. The Outdated frame is what makes the
    // client ask again, and no further Resized event is needed.
    h.surface.takes.reset();
    h.surface.outcomes = {S::Outdated};
    h.frame();
    EXPECT_EQ(h.surface.resized.back(), (Size{1280, 800}));
    EXPECT_EQ((Size{h.game().surface_width, h.game().surface_height}), (Size{1280, 800}));
    EXPECT_FALSE(h.app->fatal_error);
}

TEST(Shell, FatalErrorsKeepTheFirstAndSendNoQuit) {
    using S = gpu::AcquireStatus;
    Harness h;
    Settings edited = h.game().settings;
    edited.fov = 90;
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / fmt::format("quenk-shell-{}.json", ::getpid());
    // The path is set before the change is applied, so there is an unsaved change with a place to
    // go when the loop ends.
    h.game().settings_path = path;
    apply_settings(h.game(), edited, h.now);

    // Two failing frames: the first has no error text and gives the general message, the second
    // has "Out of Memory". The message checked below is still the first one's.
    h.surface.outcomes = {S::Other, S::Other};
    h.surface.errors = {std::nullopt};
    h.frame();
    EXPECT_TRUE(h.app->exit_requested);
    h.surface.errors = {std::string("Out of Memory")};
    h.frame();
    ASSERT_TRUE(h.app->fatal_error);
    EXPECT_EQ(h.app->fatal_error->display(),
              "Ekran kartı / pencere: pencere yüzeyinden kare alınamadı");
    // h.now has not moved since the change, so the one-second save timer cannot have run. The
    // missing file shows that leaving after a fatal error does not save either.
    handle_loop_exiting(*h.app);
    EXPECT_EQ(h.quits(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Shell, CloseSendsOneQuitAndSavesTheChange) {
    Harness h;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       fmt::format("quenk-close-{}/options.json", ::getpid());
    // The parent directory is not created here, so saving has to create it.
    h.game().settings_path = path;
    Settings edited = h.game().settings;
    edited.volumes.master() = 0.25f;
    apply_settings(h.game(), edited, h.now);
    // Before the window exists, events are dropped.
    {
        // This app has a configuration and a channel but no window yet. The close request must
        // leave exit_requested unset.
        auto [n, g] = client_net::make_net_game_channels();
        ClientApp early(ClientConfig("c.jar"), std::move(g));
        win::WindowEventKind close = win::CloseRequested{};
        handle_window_event(early, close, h.now);
        EXPECT_FALSE(early.exit_requested);
    }
    h.event(win::CloseRequested{});
    EXPECT_TRUE(h.app->exit_requested);
    // The clock has stood still since the change, so the file read back below was written by this
    // call and not by the save timer.
    handle_loop_exiting(*h.app);
    EXPECT_EQ(h.quits(), 1);
    auto saved = load_settings(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->volumes.gains[0], 0.25f);
    std::filesystem::remove_all(path.parent_path());
}

TEST(Shell, ViewDistanceIsSentOnceItSettles) {
    Harness h;
    h.frame();
    h.commands();
    // Each change restarts the wait. They come at 0, 100 and 200 ms, and the last frame of the
    // loop is at 300 ms, so nothing is sent yet. The frame at 800 ms is 600 ms after the last
    // change and sends 10 alone; 8 and 9 are never sent.
    for (std::uint8_t d : std::initializer_list<std::uint8_t>{8, 9, 10}) {
        Settings edited = h.game().settings;
        edited.render_distance = d;
        apply_settings(h.game(), edited, h.now);
        h.now += 100ms;
        h.frame();
    }
    EXPECT_TRUE(h.commands().empty());
    h.now += 500ms;
    h.frame();
    auto sent = h.commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<cmd::SetViewDistance>(sent[0]).distance, 10);
}

TEST(Shell, BackgroundNeverCapturesAndStaysWindowed) {
    Harness h([](ClientConfig& c) {
        c.background = true;
        c.settings.fullscreen = true;
    });
    // The pointer lock is refused here as well as in the second harness, where the client falls
    // back to confining the pointer. In the background it does not even do that.
    h.window.refuse_locked = true;
    h.frame();
    EXPECT_FALSE(h.session().pointer_captured);
    EXPECT_TRUE(h.window.fullscreen.empty());
    h.event(win::Focused{false});
    EXPECT_EQ(h.game().gui.menu_kind(), 0);

    Harness confined;
    confined.window.refuse_locked = true;
    confined.frame();
    EXPECT_TRUE(confined.session().pointer_captured);
    EXPECT_EQ(confined.window.grabs, std::vector<GrabMode>{GrabMode::Confined});
}

TEST(Shell, FpsLogAppendsAndStopsAfterAWriteError) {
    const auto path =
        std::filesystem::temp_directory_path() / fmt::format("quenk-fps-{}.csv", ::getpid());
    // This line has to survive, which shows that the log is opened for appending.
    std::ofstream(path) << "old\n";
    {
        // The scope ends the harness and with it the log, so the line is on disk before the file
        // is read.
        Harness h;
        h.session().fps_log = open_fps_log(path).value();
        h.now += 1s;
        h.frame();
    }
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "old");
    EXPECT_EQ(second, "1.000,1,1000.000");
    std::filesystem::remove(path);

    Harness full;
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* err = open_memstream(&buffer, &size);
    full.app->err = err;
    // Each write to /dev/full fails with "No space left on device". The first second's line brings
    // the warning and drops the log; the next second must neither warn again nor stop the title
    // from changing.
    full.session().fps_log.reset(std::fopen("/dev/full", "ab"));
    ASSERT_TRUE(full.session().fps_log);
    full.now += 1s;
    full.frame();
    full.now += 1s;
    full.frame();
    // Closing brings buffer and size up to date, so it comes before they are read. The buffer
    // belongs to the caller and is freed afterwards.
    std::fclose(err);
    EXPECT_EQ(std::string(buffer, size),
              "Uyarı: FPS kaydı yazılamadı, kayıt durduruldu (No space left on device).\n");
    std::free(buffer);
    EXPECT_FALSE(full.session().fps_log);
    EXPECT_EQ(full.window.titles.size(), 2u);
}

TEST(Shell, UpdateTimers) {
    Harness h;
    const auto path =
        std::filesystem::temp_directory_path() / fmt::format("quenk-settings-{}.json", ::getpid());
    // A file left by an earlier run would fail the checks that nothing has been written yet.
    std::filesystem::remove(path);
    h.game().settings_path = path;
    h.frame();

    // A click within one frame is reported for 60 ms of frames.
    h.event(win::MouseInput{win::MouseButton::Left, 0, true});
    h.event(win::MouseInput{win::MouseButton::Left, 0, false});
    // The frames are at 0, 30 and 59 ms after the click. The 1 ms step after the loop reaches 60,
    // where the button already counts as released.
    for (auto step : {0ms, 30ms, 29ms}) {
        h.now += step;
        h.frame();
        EXPECT_TRUE(h.net->input.read().attack) << step.count();
    }
    h.now += 1ms;
    h.frame();
    EXPECT_FALSE(h.net->input.read().attack);

    // Settings are written one second after the last change, not on each.
    Settings edited = h.game().settings;
    // The changes are at 0 and 600 ms, the frames at 600 and 1200 ms. A timer that ran from the
    // first change would have written by 1200 ms; the file is due at 1600 ms, 1000 ms after the
    // second.
    for (int fov : {80, 90}) {
        edited.fov = static_cast<float>(fov);
        apply_settings(h.game(), edited, h.now);
        h.now += 600ms;
        h.frame();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    h.now += 400ms;
    h.frame();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(load_settings(path).value().fov, 90.0f);
    std::filesystem::remove(path);

    // The GUI size is reported once it has stood for 300 ms, with the last values.
    h.commands();
    // Takes the whole queue and keeps the screen metrics, so each call reports what was sent since
    // the one before.
    const auto metrics_sent = [&] {
        std::vector<cmd::ScreenMetrics> out;
        for (auto& command : h.commands())
            if (auto* m = std::get_if<cmd::ScreenMetrics>(&command)) out.push_back(*m);
        return out;
    };
    // Scale 3 is laid out at 200 ms and restarts the wait. The loop ends at 400 ms, and the next
    // 100 ms complete the 300 ms it has to stand.
    for (std::uint32_t scale : {2u, 3u}) {
        lay_out_gui(h, scale);
        h.frame();
        h.now += 200ms;
        h.frame();
    }
    EXPECT_TRUE(metrics_sent().empty());
    h.now += 100ms;
    h.frame();
    const auto sent = metrics_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].gui_scale, 3);
    EXPECT_EQ(sent[0].gui_width, 426);
    // An unchanged size is not reported a second time, however long it stands.
    h.now += 1s;
    h.frame();
    EXPECT_TRUE(metrics_sent().empty());
}

}  // namespace
}  // namespace client::shell
