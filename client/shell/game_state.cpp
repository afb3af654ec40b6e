/*
 * Keeps the client's live state in step with two sources: events from the network side and edits
 * of the settings. A network event is handled here when it concerns the inventory, health or
 * sound, is passed to the HUD's handlers, or goes on whole to the world side. An edit of the
 * settings is sanitised, copied to the parts that use it and marked with its time; the mark lasts
 * until a flush, the quit or the destructor writes the file.
 */
#include "client/shell/game_state.hpp"

#include "client/gui/gui_state.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace client::shell {
namespace ev = client_net::net_event;
namespace cmd = client_net::game_command;

namespace {

// The mark is cleared before the write, so a failed save warns once and is not tried again until
// another edit sets the mark. Without a path the change lives only as long as the state.
void save_now(GameStateData& g, std::FILE* err) {
    g.unsaved_change.reset();
    if (!g.settings_path) return;
    if (auto saved = save_settings(g.settings, *g.settings_path); !saved)
        fmt::print(err, "Uyarı: ayarlar kaydedilemedi ({}).\n", saved.error().display());
}

}  // namespace

GameState::GameState(GameOptions options, Clock::time_point now) {
    settings = sanitize_settings(std::move(options.settings));
    settings_path = std::move(options.settings_path);
    frames = FrameCounter(now);
    look_factor = shell::look_factor(settings.mouse_sensitivity);
    if (options.scenario) scenario.emplace(std::move(*options.scenario));
    copy_view_settings(*this);
}

// Moving an optional leaves the source engaged, so without the reset the source's destructor would
// write its moved-from settings over the file.
GameState::GameState(GameState&& other) noexcept : GameStateData(std::move(other)) {
    // The moved-from record has nothing left to save.
    other.unsaved_change.reset();
}

GameState::~GameState() {
    if (unsaved_change) save_now(*this, stderr);
}

// The visitor takes the event by reference, so a branch may move parts out of it. A branch that
// returns false must leave it whole, because the same event is then moved on to the world side.
void apply_net_message(GameState& g, client_net::NetEvent event, Clock::time_point now,
                       std::FILE* err) {
    auto& inv = g.inventory;
    const bool handled = std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ev::OwnSkin>) {
                g.gui.local_name = e.skin.name;
                if (g.gui_state) g.gui_state->hud_status.local_player = e.skin.name;
                return false;  // the world side keeps the profile
            } else if constexpr (std::is_same_v<E, ev::InventoryContent>) {
                // The message replaces the whole mirror: with 3 slots received, slots 3 to 45 are
                // emptied, and entries past the 46th are ignored.
                for (std::size_t i = 0; i < inventory_slots; ++i)
                    inv.slots[i] = i < e.slots.size() ? std::move(e.slots[i]) : std::nullopt;
                ++inv.changes;
                ++g.gui.changes;
                return true;
            } else if constexpr (std::is_same_v<E, ev::InventorySlot>) {
                if (e.index < inventory_slots) {
                    // Compared before the move below empties the item. The GUI's counter rises
                    // only on a visible difference, the inventory's on every accepted message.
                    if (inv.slots[e.index] != e.item) ++g.gui.changes;
                    inv.slots[e.index] = std::move(e.item);
                    ++inv.changes;
                }
                return true;
            } else if constexpr (std::is_same_v<E, ev::SelectedSlot>) {
                // Slots run from 0 to 8; a larger number or the slot already selected changes
                // nothing, so the previous slot is always a different one.
                if (e.slot <= 8 && e.slot != inv.selected) {
                    g.previous_slot = inv.selected;
                    inv.selected = e.slot;
                    ++inv.changes;
                    ++g.gui.changes;
                }
                return true;
            } else if constexpr (std::is_same_v<E, ev::CarriedItem>) {
                if (inv.carried != e.item) ++g.gui.changes;
                inv.carried = std::move(e.item);
                return true;
            } else if constexpr (std::is_same_v<E, ev::Health>) {
                const float shown = std::isfinite(e.health) ? e.health : 0.0f;
                const float before = std::isfinite(inv.health) ? inv.health : 0.0f;
                // The GUI is told only when the rounded-up health or the food differs: 19.5 to
                // 19.2 stays at 20, while 19.2 to 19.0 drops to 19.
                if (std::ceil(shown) != std::ceil(before) || e.food != inv.food) ++g.gui.changes;
                // The raw value is kept, even when not finite, which is why the earlier one is
                // checked again above.
                inv.health = e.health;
                inv.food = e.food;
                note_health(g.weapon_frame.hurt, e.health,
                            g.local.current ? g.local.current->tick : 0);
                if (g.gui_state) {
                    g.gui_state->hud_status.health = shown;
                    g.gui_state->hud_status.food = e.food;
                }
                return true;
            } else if constexpr (std::is_same_v<E, ev::Sound>) {
                if (g.audio)
                    audio::play_sound_event(*g.audio, e.sound, e.source, e.volume, e.pitch,
                                            static_cast<std::uint64_t>(e.seed), e.position);
                return true;
            } else if constexpr (std::is_same_v<E, ev::StopSound>) {
                if (g.audio)
                    audio::stop_sounds(
                        *g.audio,
                        e.sound ? std::optional<std::string_view>(*e.sound) : std::nullopt,
                        e.source);
                return true;
            } else if constexpr (std::is_same_v<E, ev::ChatLine> || std::is_same_v<E, ev::Died> ||
                                 std::is_same_v<E, ev::Respawned> ||
                                 std::is_same_v<E, ev::ScreenActionEvent>) {
                // A new life's first health report is no hurt.
                if constexpr (std::is_same_v<E, ev::Respawned>) g.weapon_frame.hurt = {};
                apply_hud_message(g, e, now);
                return true;
            } else {
                return false;
            }
        },
        event);
    if (!handled) apply_world_message(g, std::move(event), now, err);
}

std::optional<calyra_core::Vec3> interpolated_tick_position(const GameState& g,
                                                            Clock::time_point now) {
    const auto p = render::interpolated_tick_position(g.local, now);
    if (!p) return std::nullopt;
    return calyra_core::Vec3{p->x, p->y, p->z};
}

void apply_settings(GameState& g, Settings edited, Clock::time_point now) {
    // Sanitised before the comparison, so an edit that is clamped back to the current value counts
    // as no change and causes no save.
    edited = sanitize_settings(std::move(edited));
    if (edited == g.settings) return;
    if (edited.render_distance != g.settings.render_distance) g.render_distance_changed = now;
    // Both differences are taken before the move below overwrites the old settings.
    const bool volumes_changed = edited.volumes != g.settings.volumes;
    const bool bindings_changed = edited.bindings != g.settings.bindings;
    g.settings = std::move(edited);
    g.unsaved_change = now;
    copy_view_settings(g);
    if (volumes_changed && g.audio) {
        g.audio_parameters.volumes = g.settings.volumes.gains;
        audio::set_audio_parameters(*g.audio, g.audio_parameters);
    }
    ++g.gui.changes;
    g.look_factor = look_factor(g.settings.mouse_sensitivity);
    if (bindings_changed) {
        // Held state belongs to the old bindings: a key released after the change may no longer
        // match the entry it set, which would then stay held.
        g.held = {};
        g.attack_pulse = {};
        g.use_pulse = {};
        g.interact_latch = false;
    }
}

void quit_client(GameState& g, client_net::GameEnds& ends, std::FILE* err) {
    client_net::send_game_command(ends.to_net, cmd::Quit{});
    flush_pending_settings(g, err);
}

// Does nothing without a pending change. After it the mark is clear, so the destructor does not
// write the same settings twice.
void flush_pending_settings(GameState& g, std::FILE* err) {
    if (g.unsaved_change) save_now(g, err);
}

}  // namespace client::shell
