/*
 * Turns keys, clicks, wheel steps and typed text into edits of one shared MenuState, with the mode
 * field deciding which handler gets them. Results for the frame loop pass through a first-in,
 * first-out queue: menu_key_input, on a press, and menu_click put their own result at the back and
 * hand out the front, so a call may return an action queued earlier. Handlers mark the layers
 * whose picture changed as dirty for a later redraw. The hit test works from the stored cursor and
 * window metrics and has to run again when either of them, or the list of buttons, changes.
 */
#include "client/menus/menu_state.hpp"

#include "client-net/text/replace.hpp"
#include "client/menus/inventory.hpp"
#include "client/menus/settings_screen.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace client::menus {

namespace {

// The key's enum value is the bit's position in the 32-bit held_keys mask, so GuiKey values used
// here must stay below 32.
std::uint32_t key_bit(GuiKey key) {
    return 1u << static_cast<std::uint32_t>(key);
}

// Stays at the maximum instead of wrapping to 0, which would drop the clicks counted so far.
void saturating_increment(std::uint32_t& count) {
    if (count != std::numeric_limits<std::uint32_t>::max()) ++count;
}

// To be called after the text, the caret or the GUI width changes, because the visible part
// depends on all three. Without a font the view is left as it was, but the layer is still redrawn.
void fit_chat_line(MenuState& s) {
    if (s.font != nullptr) chat_line_fit_view(s.chat_line, *s.font, menu_gui_metrics(s).width);
    mark_dirty(s, MenuLayer::Menu);
}

void reset_chat_scroll(MenuState& s) {
    s.chat_log.scroll = 0;
    s.chat_log.new_below = false;
}

// The press time and key are remembered so that menu_text_input can pass the time to
// chat_paste_text. Releasing this key or pressing another clears the time.
void open_chat_line(MenuState& s, GuiKey key, MenuClock::time_point now, std::string_view text) {
    chat_line_open(s.chat_line, text, now);
    s.mode = MenuMode::Chat;
    s.opening_key_time = now;
    s.opening_key = key;
    s.chat_wheel_fraction = 0;
    fit_chat_line(s);
}

// Tab wraps from the last button to the first, while Up and Down stop at the ends. With nothing
// selected, Up starts at the last button and the other keys at the first, so Left and Right can
// make a first selection but never move one.
void move_pause_selection(MenuState& s, GuiKey key) {
    // Positions count from 0, so this must stay one less than pause_entry_count: 3 for four
    // buttons, 2 for three.
    const std::uint64_t last = s.pause_has_dialog_entry ? 3 : 2;
    const std::optional<std::uint64_t> was = s.pause_selected;
    std::uint64_t next = 0;
    if (was) {
        const std::uint64_t v = *was;
        switch (key) {
            case GuiKey::Tab:
                next = v >= last ? 0 : v + 1;
                break;
            case GuiKey::Down:
                next = std::min(v + 1, last);
                break;
            case GuiKey::Up:
                next = v == 0 ? 0 : v - 1;
                break;
            default:
                next = v;
                break;
        }
    } else {
        next = key == GuiKey::Up ? last : 0;
    }
    s.pause_selected = next;
    if (!was || *was != next) mark_dirty(s, MenuLayer::Menu);
}

// Enter and Escape act on the first press only, so one still held from before the chat opened
// neither sends nor closes it. The editing keys do repeat. Enter is the one key here that can
// produce an action.
std::optional<MenuAction> chat_key(MenuState& s, GuiKey key, bool repeat) {
    ChatLineEditor& line = s.chat_line;
    std::optional<ChatLineKey> edit;
    switch (key) {
        case GuiKey::Enter: {
            if (repeat) return std::nullopt;
            // An empty result still closes the chat, just without an action.
            std::optional<std::string> sent = chat_line_submit(line);
            reset_chat_scroll(s);
            close_menu(s);
            if (sent) return menu_action::SendChat{std::move(*sent)};
            return std::nullopt;
        }
        case GuiKey::Escape:
            if (repeat) return std::nullopt;
            reset_chat_scroll(s);
            close_menu(s);
            return std::nullopt;
        case GuiKey::Backspace:
            edit = ChatLineKey::Backspace;
            break;
        case GuiKey::Delete:
            edit = ChatLineKey::Delete;
            break;
        case GuiKey::Left:
            edit = ChatLineKey::Left;
            break;
        case GuiKey::Right:
            edit = ChatLineKey::Right;
            break;
        case GuiKey::Home:
            edit = ChatLineKey::Home;
            break;
        case GuiKey::End:
            edit = ChatLineKey::End;
            break;
        case GuiKey::Up:
            edit = ChatLineKey::Up;
            break;
        case GuiKey::Down:
            edit = ChatLineKey::Down;
            break;
        case GuiKey::PageUp:
            edit = ChatLineKey::PageUp;
            break;
        case GuiKey::PageDown:
            edit = ChatLineKey::PageDown;
            break;
        default:
            return std::nullopt;
    }
    const bool changed = chat_line_key(line, s.chat_log, *edit);
    // The page keys redraw only when something moved and need no refit. Backspace and Delete refit
    // the line even when they report no change.
    if (*edit == ChatLineKey::PageUp || *edit == ChatLineKey::PageDown) {
        if (changed) mark_dirty(s, MenuLayer::Menu);
    } else if (changed || *edit == ChatLineKey::Backspace || *edit == ChatLineKey::Delete) {
        fit_chat_line(s);
    }
    return std::nullopt;
}

// With A waiting and B just produced, this returns A and leaves B for the next call, which keeps
// actions in the order they were made. With nothing produced it still hands out a waiting one.
std::optional<MenuAction> finish_input(MenuState& s, std::optional<MenuAction> produced) {
    if (produced) queue_menu_action(s, std::move(*produced));
    return take_menu_action(s);
}

}  // namespace

MenuState new_menu_state(const gui::MenuFont* font, MenuClock::time_point start_time) {
    MenuState s;
    s.font = font;
    s.start_time = start_time;
    s.chat_line.opened_at = start_time;
    return s;
}

// The division drops the remainder: 120 ms after the start is tick 2. A time before the start
// gives 0, since a negative count would turn into a huge unsigned tick.
std::uint64_t chat_tick(const MenuState& s, MenuClock::time_point now) {
    if (now <= s.start_time) return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - s.start_time);
    return static_cast<std::uint64_t>(ms.count()) / 50;
}

// The enum value is the index into layers, so a new MenuLayer value needs menu_layer_count raised
// with it.
void mark_dirty(MenuState& s, MenuLayer layer) {
    s.layers[static_cast<std::size_t>(layer)].dirty = true;
}

void mark_all_dirty(MenuState& s) {
    for (GuiLayer& layer : s.layers) layer.dirty = true;
}

void queue_menu_action(MenuState& s, MenuAction action) {
    s.pending_actions.push_back(std::move(action));
}

std::optional<MenuAction> take_menu_action(MenuState& s) {
    if (s.pending_actions.empty()) return std::nullopt;
    // Moved out first, because pop_front destroys the element that front refers to.
    MenuAction action = std::move(s.pending_actions.front());
    s.pending_actions.pop_front();
    return action;
}

// Once the window is known, gui_scale_setting is no longer read here; a changed scale shows only
// after set_window_metrics brings new metrics.
GuiMetrics menu_gui_metrics(const MenuState& s) {
    return s.metrics_known ? s.metrics.gui : default_gui_metrics(s.gui_scale_setting);
}

// The metrics are stored first because the chat refit and the hit test both read them back through
// the state.
void set_window_metrics(MenuState& s, WindowMetrics metrics) {
    s.metrics_known = true;
    s.metrics = metrics;
    mark_all_dirty(s);
    fit_chat_line(s);
    SettingsScreenState& st = s.settings_screen;
    // The new height can bring a smaller scroll range, so the old offset is pulled back to its
    // maximum before the hit test runs.
    st.scroll = std::min(st.scroll,
                         static_cast<float>(settings_list(st.page, metrics.gui.height).max_scroll));
    menu_hit_test(s);
}

// The position is kept in window coordinates and converted on each query, so after a resize the
// hit test is right without a new cursor event.
void set_cursor(MenuState& s, float x, float y) {
    s.cursor_known = true;
    s.cursor_x = x;
    s.cursor_y = y;
    menu_hit_test(s);
}

// Empty until both are known, so the initial 0, 0 is not taken for a real cursor position.
std::optional<GuiPoint> menu_cursor(const MenuState& s) {
    if (!s.metrics_known || !s.cursor_known) return std::nullopt;
    return cursor_in_gui(s.metrics.gui, s.metrics.window_width, s.metrics.window_height, s.cursor_x,
                         s.cursor_y);
}

void open_pause_menu(MenuState& s) {
    s.mode = MenuMode::Pause;
    s.pause_selected.reset();
    s.pause_hovered.reset();
    // Set before the hit test, which counts the buttons by it. The hit test may then hover a
    // button at once under a cursor that has not moved.
    s.pause_has_dialog_entry = s.pause_dialog.has_value();
    menu_hit_test(s);
    mark_dirty(s, MenuLayer::Menu);
}

// Hover, selection and chat scroll are left alone; callers that need them cleared do so
// themselves.
void close_menu(MenuState& s) {
    s.mode = MenuMode::Playing;
    s.opening_key_time.reset();
    mark_dirty(s, MenuLayer::Menu);
}

void open_chat_with_text(MenuState& s, std::string_view text, MenuClock::time_point when) {
    if (s.mode != MenuMode::Chat) close_menu(s);
    chat_line_open(s.chat_line, text, when);
    s.mode = MenuMode::Chat;
    // No key press belongs to this opening, so a time left from an earlier one must not reach
    // chat_paste_text.
    s.opening_key_time.reset();
    fit_chat_line(s);
}

// Counts by the flag and not by pause_dialog, so that hit test, drawing and key selection agree on
// one list.
std::size_t pause_entry_count(const MenuState& s) {
    return s.pause_has_dialog_entry ? 4 : 3;
}

// Only disconnect returns an action; the other entries change the state directly. A position past
// the end is refused before the click is counted.
std::optional<MenuAction> run_pause_menu_entry(MenuState& s, std::uint64_t position) {
    if (position >= pause_entry_count(s)) return std::nullopt;
    saturating_increment(s.click_count);
    std::uint64_t entry = position;  // 0 back, 1 dialog, 2 settings, 3 disconnect
    // Without the dialog button, positions 0, 1 and 2 become entries 0, 2 and 3, so position 1
    // means settings.
    if (!s.pause_has_dialog_entry && position >= 1) entry = position + 1;
    switch (entry) {
        case 0:
            if (s.mode == MenuMode::Chat) reset_chat_scroll(s);
            s.mode = MenuMode::Playing;
            s.opening_key_time.reset();
            mark_dirty(s, MenuLayer::Menu);
            return std::nullopt;
        case 1:
            // The mode stays Pause. The shared pointer keeps this dialog alive even if
            // set_menu_dialog replaces the current one before it is opened.
            s.pending_screen = s.pause_dialog ? s.pause_dialog->dialog : nullptr;
            return std::nullopt;
        case 2:
            s.mode = MenuMode::Settings;
            reset_settings_page(s.settings_screen);
            s.settings_screen.page = SettingsPage::Main;
            mark_dirty(s, MenuLayer::Menu);
            menu_hit_test(s);
            return std::nullopt;
        default:
            return menu_action::Quit{};
    }
}

// Dialogs are compared by pointer and labels by content, so an equal dialog in a new object counts
// as a change.
void set_menu_dialog(MenuState& s, std::optional<PauseDialog> dialog) {
    if (!s.pause_dialog && !dialog) return;
    // The same dialog object sent again changes nothing.
    if (s.pause_dialog && dialog && s.pause_dialog->dialog == dialog->dialog &&
        s.pause_dialog->label == dialog->label)
        return;
    s.pause_dialog = std::move(dialog);
    // An open list has to be rebuilt. When a dialog arrives, position 1 turns from settings into
    // the dialog, and a kept selection would point at a different button. A closed list picks the
    // change up in open_pause_menu.
    if (s.mode == MenuMode::Pause) {
        s.pause_selected.reset();
        s.pause_hovered.reset();
        s.pause_has_dialog_entry = s.pause_dialog.has_value();
        menu_hit_test(s);
        mark_dirty(s, MenuLayer::Menu);
    }
}

// A press of a key already marked as held counts as a repeat. A release only clears the marks and
// returns nothing, leaving queued actions where they are.
std::optional<MenuAction> menu_key_input(MenuState& s, GuiKey key, bool pressed,
                                         MenuClock::time_point now) {
    if (!pressed) {
        s.held_keys &= ~key_bit(key);
        if (s.opening_key_time && key == s.opening_key) s.opening_key_time.reset();
        return std::nullopt;
    }
    // Read before the bit is set below, or every press would look like a repeat.
    const bool repeat = (s.held_keys & key_bit(key)) != 0;
    s.held_keys |= key_bit(key);
    // Cleared ahead of the dispatch, since open_chat_line may set it again for this very press.
    s.opening_key_time.reset();
    std::optional<MenuAction> produced;
    // These two work in every mode and never reach the menu handlers; holding one flips its flag
    // once.
    if (key == GuiKey::F1 || key == GuiKey::F3) {
        if (!repeat) {
            bool& flag = key == GuiKey::F1 ? s.hud_visible : s.debug_visible;
            flag = !flag;
        }
    } else if (key == GuiKey::Escape && !repeat && s.mode == MenuMode::Playing) {
        // A held Escape that has just closed a menu is a repeat, so it ends in the Playing mode's
        // empty case below and does not reopen the list.
        open_pause_menu(s);
    } else if ((key == GuiKey::OpenChat || key == GuiKey::OpenCommand) &&
               s.mode == MenuMode::Playing) {
        // With the chat already open these keys go to chat_key instead, which ignores them.
        if (!repeat) open_chat_line(s, key, now, key == GuiKey::OpenCommand ? "/" : "");
    } else {
        switch (s.mode) {
            case MenuMode::Pause:
                if (key == GuiKey::Escape) {
                    if (!repeat) close_menu(s);
                } else if (key == GuiKey::Enter) {
                    if (!repeat && s.pause_selected)
                        produced = run_pause_menu_entry(s, *s.pause_selected);
                } else if (key == GuiKey::Tab || key == GuiKey::Up || key == GuiKey::Down ||
                           key == GuiKey::Left || key == GuiKey::Right) {
                    move_pause_selection(s, key);
                }
                break;
            case MenuMode::Chat:
                produced = chat_key(s, key, repeat);
                break;
            case MenuMode::Settings:
                settings_key_input(s, key, repeat);
                break;
            case MenuMode::Inventory:
                if (key == GuiKey::Escape && !repeat) {
                    // The window closes here at once; the action tells the frame loop afterwards.
                    close_menu(s);
                    s.inventory_hovered.reset();
                    produced = menu_action::CloseContainer{};
                }
                break;
            default:
                break;
        }
    }
    return finish_input(s, std::move(produced));
}

void menu_text_input(MenuState& s, std::string_view text, MenuClock::time_point now) {
    if (s.mode != MenuMode::Chat) return;
    if (chat_paste_text(s.chat_line, s.opening_key_time, text, now)) fit_chat_line(s);
}

// For a GUI of 427 x 240 with three entries, left is 107 (107.5 cut), top is 42 + 4 = 46 and
// title_top is 34. A fourth entry moves top up to 40 and the title to 28. The sums are done in 64
// bits so that extreme sizes cannot overflow, and left turns negative below a width of 211.
PauseLayout pause_layout(std::int32_t w, std::int32_t h, std::size_t entries) {
    PauseLayout p;
    p.entries = entries;
    p.left = platform::saturating_cast<std::int32_t>(
        std::trunc(static_cast<float>(std::int64_t{w} - 212) * 0.5f));
    p.top = platform::saturating_cast<std::int32_t>(std::trunc(
                static_cast<float>(std::int64_t{h} - 24 * static_cast<std::int64_t>(entries)) *
                0.25f)) +
            4;
    // At small heights the column rises into the title's usual row.
    p.title_top = std::min(40, p.top - 12);
    return p;
}

namespace {

// The cursor relative to the centred inventory window.
std::optional<GuiPoint> inventory_point(const MenuState& s) {
    const std::optional<GuiPoint> cursor = menu_cursor(s);
    if (!cursor) return std::nullopt;
    const GuiMetrics m = menu_gui_metrics(s);
    // Not limited to the window: a point left of it or above it comes out negative, which
    // menu_click reads as a click outside.
    return GuiPoint{cursor->x - (m.width - inventory_width) / 2,
                    cursor->y - (m.height - inventory_height) / 2};
}

}  // namespace

// Works out the hover afresh from the stored cursor. Playing and Chat have nothing to hover and
// return early.
void menu_hit_test(MenuState& s) {
    if (s.mode == MenuMode::Settings) {
        settings_hit_test(s);
        return;
    }
    if (s.mode == MenuMode::Inventory) {
        const std::optional<GuiPoint> p = inventory_point(s);
        s.inventory_hovered.reset();
        if (p)
            if (auto slot = inventory_slot_at(p->x, p->y)) s.inventory_hovered = *slot;
        // Redrawn on each call, even over the same slot, whereas the pause list redraws only when
        // its hover changes.
        mark_dirty(s, MenuLayer::Menu);
        return;
    }
    if (s.mode != MenuMode::Pause) return;
    const std::optional<GuiPoint> cursor = menu_cursor(s);
    const std::optional<std::uint64_t> was = s.pause_hovered;
    s.pause_hovered.reset();
    if (cursor) {
        const GuiMetrics m = menu_gui_metrics(s);
        const PauseLayout p = pause_layout(m.width, m.height, pause_entry_count(s));
        const std::int64_t x = cursor->x, y = cursor->y;
        // Matches the drawn buttons: 204 wide from left + 4, and 20 high in steps of 24. With top
        // at 46 the first covers y 46 to 65, 66 to 69 is a gap that hovers nothing, and the second
        // starts at 70.
        if (x >= std::int64_t{p.left} + 4 && x < std::int64_t{p.left} + 208) {
            for (std::size_t i = 0; i < p.entries; ++i) {
                const std::int64_t top = std::int64_t{p.top} + 24 * static_cast<std::int64_t>(i);
                if (y >= top && y < top + 20) {
                    s.pause_hovered = i;
                    break;
                }
            }
        }
    }
    if (was != s.pause_hovered) mark_dirty(s, MenuLayer::Menu);
}

// The settings screen gets presses and releases; the other modes react to presses alone.
std::optional<MenuAction> menu_click(MenuState& s, bool pressed) {
    std::optional<MenuAction> produced;
    if (s.mode == MenuMode::Settings) {
        settings_click(s, pressed);
    } else if (pressed && s.mode == MenuMode::Inventory) {
        if (const std::optional<GuiPoint> p = inventory_point(s)) {
            // A click outside the window is reported with on_slot false. One inside it but between
            // the slots produces nothing.
            if (p->x < 0 || p->y < 0 || p->x >= inventory_width || p->y >= inventory_height)
                produced = menu_action::InventoryClick{false, 0, 0, s.shift_held};
            else if (auto slot = inventory_slot_at(p->x, p->y))
                produced = menu_action::InventoryClick{true, *slot, 0, s.shift_held};
        }
    } else if (pressed && s.mode == MenuMode::Pause) {
        // Run again so that the click goes by the list and cursor as they are now, not by an older
        // hover.
        menu_hit_test(s);
        if (s.pause_hovered) produced = run_pause_menu_entry(s, *s.pause_hovered);
    }
    return finish_input(s, std::move(produced));
}

void menu_scroll(MenuState& s, float steps) {
    // An infinity or NaN would stay in the carried fraction and has no defined conversion to an
    // integer.
    if (!std::isfinite(steps)) return;
    if (s.mode == MenuMode::Settings) {
        settings_scroll(s, steps);
        return;
    }
    if (s.mode != MenuMode::Chat) return;
    ChatLog& log = s.chat_log;
    const float f = s.chat_wheel_fraction;
    const bool same_sign = f == 0 || (steps > 0) == (f > 0);
    // One event moves at most 7 lines, and the fraction carries over while the direction holds. A
    // step of 0.25 gives 1.75: 1 line moved, 0.75 kept. The next 0.25 gives 2.5: 2 lines moved,
    // 0.5 kept. Turning round drops the rest.
    const float v = std::clamp(steps, -1.0f, 1.0f) * 7 + (same_sign ? f : 0.0f);
    const float t = std::trunc(v);
    s.chat_wheel_fraction = v - t;
    const std::uint64_t lines = log.lines.size();
    // The comparison guards the unsigned subtraction, which would wrap when the log is shorter
    // than the view.
    const std::uint64_t max_scroll = lines > open_chat_rows ? lines - open_chat_rows : 0;
    const std::uint64_t before = log.scroll;
    const bool below = log.new_below;
    const std::int64_t moved = static_cast<std::int64_t>(t);
    // Scroll is unsigned and 0 is the bottom, so moving 7 down from 3 has to stop at 0 and not
    // wrap.
    std::uint64_t next = before;
    if (moved >= 0)
        next = before + static_cast<std::uint64_t>(moved);
    else
        next = before > static_cast<std::uint64_t>(-moved)
                   ? before - static_cast<std::uint64_t>(-moved)
                   : 0;
    log.scroll = std::min(next, max_scroll);
    // At the bottom nothing can be hidden below; losing this mark alone is also reason to redraw.
    if (log.scroll == 0) log.new_below = false;
    if (log.scroll != before || below != log.new_below) mark_dirty(s, MenuLayer::Menu);
}

MenuState::MenuState() = default;
// The queue and the vectors hand over their contents, while plain fields such as the mode are
// copied and keep their value in the source.
MenuState::MenuState(MenuState&&) noexcept = default;
// Replaces the whole value: a member-wise move would expand an assignment
// of every queued action, slot and settings field beside it.
MenuState& MenuState::operator=(MenuState&& other) noexcept {
    return client_net::replace_by_move(*this, other);
}
MenuState::~MenuState() = default;

}  // namespace client::menus
