#include "client/shell/game_state.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace client::shell {
namespace cmd = client_net::game_command;
namespace ev = client_net::net_event;
using namespace std::chrono_literals;

namespace {

constexpr auto min_press = 60ms;
constexpr auto render_distance_settle = 500ms;

// On-press bindings 9..13 that send the game's action keys.
std::optional<client_net::ActionCode> action_of(std::size_t binding) {
    using A = client_net::ActionCode;
    switch (binding) {
        case 9:
            return A::reload;
        case 11:
            return A::drop_weapon;
        case 12:
            return A::inspect;
        case 13:
            return A::buy_menu;
        default:
            return std::nullopt;
    }
}

void send_action(client_net::GameEnds& ends, client_net::ActionCode code, bool pressed) {
    client_net::send_game_command(ends.to_net, cmd::ActionKey{static_cast<std::uint8_t>(pressed),
                                                              static_cast<std::uint8_t>(code)});
}

void select_slot(GameState& g, std::uint8_t slot, client_net::GameEnds& ends) {
    g.selected_slot = slot;
    client_net::send_game_command(ends.to_net, cmd::SelectHotbarSlot{slot});
}

void save_now(GameState& g, std::FILE* err) {
    g.unsaved_change.reset();
    if (!g.settings_path) return;
    if (auto saved = save_settings(g.settings, *g.settings_path); !saved)
        fmt::print(err, "Uyarı: ayarlar kaydedilemedi ({}).\n", saved.error().display());
}

bool held_for(const std::optional<Clock::time_point>& pressed_at, Clock::time_point now) {
    return pressed_at && now - *pressed_at < min_press;
}

}  // namespace

GameState::GameState(GameOptions options, Clock::time_point now)
    : settings(sanitize_settings(std::move(options.settings))),
      settings_path(std::move(options.settings_path)),
      frames(now),
      look_factor(shell::look_factor(settings.mouse_sensitivity)) {
    if (options.scenario) scenario.emplace(std::move(*options.scenario));
    render_distance_seen = settings.render_distance;
}

void apply_net_message(GameState& g, client_net::NetEvent event, Clock::time_point now) {
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ev::Status>) {
                g.status_text = std::move(e.text);
            } else if constexpr (std::is_same_v<E, ev::Disconnected>) {
                g.status_text = fmt::format("Bağlantı kesildi: {}", e.text);
            } else if constexpr (std::is_same_v<E, ev::LookSet>) {
                g.yaw = e.yaw_relative ? g.yaw + e.yaw : e.yaw;
                const float pitch = e.pitch_relative ? g.pitch + e.pitch : e.pitch;
                g.pitch = std::isnan(pitch) ? 0.0f : std::clamp(pitch, -90.0f, 90.0f);
                if (!std::isfinite(g.yaw)) g.yaw = 0.0f;
                g.rotation_ack = e.sequence;
            } else if constexpr (std::is_same_v<E, ev::PlayerState>) {
                const GameState::TickPosition tick{now, Vec3d{e.x, e.y, e.z}};
                g.previous_tick = e.snap || !g.current_tick ? tick : *g.current_tick;
                g.current_tick = tick;
                g.eye_height = e.eye_height;
            } else if constexpr (std::is_same_v<E, ev::SelectedSlot>) {
                if (e.slot <= 8) g.selected_slot = e.slot;
            } else if constexpr (std::is_same_v<E, ev::Sound>) {
                if (g.audio)
                    audio::play_sound_event(*g.audio, e.sound, e.source, e.volume, e.pitch,
                                            static_cast<std::uint64_t>(e.seed),
                                            calyra_core::Vec3{e.x, e.y, e.z});
            } else if constexpr (std::is_same_v<E, ev::StopSound>) {
                if (g.audio)
                    audio::stop_sounds(
                        *g.audio,
                        e.sound ? std::optional<std::string_view>(*e.sound) : std::nullopt,
                        e.source);
            }
        },
        event);
}

std::optional<Vec3d> interpolated_tick_position(const GameState& g, Clock::time_point now) {
    if (!g.previous_tick || !g.current_tick) return std::nullopt;
    const double since = std::chrono::duration<double>(now - g.current_tick->at).count();
    const double t = std::clamp(since / 0.05, 0.0, 1.0);
    const auto& a = g.previous_tick->position;
    const auto& b = g.current_tick->position;
    return Vec3d{a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t};
}

void apply_settings(GameState& g, Settings edited, Clock::time_point now) {
    edited = sanitize_settings(std::move(edited));
    if (edited == g.settings) return;
    const bool volumes_changed = edited.volumes != g.settings.volumes;
    g.settings = std::move(edited);
    if (volumes_changed && g.audio) {
        g.audio_parameters.volumes = g.settings.volumes.gains;
        audio::set_audio_parameters(*g.audio, g.audio_parameters);
    }
    g.look_factor = look_factor(g.settings.mouse_sensitivity);
    g.unsaved_change = now;
}

void update_frame(GameState& g, Clock::time_point now, client_net::GameEnds& ends, std::FILE* err) {
    HeldActions scripted{};
    if (g.scenario) {
        scripted = g.scenario->advance(now, interpolated_tick_position(g, now), g.yaw, g.pitch);
        for (auto& c : g.scenario->take_commands()) {
            std::visit(
                [&](auto& command) {
                    using C = std::decay_t<decltype(command)>;
                    if constexpr (std::is_same_v<C, scenario_command::Key>) {
                        handle_key_input(g, command.key, true, false, now, ends);
                        handle_key_input(g, command.key, false, false, now, ends);
                    } else if constexpr (std::is_same_v<C, scenario_command::LeftClick>) {
                        handle_bound_input(g, "MouseLeft", true, false, now, ends);
                        handle_bound_input(g, "MouseLeft", false, false, now, ends);
                    } else if constexpr (std::is_same_v<C, scenario_command::RightClick>) {
                        handle_bound_input(g, "MouseRight", true, false, now, ends);
                        handle_bound_input(g, "MouseRight", false, false, now, ends);
                    }
                    // Typed text and cursor placement reach screens, which are not here yet.
                },
                c);
        }
    }

    client_net::InputState input;
    input.yaw = g.yaw;
    input.pitch = g.pitch;
    input.rotation_ack = g.rotation_ack;
    if (g.game_view_active()) {
        bool* flags[] = {&input.forward, &input.backward, &input.left,
                         &input.right,   &input.jump,     &input.sneak,
                         &input.sprint,  &input.attack,   &input.use_item};
        for (std::size_t i = 0; i < 9; ++i) *flags[i] = g.held[i] || scripted[i];
        input.attack = input.attack || held_for(g.attack_pressed_at, now);
        input.use_item = input.use_item || held_for(g.use_pressed_at, now);
    }
    if (!g.written_input || !(*g.written_input == input)) {
        ends.input.write(input);
        g.written_input = input;
    }

    // The view distance goes out on the first frame and after it settles.
    if (g.settings.render_distance != g.render_distance_seen) {
        g.render_distance_seen = g.settings.render_distance;
        g.render_distance_changed = now;
    }
    const bool settled =
        !g.render_distance_changed || now - *g.render_distance_changed >= render_distance_settle;
    if (settled && g.sent_render_distance != g.settings.render_distance) {
        g.sent_render_distance = g.settings.render_distance;
        client_net::send_game_command(ends.to_net,
                                      cmd::SetViewDistance{g.settings.render_distance});
    }

    if (g.unsaved_change && now - *g.unsaved_change >= 1s) save_now(g, err);

    // The listener is the eye of the local player, once there is one.
    if (g.audio) {
        if (const auto feet = interpolated_tick_position(g, now)) {
            g.audio_parameters.x = feet->x;
            g.audio_parameters.y = feet->y + g.eye_height;
            g.audio_parameters.z = feet->z;
        }
        g.audio_parameters.yaw = g.yaw;
        g.audio_parameters.pitch = g.pitch;
        audio::set_audio_parameters(*g.audio, g.audio_parameters);
    }
}

void handle_bound_input(GameState& g, std::string_view name, bool pressed, bool repeat,
                        Clock::time_point now, client_net::GameEnds& ends) {
    if (name.empty()) return;
    const auto& keys = g.settings.bindings.keys;
    for (std::size_t i = 0; i < binding_count; ++i) {
        if (keys[i] != name) continue;
        if (i < 9) {
            // A press while a menu is open does not start holding.
            g.held[i] = pressed && g.game_view_active();
            if (pressed && !repeat && g.game_view_active()) {
                if (i == 7) g.attack_pressed_at = now;
                if (i == 8) g.use_pressed_at = now;
            }
            continue;
        }
        if (!g.game_view_active() && pressed) continue;
        if (i == 10) {
            const bool hold = pressed && !repeat;
            if (repeat) continue;
            if (hold != g.interact_held) {
                g.interact_held = hold;
                send_action(ends, client_net::ActionCode::interact, hold);
            }
            continue;
        }
        if (!pressed || repeat) continue;
        if (const auto code = action_of(i)) send_action(ends, *code, true);
    }
}

void handle_key_input(GameState& g, std::string_view code, bool pressed, bool repeat,
                      Clock::time_point now, client_net::GameEnds& ends) {
    // Escape leaves and opens the pause menu; the full menus arrive later.
    if (code == "Escape" && pressed && !repeat) {
        if (g.menu_kind == 0 && !g.screen_open) {
            g.menu_kind = 1;
            release_held_input(g);
            if (g.interact_held) {
                g.interact_held = false;
                send_action(ends, client_net::ActionCode::interact, false);
            }
        } else {
            g.menu_kind = 0;
        }
        return;
    }
    if (pressed && !repeat && g.game_view_active() && code.size() == 6 &&
        code.starts_with("Digit") && code[5] >= '1' && code[5] <= '9') {
        select_slot(g, static_cast<std::uint8_t>(code[5] - '1'), ends);
    }
    handle_bound_input(g, code, pressed, repeat, now, ends);
}

void handle_mouse_wheel(GameState& g, float amount, client_net::GameEnds& ends) {
    if (!g.game_view_active() || !std::isfinite(amount)) return;
    const int steps = static_cast<int>(std::clamp(amount, -1000.0f, 1000.0f));
    if (steps == 0) return;
    // Scrolling away from the user moves to the previous slot.
    const int slot = ((g.selected_slot - steps) % 9 + 9) % 9;
    select_slot(g, static_cast<std::uint8_t>(slot), ends);
}

void release_held_input(GameState& g) {
    g.held = {};
    g.attack_pressed_at.reset();
    g.use_pressed_at.reset();
}

void quit_client(GameState& g, client_net::GameEnds& ends, std::FILE* err) {
    client_net::send_game_command(ends.to_net, cmd::Quit{});
    flush_pending_settings(g, err);
}

void flush_pending_settings(GameState& g, std::FILE* err) {
    if (g.unsaved_change) save_now(g, err);
}

}  // namespace client::shell
