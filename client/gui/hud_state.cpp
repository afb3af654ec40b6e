/*
 * Folds server events into the HUD's state, counts its texts down tick by tick and composes the
 * layers of a frame from it. Texts and boss bars carry stamps that are renewed when their content
 * changes; compose_hud checks these, with alphas or pixel widths, against its caches to tell
 * whether a layer can be reused. A change that skips its stamp would leave old geometry on screen.
 * Titles, the action bar and the held name fade by ticks, while boss bars slide by the monotonic
 * clock.
 */
#include "client/gui/hud_state.hpp"

#include "client/gui/hud_draw.hpp"
#include "client/gui/player_list.hpp"
#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace client::gui {

HudState::HudState() = default;
HudState::HudState(const HudState&) = default;
HudState& HudState::operator=(const HudState&) = default;
HudState::HudState(HudState&&) noexcept = default;
HudState& HudState::operator=(HudState&&) noexcept = default;
HudState::~HudState() = default;

namespace {

namespace proxy = client_net::proxy;
namespace hud = proxy::hud;
namespace bar = proxy::boss_bar;

constexpr std::int32_t action_bar_duration = 60;
constexpr std::int32_t held_name_duration = 40;
constexpr std::uint64_t blink_ticks = 20;

std::int32_t trunc_i32(double v) {
    return platform::saturating_cast<std::int32_t>(std::trunc(v));
}

// The server sets each of the three times up to the 32-bit limit: their
// sum saturates rather than wrapping into a negative count.
std::int64_t stay_and_fade_out(const HudState& s) {
    return std::int64_t{s.stay} + s.fade_out;
}
std::int32_t title_duration(const HudState& s) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(
        std::int64_t{s.fade_in} + stay_and_fade_out(s), std::numeric_limits<std::int32_t>::max()));
}

double millis_since(MonotonicTime from, MonotonicTime now) {
    if (now <= from) return 0.0;
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - from).count());
}

// Replaces the text, renewing its stamp only when it differs.
void set_text(std::optional<HudText>& slot, std::uint64_t& stamp, HudText text) {
    // An equal text keeps its stamp, so the layer drawn from it can be reused; a repeated title or
    // action-bar text still restarts its countdown in apply_hud_event.
    if (slot && same_text(*slot, text)) return;
    slot = std::move(text);
    stamp = change_stamp();
}

void clear_text(std::optional<HudText>& slot, std::uint64_t& stamp) {
    if (!slot) return;
    slot.reset();
    stamp = change_stamp();
}

void clear_titles(HudState& s) {
    clear_text(s.title, s.title_stamp);
    clear_text(s.subtitle, s.subtitle_stamp);
    s.title_ticks = 0;
}

// Bars are matched by uuid. Adding one that exists replaces it in place, so it keeps its position
// in the list, while the other operations ignore an unknown uuid.
void apply_boss_event(HudState& s, hud::BossBar&& e, MonotonicTime now) {
    const auto it = std::find_if(s.boss_bars.begin(), s.boss_bars.end(),
                                 [&](const HudBossBar& b) { return b.uuid == e.id; });
    if (auto* add = std::get_if<bar::Add>(&e.operation)) {
        // Both ends of the slide get the same progress, so a new bar appears at its value without
        // sliding.
        HudBossBar b{e.id,          std::move(add->name), add->colour, add->overlay,
                     add->progress, add->progress,        now};
        if (it != s.boss_bars.end())
            *it = std::move(b);
        else
            s.boss_bars.push_back(std::move(b));
        s.boss_stamp = change_stamp();
        return;
    }
    if (it == s.boss_bars.end()) return;
    std::visit(
        [&](auto& op) {
            using Op = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<Op, bar::Remove>) {
                s.boss_bars.erase(it);
                s.boss_stamp = change_stamp();
            } else if constexpr (std::is_same_v<Op, bar::Progress>) {
                // Starts the new slide from the value shown now, by the same 100 ms rule as
                // boss_bar_fill_widths: a slide from 1.0 to 0.5 interrupted after 50 ms makes
                // progress_from 0.75. This must come before progress_to and changed_at are
                // overwritten. No stamp is renewed, because compose_hud compares the widths too.
                const float t =
                    std::min(1.0f, static_cast<float>(millis_since(it->changed_at, now)) / 100.0f);
                it->progress_from += (it->progress_to - it->progress_from) * t;
                it->progress_to = op.progress;
                it->changed_at = now;
            } else if constexpr (std::is_same_v<Op, bar::Name>) {
                if (!same_text(it->name, op.name)) {
                    it->name = std::move(op.name);
                    s.boss_stamp = change_stamp();
                }
            } else if constexpr (std::is_same_v<Op, bar::Style>) {
                if (it->colour != op.colour || it->overlay != op.overlay) {
                    it->colour = op.colour;
                    it->overlay = op.overlay;
                    s.boss_stamp = change_stamp();
                }
            }
        },
        e.operation);
}

}  // namespace

HudState new_hud_state(MonotonicTime now) {
    HudState s;
    // Starts the one-second wait in status_snapshot, after which display_health takes up the real
    // health.
    s.last_health_time = now;
    return s;
}

void apply_hud_event(HudState& s, proxy::HudEvent event, GuiTextState& text, MonotonicTime now,
                     bool chat_open) {
    std::visit(
        [&](auto&& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, hud::BossBar>) {
                apply_boss_event(s, std::move(e), now);
            } else if constexpr (std::is_same_v<E, hud::ActionBar>) {
                set_text(s.action_bar, s.action_bar_stamp, std::move(e.text));
                s.action_bar_ticks = action_bar_duration;
            } else if constexpr (std::is_same_v<E, hud::Title>) {
                set_text(s.title, s.title_stamp, std::move(e.text));
                // Uses the times in force now: 10, 70 and 20 make 100 ticks. A subtitle sets no
                // countdown of its own and shows only while a title does.
                s.title_ticks = title_duration(s);
            } else if constexpr (std::is_same_v<E, hud::Subtitle>) {
                set_text(s.subtitle, s.subtitle_stamp, std::move(e.text));
            } else if constexpr (std::is_same_v<E, hud::TitleTimes>) {
                // A negative time leaves the present one in place.
                if (e.fade_in >= 0) s.fade_in = e.fade_in;
                if (e.stay >= 0) s.stay = e.stay;
                if (e.fade_out >= 0) s.fade_out = e.fade_out;
                // A running title starts over with the new total, fade-in included, since
                // title_alpha works out its phase from the count and the current times.
                if (s.title_ticks > 0) s.title_ticks = title_duration(s);
            } else if constexpr (std::is_same_v<E, hud::ClearTitles>) {
                clear_titles(s);
                if (e.reset) {
                    s.fade_in = 10;
                    s.stay = 70;
                    s.fade_out = 20;
                }
            } else if constexpr (std::is_same_v<E, hud::TabListText>) {
                set_tab_header_footer(s.scoreboard, text.text_context(), std::move(e.header),
                                      std::move(e.footer));
            } else if constexpr (std::is_same_v<E, hud::PlayerInfoUpdate>) {
                apply_player_info_update(s.scoreboard, std::move(e.entries));
            } else if constexpr (std::is_same_v<E, hud::PlayerInfoRemove>) {
                remove_tab_players(s.scoreboard, e.ids);
            } else if constexpr (std::is_same_v<E, hud::ChatLine>) {
                // Must read the text before the next line moves it away.
                add_chat_message(s.chat, text, e.text, s.tick_count, chat_open);
                s.chat.messages.push_front({std::move(e.text), s.tick_count});
                while (s.chat.messages.size() > chat_history_limit) s.chat.messages.pop_back();
                s.chat_stamp = change_stamp();
            } else if constexpr (std::is_same_v<E, hud::ConfigurationEntered>) {
                // The player list, scores, boss bars and titles go, and the title times return to
                // the values a reset gives; the chat and the action bar stay.
                s.scoreboard = HudScoreboard();
                if (!s.boss_bars.empty()) s.boss_bars.clear();
                s.boss_stamp = change_stamp();
                clear_titles(s);
                s.fade_in = 10;
                s.stay = 70;
                s.fade_out = 20;
            } else if constexpr (std::is_same_v<E, hud::ServerOnlineMode>) {
                set_show_heads(s.scoreboard, e.online_mode);
            } else if constexpr (std::is_same_v<E, hud::TeamUpdate>) {
                apply_team_update(s.scoreboard, e.name, std::move(e.change));
            } else if constexpr (std::is_same_v<E, hud::Scoreboard>) {
                apply_objective_update(s.scoreboard, std::move(e.change));
            }
            // Dialogs and entering a level are the screens' to handle.
        },
        std::move(event));
}

void tick_hud(HudState& s, const std::optional<std::string>& held_name) {
    if (s.action_bar_ticks > 0) --s.action_bar_ticks;
    if (s.title_ticks > 0) {
        --s.title_ticks;
        // Drops both texts when the countdown ends, so that a later title does not bring back an
        // old subtitle.
        if (s.title_ticks == 0) clear_titles(s);
    }
    ++s.tick_count;
    if (held_name) {
        // A new name gets 40 ticks; the same name counts down to 0 and stays there. Only the text
        // is compared, so changing to another item of the same name does not restart it.
        if (!s.held_name || *s.held_name != *held_name)
            s.held_name_ticks = held_name_duration;
        else
            s.held_name_ticks = s.held_name_ticks >= 2 ? s.held_name_ticks - 1 : 0;
        s.held_name = held_name;
    } else {
        s.held_name_ticks = 0;
        // Forgetting the name makes the same item count as new when it is held again.
        s.held_name.reset();
    }
}

// Builds the value whose equality decides whether the status layer is reused, and on the way
// updates the health memory in the state. Game mode 3 yields a hidden snapshot at once; game mode
// 1 keeps the hotbar and the held name but leaves the health memory untouched.
StatusSnapshot status_snapshot(HudState& s, const HudInput& input, MonotonicTime now) {
    StatusSnapshot snap;
    if (s.game_mode == 3) {
        snap.kind = StatusKind::Hidden;
        return snap;
    }
    snap.selected_slot = input.selected_slot;
    snap.items = input.decorations;
    snap.show_hotbar = true;
    if (s.game_mode == 1) {
        snap.kind = StatusKind::Hidden;
    } else {
        const float health_input = std::max(input.status.health, 0.0f);
        const std::int32_t health =
            platform::saturating_cast<std::int32_t>(std::ceil(health_input));
        // A drop restarts both the one-second wait and the 20 ticks of blinking, so display_health
        // keeps the earlier value through a quick run of hits.
        if (health < s.last_health) {
            s.last_health_time = now;
            s.blink_until = s.tick_count + blink_ticks;
        }
        // Runs about once a second while no drop intervenes, so a gain in health can also reach
        // display_health up to a second late.
        if (millis_since(s.last_health_time, now) > 1000.0) {
            s.display_health = health;
            s.last_health_time = now;
        }
        s.last_health = health;
        snap.kind = health < 5 ? StatusKind::Shaking : StatusKind::Normal;
        // Alternates every three ticks of the count left: 15 to 17 give 5, odd, so on; 12 to 14
        // give 4, so off. The full 20 ticks make three flashes.
        snap.blinking =
            s.blink_until > s.tick_count && ((s.blink_until - s.tick_count) / 3) % 2 == 1;
        // Only shaking hearts follow the tick's seed; others stay as they
        // are drawn, and the layer with them.
        snap.heart_seed = snap.kind == StatusKind::Shaking ? s.tick_count : 0;
        snap.health = health;
        snap.display_health = s.display_health;
        snap.food = input.status.food;
    }
    if (input.held_item_name && s.held_name_ticks >= 1) {
        // Ten ticks give 256, capped at 255 below, and five give 128, so the name fades over its
        // last ten ticks.
        const std::int32_t alpha = trunc_i32(static_cast<double>(s.held_name_ticks) * 256.0 / 10.0);
        if (alpha >= 1) {
            snap.held_name = input.held_item_name;
            snap.custom_name = input.status.held_name_custom;
            snap.name_alpha = std::min(alpha, 255);
        }
    }
    return snap;
}

std::optional<std::int32_t> action_bar_alpha(const HudState& s, float partial) {
    if (!s.action_bar || s.action_bar_ticks <= 0) return std::nullopt;
    // Taking off the partial tick smooths the fade between ticks: 10 ticks at partial 0.5 give 9.5
    // * 12.75, cut to 121. Anything above 255 is capped, so the fade fills the last 20 ticks.
    const std::int32_t alpha =
        trunc_i32((static_cast<double>(s.action_bar_ticks) - partial) * 255.0 / 20.0);
    if (alpha <= 0) return std::nullopt;
    return std::min(alpha, 255);
}

std::optional<std::int32_t> title_alpha(const HudState& s, float partial) {
    if (!s.title || s.title_ticks <= 0) return std::nullopt;
    const double f = static_cast<double>(s.title_ticks) - partial;
    std::int32_t alpha = 255;
    // With times 10, 70 and 20, a count of 95 at partial 0 is in the fade-in and gives 5 * 25.5,
    // cut to 127; a count of 10 is in the fade-out and gives 10 * 12.75, also 127. Zero times do
    // not divide: a count from title_duration cannot exceed stay plus fade_out when fade_in is 0,
    // and a positive count is never within a fade_out of 0.
    if (s.title_ticks > stay_and_fade_out(s))
        alpha = trunc_i32((static_cast<double>(title_duration(s)) - f) * 255.0 /
                          static_cast<double>(s.fade_in));
    if (s.title_ticks <= s.fade_out) alpha = trunc_i32(f * 255.0 / static_cast<double>(s.fade_out));
    if (alpha <= 0) return std::nullopt;
    return std::clamp(alpha, 0, 255);
}

void compose_hud(HudState& s, HudLayers& layers, HudDrawing drawing, const HudInput& input,
                 float partial, MonotonicTime now) {
    // Returns before status_snapshot, so the health memory and the caches stand still while the
    // HUD is hidden.
    if (input.status.hide_hud) return;
    GuiTextState& text = drawing.text;
    HudElementCaches& c = s.caches;
    const std::int32_t w = layers.gui_width, h = layers.gui_height;

    if (input.status.show_crosshair && s.game_mode != 3)
        hud_layer(layers, 0, true, [&](GuiDrawList& list) { draw_crosshair(list, w, h); });

    const StatusSnapshot snap = status_snapshot(s, input, now);
    const bool same_status = c.status == snap;
    c.status = snap;
    hud_layer(layers, 1, same_status,
              [&](GuiDrawList& list) { draw_status_bars(list, text, snap, w, h); });

    if (!s.boss_bars.empty()) {
        std::vector<BossBarProgress> progress;
        progress.reserve(s.boss_bars.size());
        for (const HudBossBar& b : s.boss_bars)
            progress.push_back({b.changed_at, b.progress_from, b.progress_to});
        // boss_bar_fill_widths appends, so the last frame's widths must go first.
        s.boss_widths.clear();
        boss_bar_fill_widths(progress, now, s.boss_widths);
        // The stamp covers names, styles and the list of bars, and the widths cover progress. As
        // these are whole pixels, a slide costs a redraw only when some bar's width changes.
        const bool same =
            c.boss && c.boss->first == s.boss_stamp && c.boss->second == s.boss_widths;
        if (!same) c.boss = std::pair{s.boss_stamp, s.boss_widths};
        hud_layer(layers, 2, same, [&](GuiDrawList& list) {
            draw_boss_bar_list(s, list, text, s.boss_widths, w, h);
        });
    }

    const auto sidebar_key = std::pair{input.status.local_player, s.scoreboard.stamp};
    bool same_sidebar = c.sidebar_key == sidebar_key;
    if (!same_sidebar) {
        c.sidebar_key = sidebar_key;
        // Looked up only when the player or the scoreboard's stamp changes; the kept answer lets
        // later frames without a sidebar skip the layer.
        c.sidebar_shown = sidebar_objective(s.scoreboard, input.status.local_player).has_value();
    }
    if (c.sidebar_shown)
        hud_layer(layers, 3, same_sidebar, [&](GuiDrawList& list) {
            draw_scoreboard_sidebar(s.scoreboard, list, text, input.status.local_player, w, h);
        });

    if (const auto alpha = action_bar_alpha(s, partial)) {
        // The alpha is part of the key, so the layer is redrawn as it fades and reused while it
        // stays at 255.
        const std::pair key{s.action_bar_stamp, *alpha};
        const bool same = c.action_bar == key;
        c.action_bar = key;
        hud_layer(layers, 4, same,
                  [&](GuiDrawList& list) { draw_action_bar(s, list, text, *alpha, w, h); });
    }

    if (const auto alpha = title_alpha(s, partial)) {
        const std::tuple key{s.title_stamp, s.subtitle_stamp, *alpha};
        const bool same = c.title == key;
        c.title = key;
        hud_layer(layers, 5, same,
                  [&](GuiDrawList& list) { draw_title(s, list, text, *alpha, w, h); });
    }

    // While the chat is open its rows are the open chat's (slot 8): drawn
    // here too, their backgrounds and shadows would be drawn twice. Slot 6
    // keeps its geometry meanwhile, reused on closing where its rows' fade
    // has not moved on.
    if (!input.status.hide_chat && !input.chat_open)
        draw_chat_element(s.chat, s.chat_stamp, text, layers, false, input.status.chat_opacity,
                          s.tick_count);

    if (input.tab_list) {
        // The stamp is stored only while the list is asked for, so a change made in between shows
        // up as a difference at the next opening.
        const bool same = c.tab_list == s.scoreboard.stamp;
        c.tab_list = s.scoreboard.stamp;
        hud_layer(layers, 7, same, [&](GuiDrawList& list) {
            draw_tab_list(s.scoreboard, list, text, drawing.registry, w);
        });
    }
}

}  // namespace client::gui
