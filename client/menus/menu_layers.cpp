/*
 * Keeps the quads of five GUI layers (crosshair, status, chat, menu and debug) up to date and
 * reports which ones changed. draw_menu_screen runs once per frame: it first settles the window
 * metrics and item icons, then rebuilds, keeps or empties each layer. MenuState holds the layers
 * with their valid and dirty flags, while MenuLayerCache remembers what the last drawing depended
 * on, such as the blink phase, the chat deadline and the debug lines. The page helpers append to
 * the batch of the menu layer and read the metrics from the state, so those must be set first.
 */
#include "client/menus/menu_layers.hpp"

#include "client/fonts/item_names.hpp"
#include "client/gui/menu_labels.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "client/menus/key_names.hpp"
#include "client/menus/texts.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::menus {

namespace {

// The enum value serves both as the bit position here and as the index in layer_of, so the
// enumerators must stay in step with the layers array.
constexpr LayerBits bit(MenuLayer layer) {
    return static_cast<LayerBits>(1u << static_cast<unsigned>(layer));
}

GuiLayer& layer_of(MenuState& s, MenuLayer layer) {
    return s.layers[static_cast<std::size_t>(layer)];
}

// Returns true only when a drawn layer becomes empty, so a layer that stays hidden is reported as
// changed once and not on every frame.
bool clear_layer(GuiLayer& layer) {
    if (!layer.valid) return false;
    layer.quads.clear();
    layer.valid = false;
    return true;
}

// Must come before any drawing into the layer, because batches append to quads and old ones would
// otherwise remain.
void begin(GuiLayer& layer) {
    layer.quads.clear();
    layer.valid = true;
    layer.dirty = false;
}

// A start time later than the end counts as zero, so callers never see a negative duration.
std::int64_t millis(MenuClock::time_point from, MenuClock::time_point to) {
    if (to <= from) return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// Length in UTF-16 units: a character above 0xFFFF takes a surrogate pair and counts as two, so
// one emoji outside the basic plane uses up two units of the chat limit.
std::size_t utf16(std::span<const char32_t> chars) {
    std::size_t n = 0;
    for (char32_t c : chars) n += c > 0xFFFF ? 2 : 1;
    return n;
}

float advance(const gui::MenuFont& font, char32_t cp) {
    return gui::menu_glyph(font, cp).advance;
}

constexpr auto tile_w = static_cast<std::int32_t>(gui::menu_size::background_tile.width);
constexpr auto tile_h = static_cast<std::int32_t>(gui::menu_size::background_tile.height);
constexpr auto separator_w = static_cast<std::int32_t>(gui::menu_size::separator_tile.width);
constexpr auto separator_h = static_cast<std::int32_t>(gui::menu_size::separator_tile.height);

// Draws the settings page from back to front. On pages other than Main the list is clipped to its
// own area and the scrollbar comes after it. draw_settings_screen runs once with true inside that
// clip and once with false outside it; on Main only the second call happens.
void draw_settings_page(const MenuState& s, MenuLayerCache& cache, gui::MenuTextBatch& batch,
                        const gui::MenuFont& font, const MenuSprites& sprites, double now) {
    const SettingsScreenState& st = s.settings_screen;
    const GuiMetrics m = menu_gui_metrics(s);
    const std::int32_t w = m.width, h = m.height;
    if (sprites.menu_background != nullptr)
        fonts::gui_blit_tiled(batch, *sprites.menu_background, 0, 0, w, h, tile_w, tile_h,
                              0xFFFFFFFFu);
    const std::string_view title = settings_page_title(st.page);
    gui::draw_menu_text(batch, font, title, w / 2 - gui::menu_str_width(font, title) / 2, 12,
                        0xFFFFFFFFu, true);
    if (st.page != SettingsPage::Main) {
        // Truncating to whole GUI pixels keeps the background, headers and labels moving together,
        // since all of them use this one offset.
        const std::int32_t offset = platform::saturating_cast<std::int32_t>(std::trunc(st.scroll));
        const gui::ScissorRect list{0, 33, static_cast<float>(w), static_cast<float>(h - 33)};
        const std::optional<gui::ScissorRect> outer = batch.scissor;
        batch.scissor = list;
        // Only the remainder of the offset shifts the tiles, so the pattern appears to scroll
        // endlessly. The start moves up by less than one tile, and the extra tile of height covers
        // the strip this would uncover at the bottom.
        if (sprites.list_background != nullptr)
            fonts::gui_blit_tiled(batch, *sprites.list_background, 0, 33 - offset % tile_h, w,
                                  h - 33 + tile_h, tile_w, tile_h, 0xFFFFFFFFu);
        // The separators lie on the list's borders, so the clip is lifted while they are drawn and
        // set again for the rows.
        batch.scissor = outer;
        if (sprites.header_separator != nullptr)
            fonts::gui_blit_tiled(batch, *sprites.header_separator, 0, 31, w, separator_h,
                                  separator_w, separator_h, 0xFFFFFFFFu);
        if (sprites.footer_separator != nullptr)
            fonts::gui_blit_tiled(batch, *sprites.footer_separator, 0, h - 33, w, separator_h,
                                  separator_w, separator_h, 0xFFFFFFFFu);
        batch.scissor = list;
        if (st.page == SettingsPage::KeyBindings) {
            // Headers and binding labels, laid out as the page's rows are.
            std::int32_t y = 35 - offset;
            std::size_t header = 0;
            // Inclusive ranges of binding indices, one per header and in the order of
            // texts::binding_headers. Together they cover 0 to 18 without gaps; a new binding
            // needs its index in a range here as well as a label.
            const std::array<std::pair<std::uint8_t, std::uint8_t>, 5> groups{
                {{0, 6}, {7, 13}, {14, 15}, {16, 17}, {18, 18}}};
            for (const auto& [from, to] : groups) {
                const std::string_view text = texts::binding_headers[header++];
                gui::draw_menu_text(batch, font, text, w / 2 - gui::menu_str_width(font, text) / 2,
                                    y + 8, 0xFFFFFFFFu, true);
                // A header takes 20 pixels, as a row does. Unscrolled, the first header's row
                // starts at 35, its seven bindings run from 55, and the second header's row starts
                // at 195.
                y += 20;
                for (std::uint8_t b = from; b <= to; ++b) {
                    gui::draw_menu_text(batch, font, texts::binding_labels[b], w / 2 - 168, y + 6,
                                        0xFFFFFFFFu, true);
                    // The keys are read only from valid settings; a conflicting binding gets a bar
                    // 3 pixels wide beside its row.
                    if (s.settings.valid() &&
                        binding_key_conflicts(s.settings.keys.first(binding_count), b))
                        fonts::fill_menu_rect(batch, w / 2 + 32, y + 1, w / 2 + 35, y + 18,
                                              0xFFFFFF00u);
                    y += 20;
                }
            }
        }
        cache.settings_label_scrolls =
            draw_settings_screen(s, batch, font, sprites.settings, true, now);
        // The scrollbar and the second pass are drawn under the caller's clip again, not the
        // list's.
        batch.scissor = outer;
        if (const std::optional<Scrollbar> bar = settings_scrollbar(st.scroll, st.page, w, h)) {
            if (sprites.settings.scroller_background != nullptr)
                fonts::gui_blit_sprite(batch, *sprites.settings.scroller_background, bar->x, 33, 6,
                                       bar->height, 0xFFFFFFFFu);
            if (sprites.settings.scroller != nullptr)
                fonts::gui_blit_sprite(batch, *sprites.settings.scroller, bar->x, bar->thumb_top, 6,
                                       bar->thumb_height, 0xFFFFFFFFu);
        }
    }
    // This pass may only raise the flag. Assigning its result would lose a true from the list
    // pass, and the menu would stop redrawing while a label there still scrolls.
    if (draw_settings_screen(s, batch, font, sprites.settings, false, now))
        cache.settings_label_scrolls = true;
}

// The inventory window with the hovered item's name beside the pointer,
// shown only while nothing is carried.
void draw_inventory_page(const MenuState& s, gui::MenuTextBatch& batch, const gui::MenuFont& font,
                         const InventorySprites& sprites, const MenuFrame& frame) {
    const GuiMetrics m = menu_gui_metrics(s);
    // The view borrows the slots and the carried stack from the state, so it must not outlive this
    // call.
    InventoryView view;
    view.hovered = s.inventory_hovered;
    view.slots = s.slots;
    if (s.carried) view.carried = &*s.carried;
    if (const auto at = menu_cursor(s)) view.cursor = SlotPoint{at->x, at->y};
    // The hovered index is checked against the slots actually present before it is used, and
    // without the icon data no name can be looked up.
    if (!s.carried && s.inventory_hovered && *s.inventory_hovered < s.slots.size() &&
        frame.icons != nullptr) {
        const fonts::ItemSlotView& slot = s.slots[*s.inventory_hovered];
        if (slot.item_id && slot.count > 0)
            view.tooltip = fonts::item_display_name(*frame.icons, slot);
    }
    draw_inventory_screen(batch, font, m.width, m.height, sprites, view);
}

}  // namespace

// Draws the chat input: a backdrop, the part of the line that fits, and a blinking caret. The text
// is split at the cursor so that the caret's place follows from the width of the part before it.
void draw_chat_line(gui::MenuTextBatch& batch, const gui::MenuFont& font,
                    const ChatLineEditor& line, std::int32_t w, std::int32_t h, bool blink_on) {
    fonts::fill_menu_rect(batch, 2, h - 14, w - 2, h - 2, 0x80000000u);
    const std::size_t length = line.text.size();
    const std::size_t start = std::min<std::size_t>(line.first_visible, length);
    float room = static_cast<float>(w - 4);
    // Takes characters from first_visible until one no longer fits. One that fills the room
    // exactly is kept, and one that would stick out is dropped whole.
    std::size_t end = start;
    while (end < length) {
        room -= advance(font, line.text[end]);
        if (room < 0) break;
        ++end;
    }
    const std::span<const char32_t> run(line.text.data() + start, end - start);
    // The cursor is clamped into the visible run and made relative to it, so both halves of the
    // split stay within bounds.
    const std::size_t cursor = std::clamp<std::size_t>(line.cursor, start, end) - start;
    const auto before = run.first(cursor);
    float width = 0;
    for (char32_t c : before) width += advance(font, c);
    // Text starts at x = 4. With 10.5 pixels before the cursor, the width rounds up to 11 and the
    // caret is 16, so the remaining text starts at 15, directly behind the first part. With
    // nothing before the cursor, 5 puts the remaining text at 4; an empty run puts the underscore
    // there too.
    std::int32_t caret = before.empty() ? 5 : 4 + static_cast<std::int32_t>(std::ceil(width)) + 1;
    if (run.empty()) caret = 4;
    gui::draw_menu_text_range(batch, font, before, 4, h - 12, 0xFFE0E0E0u, true);
    const bool inside = line.cursor < length;
    gui::draw_menu_text_range(batch, font, run.subspan(cursor), inside ? caret - 1 : caret, h - 12,
                              0xFFE0E0E0u, true);
    if (!blink_on) return;
    // The caret is a thin bar inside the text or when the line has reached its limit, and an
    // underscore at the end of a line that still has room.
    if (inside || utf16(line.text) >= chat_line_limit)
        fonts::fill_menu_rect(batch, caret - 1, h - 13, caret, h - 2, 0xFFE0E0E0u);
    else
        gui::draw_menu_text(batch, font, "_", caret, h - 12, 0xFFE0E0E0u, true);
}

// Returns one bit for each layer whose quads were rebuilt or emptied in this call; a zero bit
// means the earlier quads still hold. A layer that is wanted is rebuilt only when it is invalid,
// dirty or one of its own triggers fires, and one that is not wanted is cleared.
LayerBits draw_menu_screen(MenuState& s, MenuLayerCache& cache, const gui::MenuFont& font,
                           const MenuSprites& sprites, std::array<float, 4> solid_uv,
                           const MenuFrame& frame) {
    // A window without area leaves layers, metrics and flags untouched, so drawing resumes from
    // the same state once it has a size.
    if (frame.window_width == 0 || frame.window_height == 0) return 0;
    LayerBits changed = 0;
    const std::uint32_t setting = s.settings.valid() ? *s.settings.gui_scale : s.gui_scale_setting;
    const GuiMetrics m = gui_scale_for(frame.window_width, frame.window_height, setting);
    // The window size is compared besides the GUI's, because both are stored together and the
    // batches work with the window's size.
    if (!s.metrics_known || m.scale != s.metrics.gui.scale || m.width != s.metrics.gui.width ||
        m.height != s.metrics.gui.height || frame.window_width != s.metrics.window_width ||
        frame.window_height != s.metrics.window_height)
        set_window_metrics(s, {frame.window_width, frame.window_height, m});

    // Icons follow the GUI scale; the slots resolve theirs again after a change.
    if (frame.icons != nullptr && frame.icon_area != nullptr) {
        // Icons are made for one scale, so a new scale means resolving them all again. Only the
        // status layer and the open inventory are marked, as these are the ones showing items.
        // This runs ahead of the layer blocks so that the marks take effect in the same frame.
        if (frame.icons->icon_scale != m.scale) {
            fonts::set_icon_scale(*frame.icons, *frame.icon_area, m.scale);
            s.inventory_icons_dirty = true;
            mark_dirty(s, MenuLayer::Status);
            if (s.mode == MenuMode::Inventory) mark_dirty(s, MenuLayer::Menu);
        }
        if (s.inventory_icons_dirty) {
            // Icons not ready while the frame's item time is spent are asked
            // for again next frame; the layers show each one once it is.
            bool waiting = false, changed_icons = false;
            const auto resolve = [&](fonts::ItemSlotView& slot) {
                const fonts::ItemIconResult icon =
                    fonts::gui_item_icon(*frame.icons, slot, *frame.icon_area);
                // The two flags serve different ends: waiting keeps the icons dirty for another
                // try next frame, while changed_icons redraws the layers. An icon that is still
                // waiting and looks the same as before therefore causes no redraw.
                waiting = waiting || icon.state == fonts::icon_waiting;
                changed_icons = changed_icons || icon != slot.icon;
                slot.icon = icon;
            };
            for (fonts::ItemSlotView& slot : s.slots)
                if (slot.item_id) resolve(slot);
            if (s.carried && s.carried->item_id) resolve(*s.carried);
            s.inventory_icons_dirty = waiting;
            if (changed_icons) {
                mark_dirty(s, MenuLayer::Status);
                if (s.mode == MenuMode::Inventory) mark_dirty(s, MenuLayer::Menu);
            }
        }
    }

    // The batch writes straight into the layer's own quads and starts without a clip, so a scissor
    // set in one layer cannot carry over to the next.
    auto batch_for = [&](GuiLayer& layer) {
        return gui::MenuTextBatch{static_cast<float>(frame.window_width),
                                  static_cast<float>(frame.window_height),
                                  &layer.quads,
                                  2.0f * static_cast<float>(m.scale),
                                  std::nullopt,
                                  solid_uv};
    };
    const std::uint64_t ticks = chat_tick(s, frame.now);
    const float opacity = s.settings.valid() ? *s.settings.chat_opacity : 1.0f;

    GuiLayer& crosshair = layer_of(s, MenuLayer::Crosshair);
    if (frame.crosshair_wanted && s.hud_visible && !cache.new_gui_active) {
        if (!crosshair.valid || crosshair.dirty) {
            begin(crosshair);
            gui::MenuTextBatch b = batch_for(crosshair);
            if (sprites.crosshair != nullptr)
                fonts::gui_blit_sprite(b, *sprites.crosshair, (m.width - 15) / 2,
                                       (m.height - 15) / 2, 15, 15, 0xFFFFFFFFu);
            changed |= bit(MenuLayer::Crosshair);
        }
    } else if (clear_layer(crosshair)) {
        changed |= bit(MenuLayer::Crosshair);
    }

    GuiLayer& status = layer_of(s, MenuLayer::Status);
    if (s.hud_visible && !cache.new_gui_active && sprites.legacy_hud != nullptr) {
        if (!status.valid || status.dirty) {
            begin(status);
            gui::MenuTextBatch b = batch_for(status);
            fonts::draw_legacy_hotbar(b, font, m.width, m.height, *sprites.legacy_hud, s.slots,
                                      s.status);
            changed |= bit(MenuLayer::Status);
        }
    } else if (clear_layer(status)) {
        changed |= bit(MenuLayer::Status);
    }

    GuiLayer& chat = layer_of(s, MenuLayer::Chat);
    if (s.hud_visible && s.mode != MenuMode::Chat && !cache.new_gui_active) {
        // Chat lines fade without any event marking the layer dirty, so each drawing stores the
        // tick at which the picture next has to change. Until that tick the old quads are kept.
        if (!chat.valid || chat.dirty || (cache.chat_deadline && ticks >= *cache.chat_deadline)) {
            begin(chat);
            gui::MenuTextBatch b = batch_for(chat);
            draw_chat_log(b, font, m.height, s.chat_log, ticks, false, opacity);
            cache.chat_deadline = chat_fade_deadline(s.chat_log, ticks);
            changed |= bit(MenuLayer::Chat);
        }
    } else if (clear_layer(chat)) {
        changed |= bit(MenuLayer::Chat);
    }

    GuiLayer& menu = layer_of(s, MenuLayer::Menu);
    // The caret is on for 300 ms and off for 300 ms, counted from when the chat was opened: at 250
    // ms it shows, at 400 ms it does not, and at 650 ms it is back. In other modes this is false.
    const bool blink_on =
        s.mode == MenuMode::Chat && (millis(s.chat_line.opened_at, frame.now) / 300) % 2 == 0;
    if (s.mode == MenuMode::Playing) {
        if (clear_layer(menu)) changed |= bit(MenuLayer::Menu);
    } else if (!menu.valid || menu.dirty || blink_on != cache.chat_blink_phase ||
               (s.mode == MenuMode::Settings && cache.settings_label_scrolls)) {
        begin(menu);
        // Cleared before drawing so that only a settings page that still has a scrolling label
        // sets it again. Left standing, it would force a rebuild on every frame in the settings.
        cache.settings_label_scrolls = false;
        gui::MenuTextBatch b = batch_for(menu);
        switch (s.mode) {
            case MenuMode::Pause:
                draw_pause_menu(s, b, font, sprites.pause);
                break;
            case MenuMode::Chat:
                // While the chat is open the log belongs to this layer, below the input line, and
                // the Chat layer has been emptied above, so the log is not drawn twice.
                if (!cache.new_gui_active)
                    draw_chat_log(b, font, m.height, s.chat_log, ticks, true, opacity);
                draw_chat_line(b, font, s.chat_line, m.width, m.height, blink_on);
                break;
            case MenuMode::Settings:
                draw_settings_page(
                    s, cache, b, font, sprites,
                    std::chrono::duration<double>(frame.now.time_since_epoch()).count());
                break;
            case MenuMode::Inventory:
                draw_inventory_page(s, b, font, sprites.inventory, frame);
                break;
            case MenuMode::Playing:
                break;
        }
        // Stores the phase just drawn, so the menu is rebuilt when the caret flips and not on
        // every frame.
        cache.chat_blink_phase = blink_on;
        changed |= bit(MenuLayer::Menu);
    }

    GuiLayer& debug = layer_of(s, MenuLayer::Debug);
    // Compares lengths as well as contents, so an added or removed line also counts as a change.
    const auto same = [](std::span<const std::string> a, const std::vector<std::string>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    // With the HUD hidden, the debug text still shows as long as some menu is open.
    if (s.debug_visible && (s.hud_visible || s.mode != MenuMode::Playing)) {
        if (!debug.valid || debug.dirty || !same(frame.debug_left, cache.debug_left) ||
            !same(frame.debug_right, cache.debug_right)) {
            // The lines are copied because the frame only lends them; the copies are what gets
            // drawn and what the next frame is compared with.
            cache.debug_left.assign(frame.debug_left.begin(), frame.debug_left.end());
            cache.debug_right.assign(frame.debug_right.begin(), frame.debug_right.end());
            begin(debug);
            gui::MenuTextBatch b = batch_for(debug);
            // The left column has to come first, since its widths are passed on to the call for
            // the right one.
            gui::draw_text_column(b, font, m.width, cache.debug_left, true,
                                  cache.debug_left_widths);
            gui::draw_text_column(b, font, m.width, cache.debug_right, false, cache.debug_widths,
                                  cache.debug_left_widths);
            changed |= bit(MenuLayer::Debug);
        }
    } else if (clear_layer(debug)) {
        changed |= bit(MenuLayer::Debug);
    }
    return changed;
}

}  // namespace client::menus
