// The render of one frame of the game state: the debug overlay's lines,
// the entities, the world pass, the first-person weapon and the GUI.

#include "client/gui/gui_state.hpp"
#include "client/items/entity_item_source.hpp"
#include "client/pack_shaders/gpu_result.hpp"
#include "client/render/viewmodel/renderer.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/render/world/entity_pass.hpp"
#include "client/shell/debug_overlay.hpp"
#include "client/shell/game_state.hpp"
#include "client/shell/shell_hud.hpp"
#include "client/shell/world_text_frame.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace client::shell {

// Rebuilds g.hands when inventory.changes has moved since the last build. Both update_frame and
// render_frame call this, so the second call of a frame returns at once unless something changed
// in between. Code that edits a slot has to raise the counter for the hands to follow.
void prepare_held_items(GameState& g) {
    if (g.hands_made_for == g.inventory.changes) return;
    const std::uint8_t selected = g.inventory.selected;
    const std::optional<client_net::ItemView> none;
    // Selection 0 reads slot 36 and selection 8 reads slot 44. A greater selection counts as an
    // empty hand, which keeps slot 45, passed separately below, from being taken for the main one.
    const auto& main = selected <= 8 ? g.inventory.slots[36 + selected] : none;
    g.held_model = g.viewmodel && g.viewmodel->has_gpu_state() && main.has_value();
    g.hands_made_for = g.inventory.changes;
    render::set_held_items(g.hands, main, g.inventory.slots[45]);
}

// Decides both first-person drawings, so that prepare_entities and render_frame agree within a
// frame. An empty main hand sets both flags: the arm is drawn with the entities, and the view
// model still gets its draw call, with a null item. Being hidden takes away the bare arm but not
// the view model.
FirstPersonChoice first_person_choice(const GameState& g, const render::FrameView& view) {
    const bool shown = view.first_person && g.camera_mode == render::CameraMode::first_person &&
                       g.gui.menu.hud_visible && !g.spectator;
    const bool invisible = g.local.current && g.local.current->hidden;
    return {shown, shown && !g.hands.main_hand && !invisible};
}

// Completes inputs that render_frame has partly filled: game_time and partial_tick must be set
// before the call. Attack speed and light are cached in g.weapon_frame, so a frame with the same
// item, block and world version recomputes neither.
void fill_weapon_inputs(GameState& g, render::ViewModelFrameInputs& in,
                        std::optional<calyra_core::Vec3> eye) {
    // A negative time becomes tick 0, since converting it to unsigned would give a huge tick.
    const std::uint64_t tick = in.game_time > 0 ? static_cast<std::uint64_t>(in.game_time) : 0;
    in.hurt_progress = hurt_progress(g.weapon_frame.hurt, tick, in.partial_tick);
    in.hurt_direction = 0;  // the server's hurt direction is not relayed
    in.tilt_strength = 1;
    auto& speed = g.weapon_frame.attack_speed;
    const auto& held = g.hands.main_hand;
    // Presence is compared before the id, so the dereference on the next line is reached with both
    // items there. An empty hand has a cache entry of its own, and a stack that changes in count
    // alone keeps its speed.
    if (!speed || speed->item.has_value() != held.has_value() ||
        (held && *speed->item != held->item))
        speed = WeaponFrameState::AttackSpeedOf{
            held ? std::optional<std::string>(held->item) : std::nullopt, held_attack_speed(held)};
    in.attack_strength = attack_strength(g.local.ticks_since_attack, speed->speed);

    LightLevels levels;
    if (eye && g.renderer) {
        const auto block_of = [](double v) {
            // Converting a double outside the 32-bit range, or one that is not a number, is
            // undefined, hence this test and the clamp. floor rather than truncation puts -0.5 in
            // block -1, not in block 0.
            if (!std::isfinite(v)) return 0;
            return static_cast<std::int32_t>(
                std::clamp(std::floor(v), double{std::numeric_limits<std::int32_t>::min()},
                           double{std::numeric_limits<std::int32_t>::max()}));
        };
        const std::array<std::int32_t, 3> block{block_of(eye->x), block_of(eye->y),
                                                block_of(eye->z)};
        const render::SectionStore& world = g.renderer->world();
        auto& cached = g.weapon_frame.light;
        // The version is part of the key because a changed section can alter the light while the
        // eye stays in the same block.
        if (!cached || cached->block != block || cached->world_version != world.version_counter)
            cached = WeaponFrameState::LightAt{
                block, world.version_counter, light_levels_at(world, block[0], block[1], block[2])};
        levels = cached->levels;
    }
    // Without an eye position or a renderer the levels keep their defaults. The day fraction is a
    // constant, so the weapon's light does not follow the world's time.
    const auto colour = light_map_colour(levels, noon_day_fraction);
    in.light_r = colour[0];
    in.light_g = colour[1];
    in.light_b = colour[2];
}

namespace {

// Gathers the figures and writes the text into g.overlay_left and g.overlay_right, which
// render_frame later hands to the HUD by pointer. It reads g.hands, so prepare_held_items has to
// run first.
void fill_overlay(GameState& g, const render::FrameView& view) {
    DebugOverlayInfo info;
    info.position = render::interpolated_tick_position(g.local, view.now);
    info.adapter = g.gpu_description;
    if (g.stats) {
        // Latency is filled in just when the flag says a ping is known. A negative ping shows as
        // 0, because the cast would turn -1 into 4294967295.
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
    // These counts come from an earlier frame, because render_frame fills the overlay before its
    // world pass sets g.draw_stats.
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
            in.local = std::pair{*g.local_entity_id, calyra_core::Vec3{eye->x, eye->y, eye->z}};
    // A position here has to imply that g.local.current is set, as the lines below dereference it
    // without a test of their own.
    if (const auto feet = render::interpolated_tick_position(g.local, view.now)) {
        render::LocalPlayerDraw& local = in.local_player.emplace();
        local.pose = g.local.pose;
        local.partial_tick = hand.partial_tick;
        local.feet = *feet;
        local.hidden = g.local.current->instant && g.local.current->hidden;
        local.crouching = g.local.current->crouching;
        // The profile and both hands are passed as pointers into g, so neither may be replaced
        // before prepare has run.
        if (g.local.profile) local.profile = &*g.local.profile;
        if (g.hands.main_hand) local.main_hand = &*g.hands.main_hand;
        if (g.hands.off_hand) local.off_hand = &*g.hands.off_hand;
    }
    in.tick = static_cast<std::int64_t>(hand.tick);
    in.particle_resources = g.particle_resources.get();
    in.items = g.entity_items.get();
    in.uploads = &g.uploads;
    if (first_person_choice(g, view).arm) {
        // The weapon's raise animation steps for the empty hand too, when it
        // has any GPU state to step.
        float equip = 1;
        // Blends the raise height between two ticks: from 0.4 to 0.8 at half a tick gives 0.6.
        // Without GPU state the arm stays fully raised at 1.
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
    // No null test is needed: render_frame returns before this call when there is no renderer.
    in.world = &g.renderer->world();
    g.entities->prepare(in);
    if (g.entity_items)
        for (const std::string& line : g.entity_items->take_warning_lines())
            fmt::print(stderr, "{}\n", line);
    // Has to follow prepare, which is given this frame's particle inputs; the particle lists are
    // read back from g.entities here.
    g.renderer->upload_particles(camera, g.entities->particle_uploads(), &g.uploads,
                                 g.entities->particle_instances(), g.entities->opaque_particles(),
                                 g.entities->translucent_particles());
}

}  // namespace

// Work that needs no GPU comes first, then the entities and world text are prepared, and then the
// world, weapon and GUI are recorded into one encoder. An error on the way returns before the
// submit, so a partly recorded frame does not reach the queue.
tl::expected<void, ClientError> render_frame(GameState& g, const platform::gpu::TextureView& target,
                                             const render::FrameView& view) {
    if (g.item_work) g.item_work->time.start_frame();
    g.uploads.start_frame();
    take_weapon_data(g);
    prepare_held_items(g);
    if (g.gui.menu.debug_visible) fill_overlay(g, view);
    const render::HandAnimation hand =
        render::hand_animation_state(g.local, view.now, g.yaw, g.pitch, g.view_bobbing);
    // A missing device or renderer is a success, not an error. The held items and overlay text are
    // already up to date by then.
    if (!g.device || !g.renderer) return {};

    platform::gpu::Device& device = *g.device;
    auto encoder = TRY(shaders::gpu(device.create_command_encoder("kare")));
    if (g.entities) prepare_entities(g, view, hand);
    TRY(prepare_world_text_frame(g, view));
    if (view.f5_lock && !g.renderer->lock_text_attempted()) {
        // Built once its texture is decoded.
        bool decoding = false;
        // While the texture is still decoding the build is put off to a later frame. Without an
        // item source `decoding` stays false, so build_lock_text is called at once with a null
        // image.
        const auto image = g.entity_items
                               ? g.entity_items->texture_image(render::lock_texture_id, &decoding)
                               : nullptr;
        if (!decoding) g.renderer->build_lock_text(image.get());
    }
    WorldOverlay overlay(g.entities.get(), g.world_text.get());
    g.draw_stats = g.renderer->world_pass(encoder, target, view, &overlay);
    if (g.entities) g.draw_stats->objects += g.entities->objects();

    if (g.viewmodel && first_person_choice(g, view).view_model) {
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
        // Recorded after the world pass and before the GUI, into the same target, which puts the
        // weapon over the world and under the HUD.
        TRY(g.viewmodel->draw(device, encoder, target, held ? &*held : nullptr, in));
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
        // The frame carries pointers into g and has to be set before draw_gui_pass below.
        g.hud->set_frame(frame);
        g.gui_state->hud_status.hide_hud = !g.gui.menu.hud_visible;
        // A selection above 8 is held to slot 44, so the index stays within the hotbar.
        const auto& held_slot =
            g.inventory.slots[36 + std::min<std::size_t>(g.inventory.selected, 8)];
        g.gui_state->hud_status.held_name_custom = held_slot && held_slot->name.has_value();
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
        info.uploads = &g.uploads;
        TRY(gui::draw_gui_pass(*g.gui_state, device, device.queue(), encoder, target, info));
    }
    // Last, with what the frame's allowance has left: the text and the HUD
    // the frame draws go up first, and the weapon, drawn once it is all up,
    // may take many frames.
    set_up_viewmodel(g);
    const auto commands = TRY(shaders::gpu(encoder.finish()));
    TRY(shaders::gpu(device.queue().submit(std::span(&commands, 1))));
    return {};
}

}  // namespace client::shell
