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
    h.commands();
    const auto metrics_sent = [&] {
        std::vector<cmd::ScreenMetrics> out;
        for (auto& command : h.commands())
            if (auto* m = std::get_if<cmd::ScreenMetrics>(&command)) out.push_back(*m);
        return out;
    };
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
    h.now += 1s;
    h.frame();
    EXPECT_TRUE(metrics_sent().empty());
}

}  // namespace
}  // namespace client::shell
