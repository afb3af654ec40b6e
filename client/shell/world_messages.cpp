// The world messages of the network thread applied on the main thread:
// the render side's chunk columns and blocks, the local player's ticks, the
// look set by the server, the camera, equipment and skins.

#include "client/gui/gui_state.hpp"
#include "client/render/blocks/column_message.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/render/world/entity_pass.hpp"
#include "client/resources/skins.hpp"
#include "client/shell/game_state.hpp"
#include "client/shell/shell_hud.hpp"

#include <fmt/format.h>

#include <cmath>

namespace client::shell {
namespace ev = client_net::net_event;

namespace {

// The network thread's instant on this thread's clock; the arrival for one
// that was not stamped or lies beyond the clock.
Clock::time_point instant_of(const client_net::EventTime& t, Clock::time_point arrival) {
    constexpr std::uint64_t most_seconds = 9'000'000'000;  // well inside the clock's range
    // A stamp equal to a default EventTime counts as not stamped. The two limits keep the sum
    // below from overflowing: 9,000,000,000 seconds are 9.0e18 nanoseconds, and a signed 64-bit
    // count holds about 9.22e18.
    if (t == client_net::EventTime{} || t.seconds > most_seconds || t.nanos >= 1'000'000'000)
        return arrival;
    // The stamp is read as time since Clock's own epoch, so the sender has to count from that same
    // epoch.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(t.seconds) + std::chrono::nanoseconds(t.nanos)));
}

// NaN is caught first because std::clamp would hand it back unchanged, its comparisons all being
// false. An infinite pitch needs no such test: it ends at 90 or -90. The limit comes before any
// wrapping, so 370 gives 90 and not 10.
float clamp_pitch(float p) {
    if (std::isnan(p)) return 0.0f;
    p = std::clamp(p, -90.0f, 90.0f);
    return std::clamp(std::fmod(p, 360.0f), -90.0f, 90.0f);
}

// Puts the local player's state back to its defaults but carries the profile across, since OwnSkin
// sets it and a world change does not make it stale. The look angles and local_entity_id are left
// as they were.
void reset_world(GameState& g) {
    if (g.renderer) g.renderer->reset_world();
    if (g.entities) g.entities->reset_world();
    auto profile = std::move(g.local.profile);
    g.local = {};
    g.local.profile = std::move(profile);
    g.camera_entity = {};
}

}  // namespace

// Takes the event by value so that the branches can move texts, skins and stats out of it. The
// entity pass sees it first, and what that pass reports as handled goes no further. Without an
// entity pass the event goes straight to the branches.
void apply_world_message(GameState& g, client_net::NetEvent event, Clock::time_point now,
                         std::FILE* err) {
    if (g.entities) {
        const calyra_core::Vec3& c = g.fallback_camera;
        if (g.entities->apply(event, now, {c.x, c.y, c.z}, g.particle_resources.get())) return;
    }
    // The chain has no closing else, so an event type without a branch compiles and is dropped
    // silently.
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ev::Status>) {
                g.status_text = std::move(e.text);
            } else if constexpr (std::is_same_v<E, ev::Disconnected>) {
                g.status_text = fmt::format("Bağlantı kesildi: {}", e.text);
            } else if constexpr (std::is_same_v<E, ev::WorldReset>) {
                reset_world(g);
            } else if constexpr (std::is_same_v<E, ev::ChunkColumnAdded>) {
                // Columns, removals and block changes that arrive while there is no renderer are
                // dropped, not queued.
                if (g.renderer)
                    render::insert_column(g.renderer->world(), render::column_from_message(e));
            } else if constexpr (std::is_same_v<E, ev::ChunkColumnRemoved>) {
                if (g.renderer) render::remove_column(g.renderer->world(), e.x, e.z);
            } else if constexpr (std::is_same_v<E, ev::BlockChanged>) {
                if (g.renderer) render::set_block(g.renderer->world(), e.x, e.y, e.z, e.state);
            } else if constexpr (std::is_same_v<E, ev::PlayerState>) {
                // A position that is not a number would take the camera with it.
                if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y) ||
                    !std::isfinite(e.position.z))
                    return;
                render::LocalTickState s;
                s.instant = instant_of(e.time, now);
                s.position = e.position;
                s.tick = static_cast<std::uint64_t>(e.game_time);
                s.eye_height = std::isfinite(e.eye_height) ? e.eye_height : 1.62f;
                s.on_ground = e.on_ground != 0;
                s.hidden = e.invisible != 0;
                s.crouching = e.crouching != 0;
                s.sprinting = e.sprinting != 0;
                s.reset = e.snap != 0;
                // The tick is applied to g.local before the held attack goes on, because the
                // attack works from that same state and must see this tick's values.
                render::advance_local_tick(g.local, s, g.yaw, g.pitch);
                if (g.renderer)
                    render::continue_held_attack(g.local, g.renderer->world(), g.yaw, g.pitch, now);
            } else if constexpr (std::is_same_v<E, ev::LookSet>) {
                // A relative yaw is added without wrapping: 170 plus 30 stays 200. A sum that is
                // not finite gives 0, not the yaw held before.
                const float yaw = e.yaw_relative ? g.yaw + e.yaw : e.yaw;
                g.yaw = std::isfinite(yaw) ? yaw : 0.0f;
                // The limit applies to the sum, so a pitch of 80 with a relative 20 ends at 90.
                g.pitch = clamp_pitch(e.pitch_relative ? g.pitch + e.pitch : e.pitch);
                g.rotation_ack = e.sequence;
            } else if constexpr (std::is_same_v<E, ev::OwnSkin>) {
                g.local.profile = std::move(e.skin);
            } else if constexpr (std::is_same_v<E, ev::OwnEntityId>) {
                g.local_entity_id = e.id;
            } else if constexpr (std::is_same_v<E, ev::Stats>) {
                g.stats = std::move(e);
            } else if constexpr (std::is_same_v<E, ev::GameModeChanged>) {
                // Mode 3 is spectator. The flag is kept even without a game GUI, while the HUD
                // gets the mode number itself.
                g.spectator = e.mode == 3;
                if (g.game_gui) g.game_gui->game->hud().state().game_mode = e.mode;
            } else if constexpr (std::is_same_v<E, ev::Camera>) {
                const bool active = e.following != 0;
                auto& c = g.camera_entity;
                // Must run before the new values are stored, as it compares against the old ones.
                // Starting, stopping or changing the followed entity drops the cache: going from
                // entity 5 to 7 clears it, and a repeated message for 5 keeps it. While nothing is
                // followed, a different id alone does not matter.
                if (active != c.active || (active && e.entity != c.id)) c.cached = false;
                c.active = active;
                c.id = e.entity;
                c.eye_height = std::isfinite(e.eye_height) ? e.eye_height : 0.0f;
            } else if constexpr (std::is_same_v<E, ev::PlayerSkin>) {
                // Decoded on the skin thread; the players renderer has
                // taken the pixels already, when it draws players.
                if (!e.pixels || e.pixels->size() != resources::skin_layer_bytes)
                    fmt::print(err, "Uyarı: deri okunamadı ya da boyutu yanlış: {}\n", e.url);
                else if (g.game_gui && g.gui_state)
                    g.game_gui->fonts->set_player_skin(*g.gui_state, e.url, *e.pixels);
            } else if constexpr (std::is_same_v<E, ev::CameraDistance>) {
                // A negative or non-finite distance leaves the last good one in place; zero is
                // accepted.
                if (std::isfinite(e.value) && e.value >= 0) g.third_person_distance = e.value;
            }
        },
        event);
}

// The menus get the action first, and only what apply_screen_event does not take reaches the game
// GUI. The action is moved from only in that last step, so the menus still see it whole.
void apply_hud_message(GameState& g, ev::ScreenActionEvent& e, Clock::time_point now) {
    if (!e.action || apply_screen_event(g.gui, *e.action, now) || !g.game_gui) return;
    const bool chat_open = g.gui.menu.mode == menus::MenuMode::Chat;
    g.game_gui->game->apply_event(std::move(*e.action), chat_open, now);
}

void apply_hud_message(GameState& g, ev::ChatLine& e, Clock::time_point now) {
    // The relay's plain copy. The game GUI's chat takes the styled line
    // from the proxy's HUD events, unless the proxy cannot read the stream;
    // without the game GUI the menus show this one.
    if (g.gui.game == nullptr) {
        // Without the game GUI the line is shown whatever its for_hud flag says.
        push_chat_line(g.gui, e.text, now);
        return;
    }
    if (!e.for_hud) return;
    const bool chat_open = g.gui.menu.mode == menus::MenuMode::Chat;
    // The plain text becomes a single literal with its other parts left empty, so it can go
    // through the same apply_event as the proxy's lines.
    client_net::RichText text{client_net::content::Literal{std::move(e.text)}, {}, {}};
    g.gui.game->apply_event(client_net::proxy::hud::ChatLine{std::move(text)}, chat_open, now);
}

// Held input is released before the screen opens, so that a key or button down at the moment of
// death does not stay held behind it.
void apply_hud_message(GameState& g, ev::Died& e, Clock::time_point) {
    release_held_input(g);
    show_death_screen(g.gui, e.message);
}

void apply_hud_message(GameState& g, ev::Respawned&, Clock::time_point) {
    drop_death_screens(g.gui);
}

}  // namespace client::shell
