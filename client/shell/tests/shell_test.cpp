#include "client/shell/shell.hpp"

#include "client/gui/gui_state.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <fstream>

namespace client::shell {
namespace {

namespace gpu = platform::gpu;
namespace win = platform::window;
namespace cmd = client_net::game_command;
using namespace std::chrono_literals;

struct WindowLog {
    std::uint32_t width = 640, height = 480;
    bool focused = true;
    bool refuse_locked = false;
    std::vector<std::string> titles;
    std::vector<bool> fullscreen;
    std::vector<GrabMode> grabs;
    std::vector<std::pair<double, double>> cursor_moves;
    bool cursor_visible = true;
    std::optional<std::string> clipboard;
    bool refuse_clipboard = false;
};

class FakeWindow final : public ShellWindow {
public:
    explicit FakeWindow(WindowLog& log) : log_(log) {}
    std::pair<std::uint32_t, std::uint32_t> inner_size() const override {
        return {log_.width, log_.height};
    }
    bool has_focus() const override { return log_.focused; }
    void set_title(const std::string& t) override { log_.titles.push_back(t); }
    void set_fullscreen(bool b) override { log_.fullscreen.push_back(b); }
    bool set_cursor_grab(GrabMode m) override {
        if (m == GrabMode::Locked && log_.refuse_locked) return false;
        log_.grabs.push_back(m);
        return true;
    }
    void set_cursor_visible(bool v) override { log_.cursor_visible = v; }
    bool set_cursor_position(double x, double y) override {
        log_.cursor_moves.emplace_back(x, y);
        return true;
    }
    void request_redraw() override {}
    std::optional<std::string> text() override { return log_.clipboard; }
    bool set_text(const std::string& t) override {
        if (log_.refuse_clipboard) return false;
        log_.clipboard = t;
        return true;
    }

private:
    WindowLog& log_;
};

struct SurfaceLog {
    std::deque<gpu::AcquireStatus> outcomes;  // Success once they run out
    std::deque<std::optional<std::string>> errors;
    std::vector<gpu::SurfaceConfiguration> configured;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resized;
    int presented = 0;
};

class FakeSurface final : public ShellSurface {
public:
    explicit FakeSurface(SurfaceLog& log) : log_(log) {}
    gpu::AcquireStatus acquire() override {
        if (log_.outcomes.empty()) return gpu::AcquireStatus::Success;
        const auto s = log_.outcomes.front();
        log_.outcomes.pop_front();
        return s;
    }
    tl::expected<void, ClientError> draw_and_present(GameState&,
                                                     const render::FrameView&) override {
        ++log_.presented;
        return {};
    }
    void configure(const gpu::SurfaceConfiguration& c) override { log_.configured.push_back(c); }
    void resize_render_targets(std::uint32_t w, std::uint32_t h) override {
        log_.resized.emplace_back(w, h);
    }
    std::optional<std::string> take_render_error() override {
        if (log_.errors.empty()) return std::nullopt;
        auto e = log_.errors.front();
        log_.errors.pop_front();
        return e;
    }

private:
    SurfaceLog& log_;
};

struct Harness {
    WindowLog window;
    SurfaceLog surface;
    std::optional<client_net::NetEnds> net;
    std::unique_ptr<ClientApp> app;
    Clock::time_point now = Clock::time_point{} + 1000s;

    explicit Harness(std::function<void(ClientConfig&)> adjust = {},
                     std::vector<gpu::PresentMode> modes = {gpu::PresentMode::Fifo,
                                                            gpu::PresentMode::Mailbox}) {
        auto [n, g] = client_net::make_net_game_channels();
        net.emplace(std::move(n));
        ClientConfig config("c.jar");
        if (adjust) adjust(config);
        app = std::make_unique<ClientApp>(std::move(config), std::move(g));
        app->idle_sleep = 0ms;
        app->clock = [this] { return now; };
        gpu::SurfaceConfiguration configuration;
        configuration.present_mode = choose_present_mode(app->config.settings.vsync, modes);
        app->running.emplace(make_window_session(app->config, std::make_unique<FakeWindow>(window),
                                                 std::make_unique<FakeSurface>(surface),
                                                 configuration, modes, now));
        app->window_pending = false;
    }
    WindowSession& session() { return *app->running; }
    GameState& game() { return session().game; }
    void event(win::WindowEventKind e) { handle_window_event(*app, e, now); }
    void frame() { event(win::RedrawRequested{}); }
    std::vector<client_net::GameCommand> commands() {
        return client_net::receive_game_commands(net->commands);
    }
    int quits() {
        int n = 0;
        for (auto& c : commands()) n += std::holds_alternative<cmd::Quit>(c);
        return n;
    }
};

TEST(Frame, CounterReportsOncePerSecond) {
    const auto t0 = Clock::time_point{} + 5s;
    FrameCounter c(t0);
    EXPECT_FALSE(count_frame(c, t0 + 100ms));
    EXPECT_FALSE(count_frame(c, t0 + 600ms));
    const auto stats = count_frame(c, t0 + 1000ms);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->count, 3u);
    EXPECT_DOUBLE_EQ(stats->fps, 3.0);
    EXPECT_EQ(stats->longest, 500ms);
    EXPECT_EQ(frame_time_csv_line(*stats), "1.000,3,500.000");
    EXPECT_FALSE(count_frame(c, t0 + 900ms));  // a step back counts as no interval
    EXPECT_EQ(c.longest, Clock::duration::zero());
}

TEST(Frame, SettingsChoices) {
    using P = gpu::PresentMode;
    const std::vector<P> fifo_mailbox{P::Fifo, P::Mailbox};
    EXPECT_EQ(choose_present_mode(false, fifo_mailbox), P::Mailbox);
    EXPECT_EQ(choose_present_mode(true, fifo_mailbox), P::Fifo);
    EXPECT_EQ(choose_present_mode(false, std::vector<P>{P::Fifo}), P::Fifo);
    EXPECT_EQ(choose_present_mode(false, std::vector<P>{P::Mailbox, P::Immediate}), P::Immediate);

    Settings s = default_settings();
    EXPECT_EQ(limiter_target(s), std::nullopt);
    s.max_fps = 144;
    EXPECT_EQ(limiter_target(s), std::chrono::nanoseconds(6944444));
    s.max_fps = 10;
    EXPECT_EQ(limiter_target(s), 100ms);
    s.vsync = true;
    s.max_fps = 500;
    EXPECT_EQ(limiter_target(s), std::nullopt);

    using F = gpu::TextureFormat;
    EXPECT_EQ(choose_surface_format(std::vector<F>{F::Bgra8UnormSrgb, F::Rgba8Unorm}).value(),
              F::Rgba8Unorm);
    EXPECT_EQ(choose_surface_format(std::vector<F>{F::Rgba16Float, F::R16Float}).value(),
              F::Rgba16Float);
    EXPECT_EQ(choose_surface_format({}).error().display(),
              "Ekran kartı / pencere: ekran kartı bu pencereye çizemiyor (uygun yüzey biçimi yok)");

    EXPECT_EQ(window_title("Bağlanıyor", 59.6, std::nullopt),
              "QUENK istemci (deneme) | Bağlanıyor | 60 FPS | - - -");
    EXPECT_EQ(window_title("x", 1, Vec3d{1.25, -2, 3.04}),
              "QUENK istemci (deneme) | x | 1 FPS | 1.2 -2.0 3.0");
}

TEST(Frame, MouseLook) {
    EXPECT_DOUBLE_EQ(look_factor(0.5f), 1.0);
    EXPECT_NEAR(look_factor(0.0f), 0.064, 1e-12);
    EXPECT_NEAR(look_factor(1.0f), 4.096, 1e-12);
    float yaw = 350, pitch = 89;
    apply_mouse_look(yaw, pitch, 100, 5 / 0.15, 1.0, false);
    EXPECT_FLOAT_EQ(yaw, 365.0f);
    EXPECT_EQ(pitch, 90.0f);
    apply_mouse_look(yaw, pitch, 0, 10, 1.0, true);
    EXPECT_FLOAT_EQ(pitch, 88.5f);
}

TEST(Frame, LimiterHoldsTheTarget) {
    FrameLimiter l;
    l.target = 5ms;
    limit_frame_rate(l);  // the first call only sets the deadline
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i) limit_frame_rate(l);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 45ms);
    EXPECT_GE(l.spin_margin, 200us);
    EXPECT_LE(l.spin_margin, 4ms);
}

TEST(Shell, FrameAppliesMessagesSettingsAndWritesInput) {
    Harness h([](ClientConfig& c) { c.settings.max_fps = 144; });
    ASSERT_FALSE(
        client_net::send_to_game(h.net->to_game, client_net::net_event::Status{"Bağlanıyor"}));
    client_net::net_event::LookSet look;
    look.yaw = 45;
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
    h.now += 1s;
    h.frame();
    ASSERT_EQ(h.window.titles.size(), 1u);
    EXPECT_EQ(h.window.titles[0], "QUENK istemci (deneme) | Bağlanıyor | 2 FPS | - - -");

    // vsync on: first-in-first-out, no limiter target, reconfigured once.
    Settings edited = h.game().settings;
    edited.vsync = true;
    apply_settings(h.game(), edited, h.now);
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
    h.window.width = 800;
    h.window.height = 600;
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

TEST(Shell, FatalErrorsKeepTheFirstAndSendNoQuit) {
    using S = gpu::AcquireStatus;
    Harness h;
    Settings edited = h.game().settings;
    edited.fov = 90;
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / fmt::format("quenk-shell-{}.json", ::getpid());
    h.game().settings_path = path;
    apply_settings(h.game(), edited, h.now);

    h.surface.outcomes = {S::Other, S::Other};
    h.surface.errors = {std::nullopt};
    h.frame();
    EXPECT_TRUE(h.app->exit_requested);
    h.surface.errors = {std::string("Out of Memory")};
    h.frame();
    ASSERT_TRUE(h.app->fatal_error);
    EXPECT_EQ(h.app->fatal_error->display(),
              "Ekran kartı / pencere: pencere yüzeyinden kare alınamadı");
    handle_loop_exiting(*h.app);
    EXPECT_EQ(h.quits(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Shell, CloseSendsOneQuitAndSavesTheChange) {
    Harness h;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       fmt::format("quenk-close-{}/options.json", ::getpid());
    h.game().settings_path = path;
    Settings edited = h.game().settings;
    edited.volumes.master() = 0.25f;
    apply_settings(h.game(), edited, h.now);
    // Before the window exists, events are dropped.
    {
        auto [n, g] = client_net::make_net_game_channels();
        ClientApp early(ClientConfig("c.jar"), std::move(g));
        win::WindowEventKind close = win::CloseRequested{};
        handle_window_event(early, close, h.now);
        EXPECT_FALSE(early.exit_requested);
    }
    h.event(win::CloseRequested{});
    EXPECT_TRUE(h.app->exit_requested);
    handle_loop_exiting(*h.app);
    EXPECT_EQ(h.quits(), 1);
    auto saved = load_settings(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->volumes.gains[0], 0.25f);
    std::filesystem::remove_all(path.parent_path());
}

TEST(Shell, InputAndPointer) {
    Harness h;
    h.frame();  // captures
    // Raw motion turns the camera only while captured in the game view.
    handle_mouse_motion(*h.app, 10, 0);
    EXPECT_FLOAT_EQ(h.game().yaw, 1.5f);

    h.event(win::KeyboardInput{"KeyW", true, false, std::nullopt});
    h.event(win::KeyboardInput{std::nullopt, true, false, std::nullopt});
    h.event(win::MouseInput{win::MouseButton::Left, 0, true});
    h.event(win::MouseInput{win::MouseButton::Left, 0, false});
    h.event(win::MouseInput{win::MouseButton::Other, 6, true});
    h.frame();
    auto input = h.net->input.read();
    EXPECT_TRUE(input.forward);
    EXPECT_TRUE(input.attack);  // a short click stays held for 60 ms
    h.now += 61ms;
    h.frame();
    EXPECT_FALSE(h.net->input.read().attack);

    h.commands();
    h.event(win::KeyboardInput{"KeyR", true, false, std::nullopt});
    h.event(win::KeyboardInput{"KeyR", true, true, std::nullopt});
    h.event(win::KeyboardInput{"KeyE", true, false, std::nullopt});
    h.event(win::MouseWheel{win::PixelDelta{0, -120}});
    auto sent = h.commands();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[0]).action, 0);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[1]).action, 2);
    // However far the wheel turns, the hotbar moves one slot.
    EXPECT_EQ(std::get<cmd::SelectHotbarSlot>(sent[2]).slot, 1);

    // Focus loss: held input released, pause menu, pointer freed.
    h.event(win::Focused{false});
    EXPECT_EQ(h.game().gui.menu_kind(), 1);
    EXPECT_FALSE(h.session().pointer_captured);
    EXPECT_TRUE(h.window.cursor_visible);
    h.frame();
    input = h.net->input.read();
    EXPECT_FALSE(input.forward);
    handle_mouse_motion(*h.app, 10, 0);
    EXPECT_FLOAT_EQ(h.game().yaw, 1.5f);

    // Leaving the menu recaptures; opening it while captured centres the cursor.
    h.event(win::KeyboardInput{"Escape", true, false, std::nullopt});
    h.event(win::KeyboardInput{"Escape", false, false, std::nullopt});
    h.frame();
    EXPECT_TRUE(h.session().pointer_captured);
    h.event(win::KeyboardInput{"Escape", true, false, std::nullopt});
    h.event(win::KeyboardInput{"Escape", false, false, std::nullopt});
    h.frame();
    EXPECT_FALSE(h.session().pointer_captured);
    ASSERT_FALSE(h.window.cursor_moves.empty());
    EXPECT_EQ(h.window.cursor_moves.back(), (std::pair<double, double>{320, 240}));
}

TEST(Shell, OpeningTheMenuReleasesHeldInputAndInteract) {
    Harness h;
    h.frame();
    h.commands();
    h.event(win::KeyboardInput{"KeyW", true, false, std::nullopt});
    h.event(win::KeyboardInput{"KeyE", true, false, std::nullopt});
    h.frame();
    EXPECT_TRUE(h.net->input.read().forward);
    h.event(win::KeyboardInput{"Escape", true, false, std::nullopt});
    h.frame();
    EXPECT_EQ(h.net->input.read(), (client_net::InputState{}));
    auto sent = h.commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[0]).pressed, 1);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[1]).pressed, 0);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[1]).action, 2);
}

TEST(Shell, ViewDistanceIsSentOnceItSettles) {
    Harness h;
    h.frame();
    h.commands();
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
    std::ofstream(path) << "old\n";
    {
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
    full.session().fps_log.reset(std::fopen("/dev/full", "ab"));
    ASSERT_TRUE(full.session().fps_log);
    full.now += 1s;
    full.frame();
    full.now += 1s;
    full.frame();
    std::fclose(err);
    EXPECT_EQ(std::string(buffer, size),
              "Uyarı: FPS kaydı yazılamadı, kayıt durduruldu (No space left on device).\n");
    std::free(buffer);
    EXPECT_FALSE(full.session().fps_log);
    EXPECT_EQ(full.window.titles.size(), 2u);
}

// Key and wheel sequences against the hotbar, the chat line and the input
// word: what each sequence leaves selected, sent and typed.
struct Sequence {
    const char* name;
    std::uint8_t selected_before;
    std::vector<std::uint8_t> utility_slots;  // hotbar indexes holding a utility item
    std::function<void(Harness&)> run;
    std::vector<int> slots_sent;
    std::uint8_t selected_after;
};

void key(Harness& h, std::string_view code, bool pressed, bool repeat = false,
         std::optional<std::string> text = std::nullopt) {
    h.event(win::KeyboardInput{code, pressed, repeat, std::move(text)});
}
void tap(Harness& h, std::string_view code) {
    key(h, code, true);
    key(h, code, false);
}
void wheel(Harness& h, float lines) {
    h.event(win::MouseWheel{win::LineDelta{0, lines}});
}

TEST(Shell, KeySequencesMoveTheHotbar) {
    const std::vector<Sequence> cases = {
        {"wheel remainder: three 0.4 lines move once",
         2,
         {},
         [](Harness& h) {
             for (int i = 0; i < 3; ++i) wheel(h, -0.4f);
         },
         {3},
         3},
        {"a wheel turn of 3 lines moves one slot",
         2,
         {},
         [](Harness& h) { wheel(h, 3.0f); },
         {1},
         1},
        {"up from slot 0 wraps to slot 8", 0, {}, [](Harness& h) { wheel(h, 1.0f); }, {8}, 8},
        {"a turn back drops the remainder",
         2,
         {},
         [](Harness& h) {
             wheel(h, -0.6f);
             wheel(h, 0.6f);
             wheel(h, -0.6f);
         },
         {},
         2},
        {"digit keys select, digit 4 does not",
         0,
         {},
         [](Harness& h) {
             tap(h, "Digit3");
             tap(h, "Digit4");
             tap(h, "Digit9");
         },
         {2, 8},
         8},
        {"Digit4 alone on the only utility slot does nothing",
         5,
         {5},
         [](Harness& h) { tap(h, "Digit4"); },
         {},
         5},
        {"Digit4 cycles utilities, Q goes back to the slot before",
         0,
         {4, 6},
         [](Harness& h) {
             tap(h, "Digit4");
             tap(h, "Digit4");
             tap(h, "KeyQ");
         },
         {4, 6, 0},
         0},
        {"Q with no remembered slot does nothing",
         3,
         {},
         [](Harness& h) { tap(h, "KeyQ"); },
         {},
         3},
        {"Q to a slot that is now empty does nothing",
         0,
         {},
         [](Harness& h) {
             tap(h, "Digit2");
             h.game().inventory.slots[36].reset();
             tap(h, "KeyQ");
         },
         {1},
         1},
        {"hotbar keys do nothing while the chat is open",
         0,
         {},
         [](Harness& h) {
             tap(h, "KeyT");
             tap(h, "Digit5");
             wheel(h, 1.0f);
         },
         {},
         0},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.frame();  // captures the pointer
        for (std::size_t i = 0; i < 9; ++i)
            h.game().inventory.slots[36 + i] = client_net::ItemView{"minecraft:stone"};
        for (std::uint8_t slot : c.utility_slots)
            h.game().inventory.slots[36 + slot] = client_net::ItemView{
                "minecraft:fire_charge", 1, std::nullopt, "drovstrike:molotov"};
        h.game().inventory.selected = c.selected_before;
        h.commands();
        c.run(h);
        std::vector<int> sent;
        for (auto& command : h.commands())
            if (auto* s = std::get_if<cmd::SelectHotbarSlot>(&command)) sent.push_back(s->slot);
        EXPECT_EQ(sent, c.slots_sent);
        EXPECT_EQ(h.game().inventory.selected, c.selected_after);
    }
}

TEST(Shell, ChatLineTakesTypedAndPastedTextWithoutControlCharacters) {
    Harness h;
    h.frame();
    key(h, "KeyW", true);
    tap(h, "KeyT");  // opens the chat; the key does not type into it
    EXPECT_EQ(h.game().gui.menu_kind(), 2);
    key(h, "KeyA", true, false, "a\x07");
    key(h, "KeyA", false);
    // AltGr reaches the client as control with right alt: still typed.
    key(h, "ControlLeft", true);
    key(h, "AltRight", true);
    key(h, "KeyQ", true, false, "@");
    key(h, "AltRight", false);
    h.window.clipboard = "b\r\nc\td\x1b";
    key(h, "KeyV", true, false, "v");  // Ctrl+V pastes, the typed v is not inserted
    key(h, "KeyV", false);
    key(h, "ControlLeft", false);
    EXPECT_EQ(client::menus::chat_line_utf8(h.game().gui.menu.chat_line), "a@bcd");

    // A held Backspace deletes on each repeat; a held Escape closes once.
    key(h, "Backspace", true);
    key(h, "Backspace", true, true);
    EXPECT_EQ(client::menus::chat_line_utf8(h.game().gui.menu.chat_line), "a@b");
    key(h, "Escape", true);
    key(h, "Escape", true, true);
    EXPECT_EQ(h.game().gui.menu_kind(), 0);

    // W was held through the chat and counts again once it closes.
    h.frame();
    EXPECT_TRUE(h.net->input.read().forward);

    // A clipboard without text pastes nothing.
    tap(h, "KeyT");
    h.window.clipboard.reset();
    key(h, "ControlLeft", true);
    tap(h, "KeyV");
    key(h, "ControlLeft", false);
    EXPECT_EQ(client::menus::chat_line_utf8(h.game().gui.menu.chat_line), "");
}

TEST(Shell, UpdateTimers) {
    Harness h;
    const auto path =
        std::filesystem::temp_directory_path() / fmt::format("quenk-settings-{}.json", ::getpid());
    std::filesystem::remove(path);
    h.game().settings_path = path;
    h.frame();

    // A click within one frame is reported for 60 ms of frames.
    h.event(win::MouseInput{win::MouseButton::Left, 0, true});
    h.event(win::MouseInput{win::MouseButton::Left, 0, false});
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
    h.game().gui_state = std::make_unique<gui::GuiState>();
    auto& gui = *h.game().gui_state;
    gui.layout_known = true;
    h.commands();
    const auto metrics_sent = [&] {
        std::vector<cmd::ScreenMetrics> out;
        for (auto& command : h.commands())
            if (auto* m = std::get_if<cmd::ScreenMetrics>(&command)) out.push_back(*m);
        return out;
    };
    for (std::uint32_t scale : {2u, 3u}) {
        gui.layout = {1280, 720, scale, 1280 / scale, 720 / scale};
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
    h.now += 1s;
    h.frame();
    EXPECT_TRUE(metrics_sent().empty());
}

TEST(GameState, NetMessagesKeepTheMirrorInRangeAndRefuseBadValues) {
    namespace ev = client_net::net_event;
    const Clock::time_point now = Clock::time_point{} + 1000s;
    GameState g(GameOptions{}, now);
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* err = open_memstream(&buffer, &size);
    const client_net::ItemView stone{"minecraft:stone"};

    apply_net_message(g, ev::InventoryContent{{50, stone}}, now, err);
    EXPECT_TRUE(g.inventory.slots[45].has_value());
    apply_net_message(g, ev::InventoryContent{{10, stone}}, now, err);
    EXPECT_TRUE(g.inventory.slots[9].has_value());
    EXPECT_FALSE(g.inventory.slots[10].has_value());
    EXPECT_FALSE(g.inventory.slots[45].has_value());
    const auto changes = g.inventory.changes;
    apply_net_message(g, ev::InventorySlot{stone, 45}, now, err);  // the off hand
    apply_net_message(g, ev::InventorySlot{stone, 46}, now, err);  // no such slot
    EXPECT_TRUE(g.inventory.slots[45].has_value());
    EXPECT_EQ(g.inventory.changes, changes + 1);

    // A selection equal to the current one keeps the remembered slot.
    apply_net_message(g, ev::SelectedSlot{3}, now, err);
    apply_net_message(g, ev::SelectedSlot{3}, now, err);
    apply_net_message(g, ev::SelectedSlot{9}, now, err);
    EXPECT_EQ(g.inventory.selected, 3);
    EXPECT_EQ(g.previous_slot, std::optional<std::uint8_t>(0));

    // A position that is not a number never reaches the camera; a look is
    // kept within the pitch range.
    ev::PlayerState bad;
    bad.x = std::numeric_limits<double>::quiet_NaN();
    apply_net_message(g, bad, now, err);
    EXPECT_EQ(interpolated_tick_position(g, now), std::nullopt);
    g.yaw = 350;
    apply_net_message(g, ev::LookSet{1, 20, 0, -400, 5}, now, err);
    EXPECT_FLOAT_EQ(g.yaw, 370);
    EXPECT_FLOAT_EQ(g.pitch, -90);
    apply_net_message(g, ev::LookSet{0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 6}, now,
                      err);
    EXPECT_FLOAT_EQ(g.pitch, 0);

    // A skin whose header claims a picture of the wrong size is refused
    // with a warning; nothing is decoded.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N',  'G', '\r', '\n', 0x1a, '\n', 0,    0,
                                     0,    13,  'I',  'H', 'D',  'R',  0,    0,    0x10, 0,
                                     0,    0,   0x10, 0,   8,    6,    0,    0,    0};
    apply_net_message(
        g, ev::PlayerSkin{"http://skins/a", std::make_shared<std::vector<std::uint8_t>>(png)}, now,
        err);
    std::fclose(err);
    EXPECT_EQ(std::string(buffer, size),
              "Uyarı: deri okunamadı ya da boyutu yanlış: http://skins/a\n");
    std::free(buffer);
}

TEST(ShellGui, TheMenusShowTheInventoryMirrorWithoutEmptyOrBadValues) {
    ShellGui gui;
    std::array<std::optional<client_net::ItemView>, inventory_slots> slots;
    slots[36] = client_net::ItemView{"minecraft:stone", 5};
    slots[37] = client_net::ItemView{"minecraft:dirt", 0};  // an empty stack is no item
    slots[45] = client_net::ItemView{"minecraft:shield", 1};
    slots[45]->damage = client_net::ItemDamage{3, 336};
    feed_inventory(gui, slots, client_net::ItemView{"minecraft:stone", -2},
                   std::numeric_limits<float>::quiet_NaN(), -4, 2);
    const auto& m = gui.menu;
    EXPECT_EQ(m.slots[36].item_id, "minecraft:stone");
    EXPECT_EQ(m.slots[36].count, 5u);
    EXPECT_FALSE(m.slots[37].item_id);
    EXPECT_EQ(m.slots[45].damage, (std::pair<std::int32_t, std::uint32_t>{3, 336}));
    EXPECT_FALSE(m.carried);
    EXPECT_EQ(m.status.health, 0.0f);
    EXPECT_EQ(m.status.food, 0u);
    EXPECT_EQ(m.status.selected_slot, 2u);
}

}  // namespace
}  // namespace client::shell
