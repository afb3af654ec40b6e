// The update of one frame of the game state: scenario input, the input
// word for the network thread, the debounced reports, the settings save,
// queued interface actions, the frame's view and the section meshes.

#include "client/gui/gui_state.hpp"
#include "client/gui/texts.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/shell/game_state.hpp"
#include "client/shell/shell_hud.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace client::shell {
namespace cmd = client_net::game_command;
using namespace std::chrono_literals;

namespace {

// Slightly longer than a 50 ms game tick, so a stretched press spans at least one.
constexpr auto pulse_stretch = 60ms;
constexpr auto render_distance_settle = 500ms;
constexpr auto gui_size_settle = 300ms;
constexpr auto settings_settle = 1s;

// A press shorter than a tick still reaches the network side.
bool stretched(PulseStretch& p, bool flag, Clock::time_point now) {
    // The deadline is set on the press itself and holding does not extend it. A press at 0 ms
    // released at 10 ms reads as down until 60 ms; one held for 200 ms reads as down until its
    // release. A second press at 40 ms moves the deadline to 100 ms.
    if (flag && !p.before) p.deadline = now + pulse_stretch;
    p.before = flag;
    if (p.deadline) {
        if (now < *p.deadline) return true;
        p.deadline.reset();
    }
    return flag;
}

void run_scenario(GameState& g, Clock::time_point now, HeldActions& scripted,
                  client_net::GameEnds& ends) {
    if (!g.scenario) return;
    scripted = g.scenario->advance(now, interpolated_tick_position(g, now), g.yaw, g.pitch);
    for (auto& c : g.scenario->take_commands()) {
        std::visit(
            [&](auto& command) {
                using C = std::decay_t<decltype(command)>;
                if constexpr (std::is_same_v<C, scenario_command::Key>) {
                    // Press and release are fed in the same frame with the same time, so a
                    // scripted key is not left down.
                    handle_key_input(g, command.key, true, false, std::nullopt, now, ends);
                    handle_key_input(g, command.key, false, false, std::nullopt, now, ends);
                } else if constexpr (std::is_same_v<C, scenario_command::Text>) {
                    const std::string clean = render::strip_control_chars(command.text);
                    if (!clean.empty()) gui_text_input(g.gui, clean, now);
                } else if constexpr (std::is_same_v<C, scenario_command::LeftClick>) {
                    handle_bound_input(g, "MouseLeft", true, true, now, ends);
                    handle_bound_input(g, "MouseLeft", false, true, now, ends);
                } else if constexpr (std::is_same_v<C, scenario_command::RightClick>) {
                    handle_bound_input(g, "MouseRight", true, true, now, ends);
                    handle_bound_input(g, "MouseRight", false, true, now, ends);
                } else if constexpr (std::is_same_v<C, scenario_command::Cursor>) {
                    // Scripted positions are fractions of the surface: x = 0.5 on a width of 1280
                    // gives 640.
                    menu_cursor_moved(g, command.x * static_cast<float>(g.surface_width),
                                      command.y * static_cast<float>(g.surface_height));
                }
            },
            c);
    }
}

void write_input_word(GameState& g, const HeldActions& scripted, Clock::time_point now,
                      client_net::GameEnds& ends, bool& attack) {
    // With a screen open the flags stay false, scripted holds included, so the network side sees
    // the keys released while the player uses the screen.
    std::array<bool, hold_bindings> flags{};
    if (!g.screen_open()) {
        for (std::size_t i = 0; i < hold_bindings; ++i) {
            const bool own = g.held.key[i] || g.held.button[i] || g.held.first_pulse[i];
            // Bindings 0 to 6 count without a captured pointer, while 7 and 8, attack and use,
            // need it. Second pulses and scripted holds skip that test.
            const bool counts = i < 7 || g.pointer_captured;
            flags[i] = (own && counts) || g.held.second_pulse[i] || scripted[i];
        }
    }
    // Pulses last for one input word. They are cleared even when a screen kept them from counting,
    // so none fires later.
    g.held.first_pulse = {};
    g.held.second_pulse = {};
    flags[7] = stretched(g.attack_pulse, flags[7], now);
    flags[8] = stretched(g.use_pulse, flags[8], now);
    attack = flags[7];

    client_net::InputState input;
    input.yaw = g.yaw;
    input.pitch = g.pitch;
    input.rotation_ack = g.rotation_ack;
    // This order has to match the binding indices, since flags are copied by position: index 7 is
    // attack and index 8 is use_item.
    bool* fields[] = {&input.forward, &input.backward, &input.left,   &input.right,   &input.jump,
                      &input.sneak,   &input.sprint,   &input.attack, &input.use_item};
    for (std::size_t i = 0; i < hold_bindings; ++i) *fields[i] = flags[i];
    // Written on a change alone; a turn of the view or a new rotation_ack counts as one, not just
    // a key.
    if (!g.written_input || !(*g.written_input == input)) {
        ends.input.write(input);
        g.written_input = input;
    }
}

void report_gui_size(GameState& g, Clock::time_point now, client_net::GameEnds& ends) {
    if (!g.gui_state || !g.gui_state->layout_known) return;
    const auto& l = g.gui_state->layout;
    const cmd::ScreenMetrics metrics{
        static_cast<std::uint16_t>(std::min<std::uint32_t>(l.gui_width, 65535)),
        static_cast<std::uint16_t>(std::min<std::uint32_t>(l.gui_height, 65535)),
        static_cast<std::uint8_t>(std::min<std::uint32_t>(l.scale, 255)), 0};
    auto& r = g.window_report;
    const auto same = [&](const cmd::ScreenMetrics& m) {
        return m.gui_width == metrics.gui_width && m.gui_height == metrics.gui_height &&
               m.gui_scale == metrics.gui_scale;
    };
    if (r.sent && same(*r.sent)) return;
    // A new size has to stay the same for 300 ms before it is sent. While the window is being
    // dragged each different size replaces the pending one and restarts the wait, so the server
    // gets the final size and not the steps between.
    if (r.pending && same(*r.pending)) {
        if (now - r.pending_since < gui_size_settle) return;
        client_net::send_game_command(ends.to_net, metrics);
        r.sent = metrics;
        r.pending.reset();
        return;
    }
    r.pending = metrics;
    r.pending_since = now;
}

// Said once the window's GUI scale first passes the one the GUI's images
// were kept for, where its screens then draw any of them with fewer texels
// than they could show.
void tell_gui_scale_passed(GameState& g, std::uint32_t scale, std::FILE* err) {
    if (g.gui_scale_passed || scale <= g.gui_kept_scale || !g.gui_state || !g.hud) return;
    // Set before the losses are known, so the search runs once even if it finds none.
    g.gui_scale_passed = true;
    const std::vector<gui::TexelLoss> losses =
        gui_texel_losses(*g.gui_state, *g.hud, g.game_gui.get(), scale);
    if (losses.empty()) return;
    const auto area = [](const gui::TexelLoss& l) {
        // Widened before multiplying, so the pixel count of a large image cannot wrap at 32 bits.
        return std::uint64_t{l.file.width} * l.file.height;
    };
    const auto largest = std::max_element(
        losses.begin(), losses.end(),
        [&](const gui::TexelLoss& a, const gui::TexelLoss& b) { return area(a) < area(b); });
    fmt::print(err, "{}\n",
               gui::texts::gui_scale_beyond_kept(scale, g.gui_kept_scale, losses.size(), *largest));
}

render::FrameViewInputs view_inputs(const GameState& g) {
    render::FrameViewInputs in;
    in.local = &g.local;
    in.world = g.renderer ? &g.renderer->world() : nullptr;
    in.look_yaw = g.yaw;
    in.look_pitch = g.pitch;
    in.width = g.surface_width;
    in.height = g.surface_height;
    in.base_fov = g.base_fov;
    in.fov_effects = g.fov_effects;
    in.view_bobbing = g.view_bobbing;
    in.mode = g.camera_mode;
    in.third_person_distance = g.third_person_distance;
    in.fallback_position = g.fallback_camera;
    return in;
}

}  // namespace

render::FrameView update_frame(GameState& g, Clock::time_point now, client_net::GameEnds& ends,
                               std::FILE* err) {
    HeldActions scripted{};
    run_scenario(g, now, scripted, ends);

    if (g.screen_open()) {
        // Runs once per opening. Without clearing the pulses, a click just before the screen
        // opened would keep attack or use down until its stretch ran out. Clearing the interact
        // latch makes the comparison below send its release in this same frame.
        if (!g.screen_latch) {
            g.screen_latch = true;
            g.held.button = {};
            g.held.first_pulse = {};
            g.held.second_pulse = {};
            g.attack_pulse = {};
            g.use_pulse = {};
            g.interact_latch = false;
        }
    } else {
        g.screen_latch = false;
    }
    if (g.interact_reported != g.interact_latch) {
        client_net::send_game_command(
            ends.to_net,
            cmd::ActionKey{static_cast<std::uint8_t>(g.interact_latch),
                           static_cast<std::uint8_t>(client_net::ActionCode::interact)});
        g.interact_reported = g.interact_latch;
    }
    bool attack = false;
    write_input_word(g, scripted, now, ends, attack);
    prepare_held_items(g);
    if (g.renderer)
        render::update_attack_button(g.local, g.renderer->world(), g.yaw, g.pitch, attack, now);

    const std::uint8_t distance = g.settings.render_distance;
    // The first frame reports the distance at once. Later changes wait until 500 ms after the
    // noted time, and a setting that went from 12 to 16 and back to 12 by then sends nothing.
    if (!g.reported_render_distance) {
        g.reported_render_distance = distance;
        client_net::send_game_command(ends.to_net, cmd::SetViewDistance{distance});
    } else if (g.render_distance_changed &&
               now - *g.render_distance_changed >= render_distance_settle) {
        g.render_distance_changed.reset();
        if (distance != *g.reported_render_distance) {
            g.reported_render_distance = distance;
            client_net::send_game_command(ends.to_net, cmd::SetViewDistance{distance});
        }
    }
    report_gui_size(g, now, ends);

    if (g.unsaved_change && now - *g.unsaved_change >= settings_settle)
        flush_pending_settings(g, err);

    const menus::GuiMetrics metrics =
        menus::gui_scale_for(g.surface_width, g.surface_height, g.settings.gui_scale);
    menus::set_window_metrics(g.gui.menu, {g.surface_width, g.surface_height, metrics});
    tell_gui_scale_passed(g, metrics.scale, err);
    // Health, food and the carried stack come with a change of what the GUI shows.
    if (const std::pair fed{g.inventory.changes, g.gui.changes}; g.gui.fed_inventory != fed) {
        // Keeps both counters, so a change of either feeds the GUI again and a quiet frame skips
        // it.
        g.gui.fed_inventory = fed;
        feed_inventory(g.gui, g.inventory.slots, g.inventory.carried, g.inventory.health,
                       g.inventory.food, g.inventory.selected);
    }
    // Asks again after each action, so one queued by run_click_action itself still runs in this
    // frame.
    while (auto action = menus::take_menu_action(g.gui.menu))
        run_click_action(g, std::move(*action), now, ends);
    while (g.gui.menu.click_count > 0) {
        // Clicks are dropped without audio, or they would pile up and all sound once it exists.
        if (!g.audio) {
            g.gui.menu.click_count = 0;
            break;
        }
        --g.gui.menu.click_count;
        audio::play_sound_event(*g.audio, "minecraft:ui.button.click", 10, 0.25f, 1.0f,
                                g.sound_seeds(), std::nullopt);
    }

    render::FrameView view = render::build_frame_view(view_inputs(g), g.camera_entity, now);
    // Saved just when the player's eye position is known. A later frame without one passes this
    // position to build_frame_view through view_inputs.
    if (render::interpolated_eye_position(g.local, now)) g.fallback_camera = view.camera.position;
    if (g.audio) {
        // The listener sits at the camera, so in third person sounds are heard from there and not
        // from the player.
        g.audio_parameters.position = view.camera.position;
        g.audio_parameters.yaw = view.camera.yaw;
        g.audio_parameters.pitch = view.camera.pitch;
        audio::set_audio_parameters(*g.audio, g.audio_parameters);
    }
    if (g.renderer) {
        auto uploaded = g.renderer->upload_section_meshes(view.camera);
        if (!uploaded) {
            // The first fatal error is kept and later ones are dropped. The view is still
            // returned, so the caller has to look at g.fatal.
            if (!g.fatal) g.fatal = std::move(uploaded).error();
        } else {
            for (const std::string& warning : uploaded->warnings) fmt::print(err, "{}\n", warning);
        }
    }
    return view;
}

}  // namespace client::shell
