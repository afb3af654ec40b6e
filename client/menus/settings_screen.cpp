/*
 * Lays out the settings pages, handles keys, clicks, drags and scrolling on them, and draws them.
 * settings_page_items rebuilds the item list from page, scroll and GUI size whenever it is needed,
 * and an item's index in that list is its identity in SettingsScreenState. Key, click and drag
 * handlers change that state or write through SettingsFields, then pass flags to
 * after_settings_action, which queues the apply action and marks layers dirty. Setting values are
 * read and written only while SettingsFields::valid() holds. A page change goes through
 * reset_settings_page, because indices from one page mean nothing on another.
 */
#include "client/menus/settings_screen.hpp"

#include "client/gui/menu_labels.hpp"
#include "client/menus/key_names.hpp"
#include "client/menus/texts.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::menus {

namespace {

enum class RowKind : std::uint8_t { Pair, Single, Header, Binding };

// One control in a row. The meaning of kind follows type: a slider number, a switch number, or the
// SettingsPage value that a PageButton opens.
struct Cell {
    ItemType type;
    std::uint8_t kind;
};

// One line of a scrolling page. The row's kind decides which other members count: left and an
// optional right for Pair, left alone for Single, header for Header, binding for Binding.
struct Row {
    RowKind kind;
    Cell left{ItemType::Done, 0};
    std::optional<Cell> right;
    std::string_view header;
    std::uint8_t binding = 0;
};

constexpr Cell slider(std::uint8_t k) {
    return {ItemType::Slider, k};
}
constexpr Cell toggle(std::uint8_t k) {
    return {ItemType::Switch, k};
}

// Builds a page's rows from top to bottom. settings_list sums their heights and
// settings_page_items turns them into controls, so a row added here changes both the scroll range
// and the item indices. Main yields no rows because its controls are placed by hand.
std::vector<Row> rows_of(SettingsPage page) {
    std::vector<Row> rows;
    auto pair = [&](Cell l, std::optional<Cell> r) {
        rows.push_back({RowKind::Pair, l, r, {}, 0});
    };
    switch (page) {
        case SettingsPage::Main:
            break;
        case SettingsPage::Video:
            pair(slider(slider_render_distance), slider(slider_max_fps));
            pair(toggle(switch_vsync), toggle(switch_gui_scale));
            pair(toggle(switch_fullscreen), toggle(switch_view_bobbing));
            pair(slider(slider_fov_effects), std::nullopt);
            break;
        case SettingsPage::Controls:
            pair(slider(slider_mouse_sensitivity), toggle(switch_invert_mouse));
            pair({ItemType::PageButton, static_cast<std::uint8_t>(SettingsPage::KeyBindings)},
                 std::nullopt);
            break;
        case SettingsPage::KeyBindings: {
            auto header = [&](std::string_view text) {
                rows.push_back({RowKind::Header, {}, {}, text, 0});
            };
            auto bindings = [&](std::uint8_t from, std::uint8_t to) {
                // The range includes `to`. The calls below must together cover 0 to binding_count
                // - 1 once each, or a binding would be missing or shown twice.
                for (std::uint8_t b = from; b <= to; ++b)
                    rows.push_back({RowKind::Binding, {}, {}, {}, b});
            };
            header(texts::binding_headers[0]);
            bindings(0, 6);
            header(texts::binding_headers[1]);
            bindings(7, 13);
            header(texts::binding_headers[2]);
            bindings(14, 15);
            header(texts::binding_headers[3]);
            bindings(16, 17);
            header(texts::binding_headers[4]);
            bindings(18, 18);
            break;
        }
        case SettingsPage::Sounds:
            rows.push_back({RowKind::Single, slider(0), {}, {}, 0});
            // Slider 0 has the full-width row, and the rest go in twos: 1 and 2 up to 9 and 10.
            // This needs an odd volume_slider_count, otherwise k + 1 would run past the last
            // volume.
            for (std::uint8_t k = 1; k < volume_slider_count; k += 2)
                pair(slider(k), slider(k + 1));
            break;
    }
    return rows;
}

// The scroll range and the item positions both take heights from here, which keeps them in step.
// Rows of 25 hold a 20-high control placed 2 down.
std::int32_t row_height(const Row& r) {
    return r.kind == RowKind::Pair || r.kind == RowKind::Single ? 25 : 20;
}

// Copies the slider settings out through the pointers without checking them, so callers test
// valid() first.
SliderValues read_sliders(const SettingsFields& f) {
    SliderValues v;
    for (std::size_t i = 0; i < volume_slider_count; ++i) v.volumes[i] = f.volumes[i];
    v.fov = *f.fov;
    v.chat_opacity = *f.chat_opacity;
    v.fov_effects = *f.fov_effects;
    v.mouse_sensitivity = *f.mouse_sensitivity;
    v.render_distance = *f.render_distance;
    v.max_fps = *f.max_fps;
    return v;
}

// Writes the whole set back and tells whether any field differed. A field holding NaN counts as
// changed, since it equals nothing, itself included.
bool write_sliders(const SettingsFields& f, const SliderValues& v) {
    bool changed = false;
    auto put = [&](auto& field, auto value) {
        if (!(field == value)) changed = true;
        field = value;
    };
    for (std::size_t i = 0; i < volume_slider_count; ++i) put(f.volumes[i], v.volumes[i]);
    put(*f.fov, v.fov);
    put(*f.chat_opacity, v.chat_opacity);
    put(*f.fov_effects, v.fov_effects);
    put(*f.mouse_sensitivity, v.mouse_sensitivity);
    put(*f.render_distance, v.render_distance);
    put(*f.max_fps, v.max_fps);
    return changed;
}

// Works on a copy, so when apply_slider reports no change the settings are not written at all.
bool apply_fraction(const SettingsFields& f, std::uint8_t kind, float fraction) {
    SliderValues v = read_sliders(f);
    if (!apply_slider(kind, v, fraction)) return false;
    return write_sliders(f, v);
}

float fraction_at(const SettingsItem& item, std::int32_t x) {
    // The handle is 8 wide, so its left edge travels width - 8, and the 4 taken off below centres
    // it on the cursor. On a 150-wide slider, 75 in from the left gives 71 / 142 = 0.5. Very
    // narrow items divide by 1 to avoid zero or a negative divisor.
    const float divisor = item.width < 10 ? 1.0f : static_cast<float>(item.width - 8);
    const float f = (static_cast<float>(x) - static_cast<float>(item.x) - 4) / divisor;
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

bool* switch_field(const SettingsFields& f, std::uint8_t kind) {
    switch (kind) {
        case switch_fullscreen:
            return f.fullscreen;
        case switch_vsync:
            return f.vsync;
        case switch_view_bobbing:
            return f.view_bobbing;
        case switch_invert_mouse:
            return f.invert_mouse;
        // The GUI scale ends up here too, being a number and not an on/off field; callers test for
        // null.
        default:
            return nullptr;
    }
}

std::uint32_t window_w(const MenuState& s) {
    // Until the metrics are known, a window of 854 by 480 is assumed.
    return s.metrics_known ? s.metrics.window_width : 854;
}
std::uint32_t window_h(const MenuState& s) {
    return s.metrics_known ? s.metrics.window_height : 480;
}

// Goes one level up: the key bindings return to Controls, every other page to Main. Callers handle
// Main themselves, as leaving it closes the screen.
void leave_page(SettingsScreenState& st) {
    const SettingsPage from = st.page;
    reset_settings_page(st);
    st.page = from == SettingsPage::KeyBindings ? SettingsPage::Controls : SettingsPage::Main;
}

}  // namespace

// Drops everything tied to the current page's item list, a pending key capture included. The page
// itself is left to the caller. The other drag members may keep old values because they are read
// only while a drag is active, and starting one sets them.
void reset_settings_page(SettingsScreenState& st) {
    st.selected.reset();
    st.hovered.reset();
    st.drag = drag_idle;
    st.scroll = 0;
    st.capture = no_capture;
}

// Returns the controls in GUI coordinates. Rows scrolled out of view are included, so an index
// stays the same at any scroll offset and selection can move to items that are not visible yet.
std::vector<SettingsItem> settings_page_items(float scroll, SettingsPage page, std::int32_t w,
                                              std::int32_t h) {
    std::vector<SettingsItem> items;
    const std::int32_t cx = w / 2;
    if (page == SettingsPage::Main) {
        items.push_back({cx - 154, 29, 150, 20, ItemType::Slider, slider_fov, false});
        items.push_back({cx + 4, 29, 150, 20, ItemType::Slider, slider_chat_opacity, false});
        // Low windows pull the buttons up. With y0 = h - 81 the second button row ends at h - 37,
        // which leaves 10 free above Done at h - 27.
        const std::int32_t y0 = std::min(h - 81, 91);
        items.push_back({cx - 154, y0, 150, 20, ItemType::PageButton, 1, false});
        items.push_back({cx + 4, y0, 150, 20, ItemType::PageButton, 2, false});
        items.push_back({cx - 154, y0 + 24, 150, 20, ItemType::PageButton, 4, false});
    } else {
        // The first row starts at 35, just under the top edge of the list at 33. The whole part of
        // the scroll offset moves all rows up.
        std::int32_t y = 35 - platform::saturating_cast<std::int32_t>(std::trunc(scroll));
        for (const Row& r : rows_of(page)) {
            switch (r.kind) {
                case RowKind::Header:
                    // A header makes no item, yet its height is still added to y after the switch.
                    break;
                case RowKind::Pair:
                    items.push_back({cx - 155, y + 2, 150, 20, r.left.type, r.left.kind, true});
                    if (r.right)
                        items.push_back(
                            {cx + 5, y + 2, 150, 20, r.right->type, r.right->kind, true});
                    break;
                case RowKind::Single:
                    items.push_back({cx - 155, y + 2, 310, 20, r.left.type, r.left.kind, true});
                    break;
                case RowKind::Binding:
                    items.push_back({cx + 38, y, 75, 20, ItemType::BindingKey, r.binding, true});
                    items.push_back({cx + 118, y, 50, 20, ItemType::BindingReset, r.binding, true});
                    break;
            }
            y += row_height(r);
        }
    }
    // The footer comes last and does not scroll, so Done is the final item on each page.
    if (page == SettingsPage::KeyBindings) {
        items.push_back({cx - 154, h - 27, 150, 20, ItemType::ResetAll, 0, false});
        items.push_back({cx + 4, h - 27, 150, 20, ItemType::Done, 0, false});
    } else {
        items.push_back({cx - 100, h - 27, 200, 20, ItemType::Done, 0, false});
    }
    return items;
}

std::optional<std::uint64_t> settings_hit_item(float scroll, SettingsPage page, std::int32_t w,
                                               std::int32_t h, std::int32_t x, std::int32_t y) {
    const std::vector<SettingsItem> items = settings_page_items(scroll, page, w, h);
    // The list shows y from 33 to h - 34, which is the h - 66 lines that settings_list counts as
    // visible.
    const bool list = page != SettingsPage::Main && x >= 0 && x < w && y > 32 && y < h - 33;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SettingsItem& it = items[i];
        // Rows outside that band still have rectangles, which may lie under the footer or title;
        // without this test they could be hit there.
        if (it.scrolls && !list) continue;
        if (x >= it.x && x < it.x + it.width && y >= it.y && y < it.y + it.height) return i;
    }
    return std::nullopt;
}

SettingsList settings_list(SettingsPage page, std::int32_t h) {
    SettingsList l;
    l.visible = h < 67 ? 0 : h - 66;
    for (const Row& r : rows_of(page)) l.content += row_height(r);
    // The extra 4 leaves a small gap below the last row. The key bindings have 24 rows of 20, so
    // at h = 240 the range is 480 - 174 + 4 = 310.
    l.max_scroll = std::max(l.content - l.visible + 4, 0);
    // Main has no rows, but in a very low window the extra 4 alone would give it a scroll range.
    if (page == SettingsPage::Main) l.max_scroll = 0;
    return l;
}

std::optional<Scrollbar> settings_scrollbar(float scroll, SettingsPage page, std::int32_t w,
                                            std::int32_t h) {
    const SettingsList l = settings_list(page, h);
    if (page == SettingsPage::Main || l.visible < 1 || l.max_scroll < 1) return std::nullopt;
    Scrollbar b;
    // Placed clear of the rows, which reach cx + 168 on the key bindings page and cx + 155 on the
    // others.
    b.x = w / 2 + (page == SettingsPage::KeyBindings ? 178 : 163);
    b.height = l.visible;
    // Upper limit for the thumb, leaving at least 8 of travel once 40 or more lines are visible.
    const std::int32_t u = l.visible < 41 ? 32 : l.visible - 8;
    const std::int64_t v = l.visible;
    // The thumb's share of the track matches the visible share of the content, but is never under
    // 32. With 174 visible and 480 of content it is 174 * 174 / 484 = 62.
    b.thumb_height = std::max<std::int32_t>(32, static_cast<std::int32_t>(std::min<std::int64_t>(
                                                    v * v / std::max(l.content + 4, 1), u)));
    // This drops below zero when fewer than 32 lines are visible, so code that divides by it uses
    // at least 1.
    b.free_track = l.visible - b.thumb_height;
    // Widened to 64 bits so that the product below cannot overflow. With 112 of free track and a
    // range of 310, scroll 155 puts the thumb at 33 + 56 = 89.
    const std::int64_t s = platform::saturating_cast<std::int32_t>(std::trunc(scroll));
    b.thumb_top = 33 + static_cast<std::int32_t>(std::int64_t{b.free_track} * s / l.max_scroll);
    return b;
}

std::string_view settings_page_title(SettingsPage page) {
    return texts::settings_titles[std::min<std::size_t>(static_cast<std::size_t>(page), 4)];
}

bool settings_item_enabled(ItemType type, std::uint8_t kind, const SettingsFields& f) {
    // Without valid fields there is nothing to compare, so items look enabled;
    // settings_activate_item still refuses them.
    if (!f.valid()) return true;
    // The reset buttons work only while there is something to reset: any binding for ResetAll, the
    // button's own binding for BindingReset.
    if (type == ItemType::ResetAll) {
        for (std::size_t i = 0; i < binding_count; ++i)
            if (f.keys[i] != f.default_keys[i]) return true;
        return false;
    }
    if (type == ItemType::BindingReset)
        return kind < binding_count && f.keys[kind] != f.default_keys[kind];
    return true;
}

std::string settings_item_label(const SettingsItem& item, const SettingsFields& f) {
    switch (item.type) {
        case ItemType::Done:
            return std::string(texts::done);
        case ItemType::PageButton:
            return std::string(texts::page_buttons[std::min<std::size_t>(item.kind, 5)]);
        case ItemType::Slider:
            return f.valid() ? slider_label(item.kind, read_sliders(f)) : std::string();
        case ItemType::Switch: {
            if (!f.valid()) return {};
            // Null for the GUI scale, which then passes false; switch_label ignores it there and
            // uses the number.
            const bool* b = switch_field(f, item.kind);
            return switch_label(item.kind, b != nullptr && *b, *f.gui_scale);
        }
        case ItemType::BindingKey:
            return f.valid() && item.kind < binding_count ? key_display_name(f.keys[item.kind])
                                                          : std::string();
        case ItemType::BindingReset:
            return std::string(texts::reset_binding);
        case ItemType::ResetAll:
            return std::string(texts::reset_all_bindings);
    }
    return {};
}

std::uint32_t settings_activate_item(SettingsScreenState& st, ItemType type, std::uint8_t kind,
                                     std::uint32_t window_width, std::uint32_t window_height,
                                     const SettingsFields& f, bool shift) {
    // With invalid fields nothing reacts, Done included. Escape does not come through here and
    // still leaves the page.
    if (!f.valid() || !settings_item_enabled(type, kind, f)) return 0;
    switch (type) {
        case ItemType::Done:
            // Leaving the screen is only reported as a flag; after_settings_action carries it out.
            if (st.page == SettingsPage::Main) return settings_leave | settings_click_sound;
            leave_page(st);
            return settings_click_sound;
        case ItemType::PageButton:
            // Cleared before the new page is set, so the old selection cannot point at one of its
            // items.
            reset_settings_page(st);
            st.page = static_cast<SettingsPage>(std::min<std::uint8_t>(kind, 4));
            return settings_click_sound;
        case ItemType::BindingKey:
            // From now on capture_binding_key takes the next key name for this binding.
            st.capture = kind;
            return settings_click_sound;
        case ItemType::Switch:
            if (kind == switch_gui_scale) {
                // The automatic scale for this window is the highest one on offer, so it is worked
                // out at each press. The result fits the byte because next_gui_scale_setting stops
                // at 255.
                const std::uint32_t n = automatic_gui_scale(window_width, window_height);
                *f.gui_scale =
                    static_cast<std::uint8_t>(next_gui_scale_setting(*f.gui_scale, n, shift));
            } else if (bool* b = switch_field(f, kind)) {
                *b = !*b;
            }
            return settings_click_sound | settings_changed;
        case ItemType::BindingReset:
            if (kind < binding_count) f.keys[kind] = std::string(f.default_keys[kind]);
            return settings_click_sound | settings_changed;
        case ItemType::ResetAll:
            for (std::size_t i = 0; i < binding_count; ++i)
                f.keys[i] = std::string(f.default_keys[i]);
            // The layout number goes back together with the keys; a single BindingReset leaves it
            // alone.
            if (f.binding_layout != nullptr) *f.binding_layout = f.default_layout;
            return settings_click_sound | settings_changed;
        // Sliders end here: they are moved by dragging or by the Left and Right keys.
        default:
            return 0;
    }
}

// Moves the selection by one item and scrolls just far enough to show it. Tab wraps around the
// ends, while the arrow keys stop there.
void settings_move_selection(SettingsScreenState& st, std::int32_t w, std::int32_t h, int direction,
                             bool wrap) {
    const std::vector<SettingsItem> items = settings_page_items(st.scroll, st.page, w, h);
    const std::uint64_t n = items.size();
    if (n == 0) return;
    std::uint64_t next = 0;
    if (st.selected) {
        // Brings an index beyond the end of the list back to the last item before stepping.
        const std::uint64_t i = std::min(*st.selected, n - 1);
        if (direction < 0)
            next = i == 0 ? (wrap ? n - 1 : 0) : i - 1;
        else
            next = i >= n - 1 ? (wrap ? 0 : n - 1) : i + 1;
    } else {
        // With nothing selected, moving back starts at the last item and moving forward at the
        // first.
        next = direction < 0 ? n - 1 : 0;
    }
    st.selected = next;
    const SettingsItem& it = items[next];
    if (st.page == SettingsPage::Main || !it.scrolls) return;
    const SettingsList l = settings_list(st.page, h);
    const auto m = static_cast<float>(l.max_scroll);
    // An item above the list is brought down to y = 35. One below it is brought up until it ends 2
    // above the lower edge: with 174 visible, a bottom at 220 adds 15 to the scroll and lands at
    // 205.
    if (it.y < 35)
        st.scroll = std::min(std::max(st.scroll - static_cast<float>(35 - it.y), 0.0f), m);
    else if (it.y + it.height + 2 > l.visible + 33)
        st.scroll = std::max(
            std::min(st.scroll + static_cast<float>(it.y + it.height - l.visible - 31), m), 0.0f);
}

// Moves the selected slider by one step and returns whether a setting changed, so pushing against
// either end gives false and queues nothing.
bool settings_step_slider(SettingsScreenState& st, std::int32_t w, std::int32_t h,
                          const SettingsFields& f, int direction) {
    if (!st.selected || !f.valid()) return false;
    const std::vector<SettingsItem> items = settings_page_items(st.scroll, st.page, w, h);
    if (*st.selected >= items.size() || items[*st.selected].type != ItemType::Slider) return false;
    const SettingsItem& it = items[*st.selected];
    SliderValues v = read_sliders(f);
    switch (it.kind) {
        // Whole-number settings step by value, not by position, so that no number is skipped or
        // repeated.
        case slider_fov:
            v.fov = static_cast<float>(std::clamp(
                platform::saturating_cast<std::int32_t>(std::round(v.fov)) + direction, 30, 110));
            break;
        case slider_render_distance:
            // The sum is an int, so one below 0 stays negative for the clamp and does not wrap
            // round in the byte.
            v.render_distance =
                static_cast<std::uint8_t>(std::clamp(v.render_distance + direction, 2, 32));
            break;
        case slider_max_fps: {
            // Unlimited counts as step 26, one past 250. Right from 250 therefore gives 0, and
            // Left from unlimited gives 250.
            std::int32_t k = v.max_fps == 0 ? 26
                                            : std::clamp(platform::saturating_cast<std::int32_t>(
                                                             std::round(v.max_fps / 10.0)),
                                                         1, 25);
            k += direction;
            v.max_fps = k <= 0 ? 10 : k >= 26 ? 0 : static_cast<std::uint32_t>(k) * 10;
            break;
        }
        default: {
            // Other sliders move by one unit of handle travel, 1 / 142 of the range on a 150-wide
            // item. The step is taken in position space, so FOV effects keep their squared curve.
            const float divisor = it.width < 10 ? 1.0f : static_cast<float>(it.width - 8);
            const float fraction = std::clamp(
                slider_fraction(it.kind, v) + static_cast<float>(direction) / divisor, 0.0f, 1.0f);
            apply_slider(it.kind, v, fraction);
        }
    }
    return write_sliders(f, v);
}

// ---- with the menu state -----------------------------------------------------

void after_settings_action(MenuState& s, std::uint32_t flags) {
    // Every handler's follow-up. Flags may be 0, and the menu layer is still marked for redraw
    // because hover, selection or scroll may have moved.
    if ((flags & settings_changed) != 0) {
        // A slider drag reports a change at almost every cursor move, so another ApplySettings is
        // skipped while one is already last in the queue. Only the last entry is looked at, which
        // keeps the order with other actions.
        if (s.pending_actions.empty() ||
            !std::holds_alternative<menu_action::ApplySettings>(s.pending_actions.back()))
            queue_menu_action(s, menu_action::ApplySettings{});
        if (s.settings.valid()) s.gui_scale_setting = *s.settings.gui_scale;
        if (s.metrics_known) {
            // Worked out again after any change, since the GUI scale may be the one that changed.
            // The window metrics are set anew only if the result differs; otherwise redrawing is
            // enough.
            const GuiMetrics m =
                gui_scale_for(s.metrics.window_width, s.metrics.window_height, s.gui_scale_setting);
            const GuiMetrics& old = s.metrics.gui;
            if (m.scale == old.scale && m.width == old.width && m.height == old.height)
                mark_all_dirty(s);
            else
                set_window_metrics(s, {s.metrics.window_width, s.metrics.window_height, m});
        } else {
            mark_all_dirty(s);
        }
    }
    // Stops at the maximum and does not wrap back to 0.
    if ((flags & settings_click_sound) != 0 && s.click_count != UINT32_MAX) ++s.click_count;
    if ((flags & 0xFF0000u) != 0) open_pause_menu(s);
    mark_dirty(s, MenuLayer::Menu);
}

// Offers a key name to the binding that is waiting for one. True means the key was used up, even
// if it changed nothing; false means no capture was active.
bool capture_binding_key(MenuState& s, std::string_view name) {
    SettingsScreenState& st = s.settings_screen;
    if (s.mode != MenuMode::Settings || st.capture == no_capture) return false;
    // Escape cancels and the binding keeps its old key, so it cannot be bound this way.
    if (name == "Escape") {
        st.capture = no_capture;
        after_settings_action(s, 0);
        return true;
    }
    // An empty or reserved name is swallowed, but the capture stays on and waits for another key.
    if (name.empty() || is_reserved_binding_key(name)) {
        after_settings_action(s, 0);
        return true;
    }
    const std::uint8_t index = st.capture;
    st.capture = no_capture;
    bool changed = false;
    if (s.settings.valid() && index < binding_count) {
        // Compared before the write, so pressing the key already bound does not queue an apply.
        changed = s.settings.keys[index] != name;
        s.settings.keys[index] = std::string(name);
    }
    after_settings_action(s, changed ? settings_changed : 0);
    return true;
}

// Layout and selection use GUI units from the menu metrics, while activation gets the window size
// in pixels, which the automatic GUI scale is based on.
void settings_key_input(MenuState& s, GuiKey key, bool repeat) {
    SettingsScreenState& st = s.settings_screen;
    const GuiMetrics m = menu_gui_metrics(s);
    std::uint32_t flags = 0;
    switch (key) {
        case GuiKey::Escape:
            // Held keys are ignored here, otherwise one long press would close several pages in a
            // row.
            if (repeat) return;
            if (st.page == SettingsPage::Main) {
                flags = settings_leave;
            } else {
                leave_page(st);
            }
            break;
        case GuiKey::Enter: {
            // Holding Enter must not flip a switch over and over.
            if (repeat) return;
            const std::vector<SettingsItem> items =
                settings_page_items(st.scroll, st.page, m.width, m.height);
            if (st.selected && *st.selected < items.size()) {
                const SettingsItem& it = items[*st.selected];
                flags = settings_activate_item(st, it.type, it.kind, window_w(s), window_h(s),
                                               s.settings, s.shift_held);
            }
            break;
        }
        case GuiKey::Tab:
            settings_move_selection(st, m.width, m.height, s.shift_held ? -1 : 1, true);
            break;
        case GuiKey::Up:
            settings_move_selection(st, m.width, m.height, -1, false);
            break;
        case GuiKey::Down:
            settings_move_selection(st, m.width, m.height, 1, false);
            break;
        case GuiKey::Left:
        case GuiKey::Right:
            flags = settings_step_slider(st, m.width, m.height, s.settings,
                                         key == GuiKey::Left ? -1 : 1)
                        ? settings_changed
                        : 0;
            break;
        default:
            // Other keys change nothing, so not even a redraw is requested.
            return;
    }
    after_settings_action(s, flags);
}

void settings_click(MenuState& s, bool pressed) {
    SettingsScreenState& st = s.settings_screen;
    if (!pressed) {
        // Sliders sound on release, not on press; buttons sound when activated.
        const bool slider_drag = st.drag == drag_slider;
        st.drag = drag_idle;
        after_settings_action(s, slider_drag ? settings_click_sound : 0);
        return;
    }
    const std::optional<GuiPoint> cursor = menu_cursor(s);
    if (!cursor) {
        after_settings_action(s, 0);
        return;
    }
    const GuiMetrics m = menu_gui_metrics(s);
    std::uint32_t flags = 0;
    // The scrollbar is tested before the items and takes the press if the cursor is on it.
    const std::optional<Scrollbar> bar = settings_scrollbar(st.scroll, st.page, m.width, m.height);
    if (bar && cursor->x >= bar->x && cursor->x < bar->x + 6 && cursor->y >= 33 &&
        cursor->y < 33 + bar->height) {
        // A press on the track beside the thumb centres the thumb on the cursor. With a 62-high
        // thumb, 112 of free track and a range of 310, y = 120 gives (120 - 31 - 33) / 112 * 310 =
        // 155. The drag then carries on from there.
        if (cursor->y < bar->thumb_top || cursor->y >= bar->thumb_top + bar->thumb_height) {
            const auto max_scroll = static_cast<float>(settings_list(st.page, m.height).max_scroll);
            const float v =
                (static_cast<float>(cursor->y) - static_cast<float>(bar->thumb_height / 2) - 33) /
                static_cast<float>(std::max(bar->free_track, 1)) * max_scroll;
            st.scroll = std::clamp(v, 0.0f, max_scroll);
        }
        st.drag = drag_scrollbar;
        st.drag_y = cursor->y;
    } else {
        st.hovered = settings_hit_item(st.scroll, st.page, m.width, m.height, cursor->x, cursor->y);
        if (st.hovered) {
            st.selected = st.hovered;
            // Copied, not referenced: the vector is a temporary and is gone after this statement.
            const SettingsItem it =
                settings_page_items(st.scroll, st.page, m.width, m.height)[*st.hovered];
            if (it.type == ItemType::Slider) {
                st.drag = drag_slider;
                // The raw position is kept besides the setting, so the handle can follow the
                // cursor smoothly while the value moves in whole steps.
                st.drag_fraction = fraction_at(it, cursor->x);
                st.dragged_item = *st.hovered;
                if (s.settings.valid() && apply_fraction(s.settings, it.kind, st.drag_fraction))
                    flags = settings_changed;
            } else {
                flags = settings_activate_item(st, it.type, it.kind, window_w(s), window_h(s),
                                               s.settings, s.shift_held);
            }
        }
    }
    after_settings_action(s, flags);
}

// Continues a drag and refreshes the hovered item. A drag depends on st.drag alone, so it goes on
// when the cursor leaves the slider or the scrollbar.
void settings_hit_test(MenuState& s) {
    const std::optional<GuiPoint> cursor = menu_cursor(s);
    if (!cursor) return;
    SettingsScreenState& st = s.settings_screen;
    const GuiMetrics m = menu_gui_metrics(s);
    std::uint32_t flags = 0;
    if (st.drag == drag_slider) {
        const std::vector<SettingsItem> items =
            settings_page_items(st.scroll, st.page, m.width, m.height);
        // The index was stored at the press, so it is checked against the list as it is now.
        if (st.dragged_item < items.size() && items[st.dragged_item].type == ItemType::Slider) {
            const SettingsItem& it = items[st.dragged_item];
            st.drag_fraction = fraction_at(it, cursor->x);
            if (s.settings.valid() && apply_fraction(s.settings, it.kind, st.drag_fraction))
                flags = settings_changed;
        }
    } else if (st.drag == drag_scrollbar) {
        const SettingsList l = settings_list(st.page, m.height);
        if (const std::optional<Scrollbar> bar =
                settings_scrollbar(st.scroll, st.page, m.width, m.height);
            bar && l.visible >= 1 && l.max_scroll >= 1) {
            // Movement since the last call, as drag_y is renewed below each time.
            auto d = static_cast<float>(cursor->y - st.drag_y);
            const std::int32_t track = std::max(bar->free_track, 1);
            // A range longer than the track is scaled so the thumb keeps up with the cursor: with
            // 310 over 112, moving 10 scrolls about 27.7. Shorter ranges scroll one for one.
            if (l.max_scroll > track)
                d = d * static_cast<float>(l.max_scroll) / static_cast<float>(track);
            st.scroll = std::min(std::max(st.scroll + d, 0.0f), static_cast<float>(l.max_scroll));
            st.drag_y = cursor->y;
        }
    }
    // Looked up after the drag, because scrolling may have put another item under the cursor.
    st.hovered = settings_hit_item(st.scroll, st.page, m.width, m.height, cursor->x, cursor->y);
    after_settings_action(s, flags);
}

// Positive steps scroll towards the top. Main has a range of 0 and therefore stays in place.
void settings_scroll(MenuState& s, float steps) {
    SettingsScreenState& st = s.settings_screen;
    const GuiMetrics m = menu_gui_metrics(s);
    const auto max_scroll = static_cast<float>(settings_list(st.page, m.height).max_scroll);
    // About half a row per step: 10 of 20 on the key bindings page, 12 of 25 elsewhere.
    const float per = st.page == SettingsPage::KeyBindings ? 10.0f : 12.0f;
    st.scroll = std::clamp(st.scroll - steps * per, 0.0f, max_scroll);
    // Without a cursor, a point outside the list area stands in for it.
    const GuiPoint at = menu_cursor(s).value_or(GuiPoint{-1, -1});
    st.hovered = settings_hit_item(st.scroll, st.page, m.width, m.height, at.x, at.y);
    mark_dirty(s, MenuLayer::Menu);
}

// Draws one group of items per call: the scrolling rows when list_pass is true, the fixed controls
// when it is false. A full page therefore takes both passes. The result tells whether any label in
// the pass was reported as gliding.
bool draw_settings_screen(const MenuState& s, gui::MenuTextBatch& batch, const gui::MenuFont& font,
                          const SettingsSprites& sprites, bool list_pass, double now) {
    const SettingsScreenState& st = s.settings_screen;
    const GuiMetrics m = menu_gui_metrics(s);
    const std::vector<SettingsItem> items =
        settings_page_items(st.scroll, st.page, m.width, m.height);
    bool scrolling = false;
    auto blit = [&](const fonts::GuiAtlasSprite* sprite, std::int32_t x, std::int32_t y,
                    std::int32_t w, std::int32_t h) {
        // A sprite that is null is skipped, and the label is still drawn.
        if (sprite != nullptr) fonts::gui_blit_sprite(batch, *sprite, x, y, w, h, 0xFFFFFFFFu);
    };
    // Centred on the button, or gliding inside its edges when wider.
    auto label = [&](const SettingsItem& it, std::string_view text, std::uint32_t colour) {
        const gui::LabelPiece piece{text, colour, false};
        if (gui::draw_menu_option_rows(batch, font, now, {it.x, it.y, it.width, it.height},
                                       {&piece, 1}))
            scrolling = true;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SettingsItem& it = items[i];
        if (it.scrolls != list_pass) continue;
        // An empty optional equals no index, so without selection or hover nothing is lit.
        const bool lit = st.selected == i || st.hovered == i;
        if (it.type == ItemType::Slider) {
            blit(sprites.slider, it.x, it.y, it.width, it.height);
            // The dragged slider shows the cursor's position; on release the handle settles on the
            // stored value.
            const float f =
                st.drag == drag_slider && st.dragged_item == i
                    ? st.drag_fraction
                    : (s.settings.valid() ? slider_fraction(it.kind, read_sliders(s.settings))
                                          : 0.0f);
            // The reverse of fraction_at: on a 150-wide slider 0.5 puts the handle 71 in, so its
            // middle is at 75.
            const std::int32_t hx = it.x + platform::saturating_cast<std::int32_t>(
                                               std::trunc(static_cast<float>(it.width - 8) * f));
            blit(lit ? sprites.slider_handle_highlighted : sprites.slider_handle, hx, it.y, 8,
                 it.height);
            label(it, settings_item_label(it, s.settings), 0xFFFFFFFFu);
        } else if (it.type == ItemType::BindingKey) {
            blit(lit ? sprites.button_highlighted : sprites.button, it.x, it.y, it.width,
                 it.height);
            const std::string name = settings_item_label(it, s.settings);
            // no_capture is 255 and matches no binding index. The capture mark is tested first and
            // so wins over the clash mark.
            if (st.capture == it.kind)
                label(it, "> " + name + " <", 0xFFFFFF55u);
            else if (s.settings.valid() &&
                     binding_key_conflicts(s.settings.keys.first(binding_count), it.kind))
                label(it, "[ " + name + " ]", 0xFFFFFF55u);
            else
                label(it, name, 0xFFFFFFFFu);
        } else {
            // A disabled button shows neither selection nor hover.
            const bool enabled = settings_item_enabled(it.type, it.kind, s.settings);
            blit(enabled ? (lit ? sprites.button_highlighted : sprites.button)
                         : sprites.button_disabled,
                 it.x, it.y, it.width, it.height);
            label(it, settings_item_label(it, s.settings), enabled ? 0xFFFFFFFFu : 0xFFA0A0A0u);
        }
    }
    return scrolling;
}

}  // namespace client::menus
