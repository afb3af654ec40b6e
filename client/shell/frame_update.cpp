// One frame of the game state: the update (scenario input, the input word
// for the network thread, the debounced reports, the settings save, queued
// interface actions, the frame's view and the section meshes) and the
// render (the debug overlay's lines, the world pass and the GUI).

#include "client/gui/gui_state.hpp"
#include "client/items/entity_item_source.hpp"
#include "client/render/block_renderer.hpp"
#include "client/render/entity_pass.hpp"
#include "client/render/viewmodel/renderer.hpp"
#include "client/shell/debug_overlay.hpp"
#include "client/shell/game_state.hpp"
#include "client/shell/shell_hud.hpp"
#include "client/shell/world_text_frame.hpp"

#include <fmt/format.h>

namespace client::shell {
namespace cmd = client_net::game_command;
using namespace std::chrono_literals;

namespace {

constexpr auto pulse_stretch = 60ms;
constexpr auto render_distance_settle = 500ms;
constexpr auto gui_size_settle = 300ms;
constexpr auto settings_settle = 1s;

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A press shorter than a tick still reaches the network side.
bool stretched(PulseStretch& p, bool flag, Clock::time_point now) {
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
                    menu_cursor_moved(g, command.x * static_cast<float>(g.surface_width),
                                      command.y * static_cast<float>(g.surface_height));
                }
            },
            c);
    }
}

void write_input_word(GameState& g, const HeldActions& scripted, Clock::time_point now,
                      client_net::GameEnds& ends, bool& attack) {
    std::array<bool, hold_bindings> flags{};
    if (!g.screen_open()) {
        for (std::size_t i = 0; i < hold_bindings; ++i) {
            const bool own = g.held.key[i] || g.held.button[i] || g.held.first_pulse[i];
            const bool counts = i < 7 || g.pointer_captured;
            flags[i] = (own && counts) || g.held.second_pulse[i] || scripted[i];
        }
    }
    g.held.first_pulse = {};
    g.held.second_pulse = {};
    flags[7] = stretched(g.attack_pulse, flags[7], now);
    flags[8] = stretched(g.use_pulse, flags[8], now);
    attack = flags[7];

    client_net::InputState input;
    input.yaw = g.yaw;
    input.pitch = g.pitch;
    input.rotation_ack = g.rotation_ack;
    bool* fields[] = {&input.forward, &input.backward, &input.left,   &input.right,   &input.jump,
                      &input.sneak,   &input.sprint,   &input.attack, &input.use_item};
    for (std::size_t i = 0; i < hold_bindings; ++i) *fields[i] = flags[i];
    if (!g.written_input || !(*g.written_input == input)) {
        ends.input.write(input);
        g.written_input = input;
    }
}

void prepare_held_items(GameState& g) {
    if (g.hands_made_for == g.inventory.changes) return;
    const std::uint8_t selected = g.inventory.selected;
    const std::optional<client_net::ItemView> none;
    const auto& main = selected <= 8 ? g.inventory.slots[36 + selected] : none;
    g.held_model = g.viewmodel && g.viewmodel->has_gpu_state() && main.has_value();
    g.hands_made_for = g.inventory.changes;
    render::set_held_items(g.hands, main, g.inventory.slots[45]);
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

void fill_overlay(GameState& g, const render::FrameView& view) {
    DebugOverlayInfo info;
    if (const auto p = render::interpolated_tick_position(g.local, view.now))
        info.position = DebugOverlayInfo::Position{p->x, p->y, p->z};
    info.adapter = g.gpu_description;
    if (g.stats) {
        if (g.stats->has_ping != 0)
            info.server.latency_ms = static_cast<std::uint32_t>(std::max(g.stats->ping, 0));
        info.server.player_count = g.stats->player_count;
        info.server.address = g.stats->server_brand;
    }
    info.status = g.status_text;
    if (g.last_stats) {
        info.fps = g.last_stats->fps;
        info.longest_frame_ms =
            std::chrono::duration<double, std::milli>(g.last_stats->longest).count();
    }
    if (g.draw_stats) {
        info.quads = g.draw_stats->quads;
        info.sections = g.draw_stats->sections;
        info.visible_sections = g.draw_stats->visible_sections;
        info.draw_calls = g.draw_stats->draw_calls;
        info.player_models = g.draw_stats->objects;
    }
    if (g.renderer) {
        info.loaded_chunks = g.renderer->world().columns.size();
        info.sections_meshing = g.renderer->world().queued;
        info.block_mesh_bytes = g.renderer->meshes().vertex_bytes();
    }
    if (g.viewmodel) {
        const render::ViewModelCounters& c = g.viewmodel->counters();
        info.weapon_mesh_bytes =
            c.texture_bytes + c.vertex_bytes + c.index_bytes + c.uniform_bytes + c.depth_bytes;
    }
    info.window_width = g.surface_width;
    info.window_height = g.surface_height;
    if (const auto& held = g.hands.main_hand)
        info.held_item = HeldItemInfo{held->item, held->name,
                                      static_cast<std::uint32_t>(std::max(held->count, 0))};
    if (g.audio) {
        const auto s = audio::audio_statistics(*g.audio);
        info.audio = AudioInfo{s.device, s.playing, s.played, s.not_found};
    }
    info.yaw = view.camera.yaw;
    info.pitch = view.camera.pitch;
    info.health = std::isfinite(g.inventory.health) ? g.inventory.health : 0.0f;
    info.food = static_cast<std::uint32_t>(std::max(g.inventory.food, 0));
    info.max_fps = g.settings.max_fps;
    info.vsync = g.settings.vsync;
    info.selected_slot = g.inventory.selected;
    info.render_distance = g.settings.render_distance;
    debug_overlay_text(info, g.overlay_left, g.overlay_right);
}

}  // namespace

render::FrameView update_frame(GameState& g, Clock::time_point now, client_net::GameEnds& ends,
                               std::FILE* err) {
    HeldActions scripted{};
    run_scenario(g, now, scripted, ends);

    if (g.screen_open()) {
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

    menus::set_window_metrics(g.gui.menu, {g.surface_width, g.surface_height,
                                           menus::gui_scale_for(g.surface_width, g.surface_height,
                                                                g.settings.gui_scale)});
    // Health, food and the carried stack come with a change of what the GUI shows.
    if (const std::pair fed{g.inventory.changes, g.gui.changes}; g.gui.fed_inventory != fed) {
        g.gui.fed_inventory = fed;
        feed_inventory(g.gui, g.inventory.slots, g.inventory.carried, g.inventory.health,
                       g.inventory.food, g.inventory.selected);
    }
    while (auto action = menus::take_menu_action(g.gui.menu))
        run_click_action(g, std::move(*action), now, ends);
    while (g.gui.menu.click_count > 0) {
        if (!g.audio) {
            g.gui.menu.click_count = 0;
            break;
        }
        --g.gui.menu.click_count;
        audio::play_sound_event(*g.audio, "minecraft:ui.button.click", 10, 0.25f, 1.0f,
                                splitmix64(g.random_state), std::nullopt);
    }

    render::FrameView view = render::build_frame_view(view_inputs(g), g.camera_entity, now);
    if (render::interpolated_eye_position(g.local, now)) g.fallback_camera = view.camera.position;
    if (g.audio) {
        g.audio_parameters.x = view.camera.position.x;
        g.audio_parameters.y = view.camera.position.y;
        g.audio_parameters.z = view.camera.position.z;
        g.audio_parameters.yaw = view.camera.yaw;
        g.audio_parameters.pitch = view.camera.pitch;
        audio::set_audio_parameters(*g.audio, g.audio_parameters);
    }
    if (g.renderer) {
        auto uploaded = g.renderer->upload_section_meshes(view.camera);
        if (!uploaded) {
            if (!g.fatal) g.fatal = std::move(uploaded).error();
        } else {
            for (const std::string& warning : uploaded->warnings) fmt::print(err, "{}\n", warning);
        }
    }
    return view;
}

namespace {

// The entities' frame: the players, entities and particles as the camera
// sees them now, uploaded before the world's pass records them.
void prepare_entities(GameState& g, const render::FrameView& view,
                      const render::HandAnimation& hand) {
    const render::FrameCamera& camera = view.camera;
    const calyra_core::Vec3 origin = render::draw_origin(camera.position);
    render::EntityFrameInputs in;
    in.now = view.now;
    in.eye = {camera.position.x, camera.position.y, camera.position.z};
    in.origin = {origin.x, origin.y, origin.z};
    in.yaw = camera.yaw;
    in.pitch = camera.pitch;
    in.fov = camera.fov;
    in.aspect = camera.aspect;
    in.view_projection = render::frame_view_projection(camera);
    in.first_person = view.first_person;
    if (g.camera_entity.active) in.followed = g.camera_entity.id;
    if (g.local_entity_id)
        if (const auto eye = render::interpolated_eye_position(g.local, view.now))
            in.local = std::pair{*g.local_entity_id, render::Vec3d{eye->x, eye->y, eye->z}};
    in.tick = static_cast<std::int64_t>(hand.tick);
    in.particle_resources = g.particle_resources.get();
    in.items = g.entity_items.get();
    // The bare arm stands in for the weapon in first person with an empty hand.
    if (view.first_person && g.camera_mode == render::CameraMode::first_person && !g.spectator &&
        !g.hands.main_hand) {
        // The weapon's raise animation steps for the empty hand too, when it
        // has any GPU state to step.
        float equip = 1;
        if (g.viewmodel && g.viewmodel->has_gpu_state()) {
            const auto& a = g.viewmodel->animation();
            equip = a.previous_height + (a.height - a.previous_height) * hand.partial_tick;
        }
        in.arm.model =
            render::first_person_arm_model(hand.swing_progress, equip, hand.walk_bob_phase,
                                           hand.bob, hand.sway_pitch, hand.sway_yaw);
        in.arm.projection = render::first_person_arm_projection(camera.aspect);
        in.arm.view_rotation = render::camera_view_rotation(camera.yaw, camera.pitch);
        in.arm.kind = render::PlayerArm::wide;
    }
    in.world = &g.renderer->world();
    g.entities->prepare(in);
    if (g.entity_items)
        for (const std::string& line : g.entity_items->take_warning_lines())
            fmt::print(stderr, "{}\n", line);
    g.renderer->upload_particles(camera, g.entities->particle_atlas_writes(),
                                 g.entities->particle_instances(), g.entities->opaque_particles(),
                                 g.entities->translucent_particles());
}

}  // namespace

tl::expected<void, ClientError> render_frame(GameState& g, const platform::gpu::TextureView& target,
                                             const render::FrameView& view) {
    prepare_held_items(g);
    if (g.gui.menu.debug_visible) fill_overlay(g, view);
    const render::HandAnimation hand =
        render::hand_animation_state(g.local, view.now, g.yaw, g.pitch, g.view_bobbing);
    if (!g.device || !g.renderer) return {};

    platform::gpu::Device& device = *g.device;
    auto encoder = device.create_command_encoder("kare");
    if (!encoder)
        return tl::unexpected(resources::client_error_graphics(
            resources::ClientError::Graphics::Kind::Gpu, encoder.error().display()));
    if (g.entities) prepare_entities(g, view, hand);
    TRY(prepare_world_text_frame(g, view));
    if (view.f5_lock && !g.renderer->lock_text_attempted())
        g.renderer->build_lock_text(
            g.entity_items ? g.entity_items->texture_image(render::lock_texture_id).get()
                           : nullptr);
    WorldOverlay overlay(g.entities.get(), g.world_text.get());
    g.draw_stats = g.renderer->world_pass(*encoder, target, view, &overlay);
    if (g.entities) g.draw_stats->objects += g.entities->objects();

    if (g.viewmodel && g.camera_mode == render::CameraMode::first_person && !g.spectator) {
        render::ViewModelFrameInputs in;
        in.width = g.surface_width;
        in.height = g.surface_height;
        in.game_time = static_cast<std::int64_t>(hand.tick);
        in.partial_tick = hand.partial_tick;
        in.sway_pitch = hand.sway_pitch;
        in.sway_yaw = hand.sway_yaw;
        in.bob_phase = hand.walk_bob_phase;
        in.bob_amount = hand.bob;
        in.swing = hand.swing_progress;
        in.yaw = g.yaw;
        in.pitch = g.pitch;
        fill_weapon_inputs(g, in, render::interpolated_eye_position(g.local, view.now));
        const auto& held = g.hands.main_hand;
        TRY(g.viewmodel->draw(device, *encoder, target, held ? &*held : nullptr, in));
    }

    if (g.gui_state && g.hud) {
        g.gui_state->world_ticks = static_cast<std::int64_t>(hand.tick);
        g.gui_state->partial_tick = hand.partial_tick;
        HudFrame frame;
        frame.width = g.surface_width;
        frame.height = g.surface_height;
        frame.gui_scale_setting = g.settings.gui_scale;
        frame.selected_slot = g.inventory.selected;
        frame.menu = &g.gui.menu;
        frame.game_gui_active = g.game_gui != nullptr;
        frame.now = view.now;
        frame.overlay_left = &g.overlay_left;
        frame.overlay_right = &g.overlay_right;
        frame.icons = &g.gui.icons;
        frame.icon_area = &g.gui_state->icon_area;
        g.hud->set_frame(frame);
        g.gui_state->hud_status.hide_hud = !g.gui.menu.hud_visible;
        g.gui_state->tab_list_held = g.gui.tab_held;
        g.gui_state->cursor_known = g.gui.menu.cursor_known;
        g.gui_state->cursor_x = g.gui.menu.cursor_x;
        g.gui_state->cursor_y = g.gui.menu.cursor_y;
        if (g.gui_state->game_gui) attach_widget_screen(g.gui, g.gui_state->game_gui->frame);
        gui::FrameInfo info;
        info.time = view.now;
        info.now_seconds = gui_seconds(g.gui, view.now);
        info.width = g.surface_width;
        info.height = g.surface_height;
        TRY(gui::draw_gui_pass(*g.gui_state, device, device.queue(), *encoder, target, info));
    }
    auto commands = encoder->finish();
    if (!commands)
        return tl::unexpected(resources::client_error_graphics(
            resources::ClientError::Graphics::Kind::Gpu, commands.error().display()));
    if (auto submitted = device.queue().submit({std::move(*commands)}); !submitted)
        return tl::unexpected(resources::client_error_graphics(
            resources::ClientError::Graphics::Kind::Gpu, submitted.error().display()));
    return {};
}

}  // namespace client::shell
