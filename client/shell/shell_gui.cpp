/*
 * Routes keys, text, clicks, scrolling and cursor moves to the part of the GUI that owns them at
 * the moment: an open widget screen comes first, then the game GUI's chat, then the menus. What
 * they answer goes through the action queue inside the menu state, and a key or click hands at
 * most one action back to the caller. Server dialogs and the death screen both end in
 * open_widget_screen, which closes the menu beneath. The counter screen_changes ties input to
 * drawing: attach_widget_screen compares it with the value it saw last, so code that alters the
 * screen must raise it.
 */
#include "client/shell/shell_gui.hpp"

#include "client-net/proxy/hud_event.hpp"
#include "client-net/text/replace.hpp"
#include "client/gui/input.hpp"
#include "client/gui/styled_text.hpp"
#include "client/menus/screen_input.hpp"
#include "client/menus/settings_screen.hpp"
#include "client/menus/widget_draw.hpp"

#include <algorithm>
#include <cmath>

namespace client::shell {

namespace {

// Until the game GUI's fonts exist every character measures as a missing
// glyph and draws nothing.
class NoGlyphs final : public gui::GlyphSource {
public:
    gui::GlyphInfo glyph(std::string_view, char32_t) override { return missing(); }
    gui::GlyphInfo glyph_with_advance(std::string_view, std::int32_t, std::uint32_t) override {
        return missing();
    }
    gui::WhiteTexel white_texel() const override { return {}; }
    std::uint64_t glyphs_added() const override { return 0; }

private:
    // Sets the advance alone and leaves the rest of the glyph at its defaults, so text measured
    // before the fonts exist still takes up some width.
    static gui::GlyphInfo missing() {
        gui::GlyphInfo g;
        g.advance = 8;
        return g;
    }
};

// One stateless instance serves every ShellGui. It has static lifetime, so the pointer kept in
// no_fonts stays good when a GUI is moved.
NoGlyphs no_glyphs;

}  // namespace

// The edited copy is allocated at once, because sync_edited_settings dereferences it without a
// check.
ShellGui::ShellGui()
    : menu(menus::new_menu_state(nullptr, std::chrono::steady_clock::now())),
      edited(std::make_unique<Settings>(default_settings())) {
    // text_state() falls back on no_fonts while text is null, so the fallback needs a glyph source
    // from the start.
    no_fonts.fonts = &no_glyphs;
}

// Outside the settings pages the live values overwrite the edited copy; while the pages are open
// they do not, so edits under way survive. The fields are derived again on every call, in either
// case.
void sync_edited_settings(ShellGui& gui, const Settings& live) {
    if (gui.menu.mode != menus::MenuMode::Settings) *gui.edited = live;
    gui.menu.settings = menus::settings_fields(*gui.edited, default_binding_keys, 1);
}

namespace {

using namespace std::chrono_literals;
namespace ss = menus::screen_source;

std::optional<menus::MenuAction> take_action(ShellGui& gui) {
    return menus::take_menu_action(gui.menu);
}

// What a key or click on the screen answered: the screen replaced or
// closed, and its requests queued as menu actions.
void finish_screen_response(ShellGui& gui, const menus::ScreenResponse& response,
                            std::chrono::steady_clock::time_point now) {
    // Both counters rise for every response, Stay included, so the screen is stamped for redrawing
    // after each key or click it answers.
    ++gui.screen_changes;
    ++gui.changes;
    // Once the screen is left, its last press is forgotten; otherwise a quick first click on the
    // next screen could count as the second half of a double click.
    if (response.code != menus::ScreenCode::Stay) gui.last_press.reset();
    menus::apply_screen_response(gui.screen, response);
    menus::queue_screen_requests(gui.menu, response.requests, now);
}

// The pause list's dialog entry asked for its dialog.
void open_pending_screen(ShellGui& gui) {
    if (!gui.menu.pending_screen) return;
    // The dialog is taken out of the menu state before the screen opens, since opening it closes
    // the menu that asked.
    auto dialog = std::move(gui.menu.pending_screen);
    open_widget_screen(gui, menus::new_widget_screen(ss::Dialog{std::move(dialog), std::nullopt}));
}

// Gives each key the bit at its enum value: value 3 gives 8. The value must be below 32, as a
// wider shift is undefined, and releases of keys that are not tracked pass through here too.
std::uint32_t key_bit(GuiKey key) {
    return std::uint32_t{1} << static_cast<unsigned>(key);
}

// The game GUI's chat view moved by whole lines, never above its oldest
// page nor below the newest line.
void scroll_game_chat(gui::GameGuiInput& game, std::int32_t lines) {
    // Raised even when the limits below leave the offset where it was.
    game.bump_change();
    gui::ChatScroll& chat = game.chat_scroll();
    // The sum is made in 64 bits, so an offset near the 32-bit limit cannot overflow before it is
    // clamped.
    std::int64_t offset = std::int64_t{chat.offset} + lines;
    // A page is 20 lines. With a limit of 50, an offset of 25 moved by 20 gives 45 and is held at
    // 30. With a limit of 12 the bound is -8, which the next check turns into 0.
    offset = std::min<std::int64_t>(offset, std::int64_t{chat.limit} - 20);
    // Reaching the newest line clears second along with the offset, the same pair that
    // gui_key_input clears when the chat closes.
    if (offset <= 0) {
        offset = 0;
        chat.second = 0;
    }
    chat.offset = static_cast<std::int32_t>(offset);
}

// A press on the game GUI's open chat: the text under the pointer inserts
// its insertion text (with Shift) or runs its click event. False when no
// styled text is there.
bool click_game_chat(ShellGui& gui, std::chrono::steady_clock::time_point now) {
    // Each false return leaves the press unused, and gui_mouse_button then passes it on to
    // menu_click.
    const auto at = menus::menu_cursor(gui.menu);
    if (!at) return false;
    const gui::SpanStyle* style = gui.game->chat_style_at({at->x, at->y});
    if (style == nullptr) return false;
    const client_net::SpanStyle& span = style->span();
    // Shift decides the case alone: a span with a click event but no insertion text does nothing
    // here while Shift is held.
    if (gui.menu.shift_held) {
        if (!span.insertion) return false;
        menus::chat_line_insert(gui.menu.chat_line, *span.insertion);
        // The inserted text changes the chat line, which is drawn in the Menu layer, so that layer
        // has to be drawn again.
        menus::mark_dirty(gui.menu, menus::MenuLayer::Menu);
        return true;
    }
    if (!span.click) return false;
    // Changing a page means nothing in the chat.
    std::vector<menus::ScreenRequest> requests;
    // A dialog opens directly instead of becoming a request, so the request list stays empty. A
    // null dialog opens nothing, yet the press still counts as used.
    if (const auto* show = std::get_if<client_net::click::ShowDialog>(&*span.click)) {
        if (show->dialog)
            open_widget_screen(gui,
                               menus::new_widget_screen(ss::Dialog{show->dialog, std::nullopt}));
    } else {
        menus::append_click_requests(requests, *span.click);
    }
    menus::queue_screen_requests(gui.menu, requests, now);
    return true;
}

}  // namespace

double gui_seconds(const ShellGui& gui, std::chrono::steady_clock::time_point now) {
    // A time at or before the start gives 0, so stamps are never negative. A start at 10 s and a
    // time of 12.5 s give 2.5.
    if (now <= gui.menu.start_time) return 0;
    return std::chrono::duration<double>(now - gui.menu.start_time).count();
}

std::optional<menus::MenuAction> gui_key_input(ShellGui& gui, GuiKey key, bool pressed,
                                               std::chrono::steady_clock::time_point now) {
    ++gui.changes;
    // An open screen takes every key except F1 and F3, which go on to the menus below.
    if (gui.screen && key != GuiKey::F1 && key != GuiKey::F3) {
        // These three act once per press: their bit in screen_keys swallows repeated press events
        // until the release. Other keys reach the screen on each press event, so holding them
        // repeats.
        const bool once = key == GuiKey::Escape || key == GuiKey::Enter || key == GuiKey::Space;
        // A release only clears the held bit; the screen itself is not told of it.
        if (!pressed) {
            gui.screen_keys &= ~key_bit(key);
            return std::nullopt;
        }
        if (once) {
            if ((gui.screen_keys & key_bit(key)) != 0) return std::nullopt;
            gui.screen_keys |= key_bit(key);
        }
        const auto response =
            menus::screen_key_action(*gui.screen, gui.text_state(), key, gui.menu.shift_held,
                                     gui.control_held, gui_seconds(gui, now));
        finish_screen_response(gui, response, now);
        // At most one action is returned, whether this key queued it or it was waiting already.
        return take_action(gui);
    }
    // While playing, Tab only sets the hold state for the player list and does not reach the
    // menus. In the other modes it goes on as an ordinary key.
    if (key == GuiKey::Tab && gui.menu.mode == menus::MenuMode::Playing) {
        gui.tab_held = pressed;
        return std::nullopt;
    }
    // Read before the key is handled, because menu_key_input can change the mode. Comparing the
    // two afterwards shows whether this very key closed the chat.
    const bool chat_open = gui.menu.mode == menus::MenuMode::Chat;
    if (pressed && chat_open && gui.game != nullptr &&
        (key == GuiKey::PageUp || key == GuiKey::PageDown)) {
        // One page, matching the 20 lines that scroll_game_chat keeps in view at the oldest end.
        scroll_game_chat(*gui.game, key == GuiKey::PageUp ? 20 : -20);
        return std::nullopt;
    }
    auto action = menus::menu_key_input(gui.menu, key, pressed, now);
    // The chat was closed by this key, so its scrolling goes back to the newest line and the next
    // opening starts there.
    if (chat_open && gui.menu.mode != menus::MenuMode::Chat && gui.game != nullptr) {
        gui.game->bump_change();
        gui.game->chat_scroll().offset = 0;
        gui.game->chat_scroll().second = 0;
    }
    // Outside play a release of Tab no longer reaches the branch above. Without this reset, Tab
    // held while a menu opens would leave the player list showing after the return to play.
    if (gui.menu.mode != menus::MenuMode::Playing) gui.tab_held = false;
    // The key may have chosen the pause list's dialog entry, which only leaves its dialog waiting
    // in the menu state.
    open_pending_screen(gui);
    return action;
}

void gui_text_input(ShellGui& gui, std::string_view text, std::chrono::steady_clock::time_point now,
                    bool pasted) {
    ++gui.changes;
    if (gui.screen) {
        // screen_changes rises only when the screen took the text. The pasted flag matters to
        // screens alone; the menus get typed and pasted text alike.
        if (menus::screen_text_input(*gui.screen, gui.text_state(), text, pasted))
            ++gui.screen_changes;
        return;
    }
    menus::menu_text_input(gui.menu, text, now);
}

std::optional<menus::MenuAction> gui_mouse_button(ShellGui& gui, bool pressed,
                                                  std::chrono::steady_clock::time_point now) {
    ++gui.changes;
    if (gui.screen) {
        menus::WidgetScreen& screen = *gui.screen;
        if (pressed) {
            const auto at = menus::menu_cursor(gui.menu);
            // Without a cursor position no widget can be hit, but an action already queued is
            // still handed back.
            if (!at) return take_action(gui);
            // Two presses less than 250 ms apart make a double click: 0 and 200 ms do, 0 and 250
            // ms do not. A stored press later than now never pairs.
            const bool double_click =
                gui.last_press && now >= *gui.last_press && now - *gui.last_press < 250ms;
            // Stored before the response is finished, because finish_screen_response clears it
            // again when the screen is left. As each press replaces the last, presses at 0, 200
            // and 400 ms give two double clicks.
            gui.last_press = now;
            const auto response =
                menus::screen_click_widget(screen, gui.text_state(), at->x, at->y, double_click,
                                           gui.menu.shift_held, gui_seconds(gui, now));
            finish_screen_response(gui, response, now);
        } else if (const auto response = menus::screen_release(screen)) {
            finish_screen_response(gui, *response, now);
        }
        return take_action(gui);
    }
    // The game GUI's chat text gets the press first; only when nothing there uses it does the
    // menu's own click handling run.
    if (pressed && gui.menu.mode == menus::MenuMode::Chat && gui.game != nullptr &&
        click_game_chat(gui, now)) {
        open_pending_screen(gui);
        return take_action(gui);
    }
    auto action = menus::menu_click(gui.menu, pressed);
    open_pending_screen(gui);
    return action;
}

void gui_scroll(ShellGui& gui, float steps) {
    ++gui.changes;
    if (gui.screen) {
        menus::WidgetScreen& screen = *gui.screen;
        // A NaN would pass through both clamps below and stay in scroll_offset, so steps that are
        // not finite are dropped along with scrolling on a screen without a list.
        if (!screen.scroll_members || !std::isfinite(steps)) return;
        // An index past the widgets counts as a panel of height 0 instead of being read.
        const std::int32_t panel = screen.scroll_panel < screen.widgets.size()
                                       ? screen.widgets[screen.scroll_panel].height
                                       : 0;
        // The farthest offset is the content's height less the panel's: 300 in a panel of 120
        // stops at 180. Content that fits gives 0 and cannot scroll.
        const double most =
            std::max(static_cast<double>(screen.content_height) - static_cast<double>(panel), 0.0);
        // Positive steps move towards the top by 10 each: from 50, two steps give 30, and six
        // would give -10, held at 0.
        screen.scroll_offset = std::min(std::max(screen.scroll_offset - 10.0 * steps, 0.0), most);
        menus::update_scroll_list(screen);
        ++gui.screen_changes;
        return;
    }
    if (gui.menu.mode == menus::MenuMode::Chat && gui.game != nullptr) {
        if (steps == 0 || !std::isfinite(steps)) return;
        // One event moves at most 7 lines, in whole lines towards zero: 3 steps are cut to 1 and
        // give 7, 0.5 gives 3, and 0.1 gives none.
        scroll_game_chat(*gui.game,
                         static_cast<std::int32_t>(std::trunc(std::clamp(steps, -1.0f, 1.0f) * 7)));
        return;
    }
    menus::menu_scroll(gui.menu, steps);
}

void gui_cursor_moved(ShellGui& gui, float x, float y) {
    // Stored even with no screen open, since later clicks read the position back through
    // menu_cursor.
    menus::set_cursor(gui.menu, x, y);
    // A plain move raises no counter; only dragging a widget alters the screen here.
    if (!gui.screen || !gui.screen->dragging) return;
    if (const auto at = menus::menu_cursor(gui.menu)) {
        menus::drag_focused_widget(*gui.screen, gui.text_state(), at->x);
        ++gui.screen_changes;
    }
}

void open_widget_screen(ShellGui& gui, menus::WidgetScreen screen) {
    gui.screen = std::move(screen);
    // Held keys and the last press belong to the screen just replaced, so the new one starts
    // without them.
    gui.screen_keys = 0;
    gui.last_press.reset();
    ++gui.screen_changes;
    ++gui.changes;
    // From now on the release of Tab goes to the screen, which would leave the hold set for good.
    gui.tab_held = false;
    menus::MenuState& m = gui.menu;
    switch (m.mode) {
        // No menu is open while playing, so there is nothing to close.
        case menus::MenuMode::Playing:
            return;
        case menus::MenuMode::Chat:
            m.chat_log.scroll = 0;
            m.chat_log.new_below = false;
            break;
        // The server is told through a queued action, as close_menu below acts on the menu state
        // alone.
        case menus::MenuMode::Inventory:
            m.inventory_hovered.reset();
            menus::queue_menu_action(m, menus::menu_action::CloseContainer{});
            break;
        default:
            break;
    }
    menus::close_menu(m);
}

void show_death_screen(ShellGui& gui, std::string_view message) {
    // Without the game GUI no screen can be drawn: the player would wait on
    // one unseen, so the client asks to come back at once.
    if (gui.game == nullptr) {
        menus::queue_menu_action(gui.menu, menus::menu_action::Respawn{});
        return;
    }
    // The message is copied into the text as a literal, so the caller's view need not outlive this
    // call.
    client_net::RichText text{client_net::content::Literal{std::string(message)}, {}, {}};
    open_widget_screen(gui, menus::new_widget_screen(ss::DeathScreen{std::move(text)}));
}

void drop_death_screens(ShellGui& gui) {
    // The counters rise only when a screen was in fact dropped, so calling this with no death
    // screen open costs no redraw.
    if (!menus::drop_death_screen(gui.screen)) return;
    ++gui.screen_changes;
    ++gui.changes;
}

bool apply_screen_event(ShellGui& gui, client_net::proxy::HudEvent& event,
                        std::chrono::steady_clock::time_point) {
    namespace hud = client_net::proxy::hud;
    // The dialog is moved out of the event here, so the caller must not expect to find it there
    // afterwards.
    if (auto* show = std::get_if<hud::ShowDialog>(&event)) {
        // Without the game GUI a dialog could not be drawn; it is dropped.
        if (!show->dialog || gui.game == nullptr) return true;
        std::shared_ptr<const client_net::Dialog> dialog = std::move(show->dialog);
        // The current screen is passed in while it is still in place; open_widget_screen replaces
        // it afterwards.
        open_widget_screen(gui, menus::server_dialog_screen(gui.screen, std::move(dialog)));
        return true;
    }
    if (std::holds_alternative<hud::ClearDialog>(event)) {
        if (menus::clear_server_dialog(gui.screen)) {
            ++gui.screen_changes;
            ++gui.changes;
        }
        return true;
    }
    if (auto* pause = std::get_if<hud::PauseDialogs>(&event)) {
        // A null dialog, or no game GUI to draw one, removes the pause menu's entry instead of
        // setting it.
        if (!pause->dialog || gui.game == nullptr) {
            menus::set_menu_dialog(gui.menu, std::nullopt);
            return true;
        }
        const client_net::Dialog& d = *pause->dialog;
        // The external title is preferred for the entry's label, with the dialog's own title as
        // the fallback.
        const client_net::RichText& label = d.external_title ? *d.external_title : d.title;
        menus::PauseDialog entry;
        for (gui::ColouredRun& run : gui::spans_to_coloured_runs(
                 gui::flatten_component(gui.text_state().text_context(), label)))
            entry.label.push_back({std::move(run.text), run.colour});
        // The label above is read through references into this dialog, so the dialog is handed on
        // only after the runs are built.
        entry.dialog = std::move(pause->dialog);
        menus::set_menu_dialog(gui.menu, std::move(entry));
        ++gui.changes;
        return true;
    }
    // These events close the screen but still return false, so the caller goes on to handle them
    // itself.
    if (std::holds_alternative<hud::LevelEntered>(event) ||
        std::holds_alternative<hud::ConfigurationEntered>(event)) {
        if (gui.screen) {
            gui.screen.reset();
            ++gui.screen_changes;
            ++gui.changes;
        }
    }
    return false;
}

namespace {

// The open widget screen as the game GUI's frame lays it out, ticks and
// draws it.
class WidgetScreenView final : public gui::GuiScreen {
public:
    explicit WidgetScreenView(ShellGui& gui) : gui_(&gui) {}

    // A ShellGui can be moved while the frame keeps this view, so each attach renews the pointer.
    void point_at(ShellGui& gui) { gui_ = &gui; }
    std::uint64_t& seen() { return seen_; }
    std::uint64_t& pages_seen() { return pages_seen_; }

    // Dialogs are ticked like other screens, but answer false, as does having no screen at all.
    bool tick() override {
        if (!gui_->screen) return false;
        menus::screen_gui_tick(*gui_->screen);
        return !std::holds_alternative<ss::Dialog>(gui_->screen->source);
    }
    std::optional<gui::GuiPoint> laid_out_size() const override {
        if (!gui_->screen) return std::nullopt;
        return gui::GuiPoint{gui_->screen->laid_out_width, gui_->screen->laid_out_height};
    }
    bool layout(std::int32_t width, std::int32_t height) override {
        if (!gui_->screen) return false;
        menus::build_screen_layout(*gui_->screen, gui_->text_state(), width, height);
        return true;
    }
    void hover_flags(std::optional<gui::GuiPoint> mouse, std::vector<std::uint8_t>& out) override {
        // Cleared before the check, so no flags of an earlier screen remain when none is open.
        out.clear();
        if (!gui_->screen) return;
        std::optional<menus::CursorPoint> at;
        if (mouse) at = menus::CursorPoint{mouse->x, mouse->y};
        menus::widget_hover_flags(*gui_->screen, at, out);
    }
    // Follows the focus to its widget, from there to its input state, and checks both indexes on
    // the way. Anything but a focused text field gives no time.
    std::optional<double> caret_edit_time() const override {
        if (!gui_->screen) return std::nullopt;
        const menus::WidgetScreen& s = *gui_->screen;
        if (!s.focus || *s.focus >= s.widgets.size()) return std::nullopt;
        const auto* input = std::get_if<menus::widget::TextInput>(&s.widgets[*s.focus].payload);
        if (input == nullptr || input->input >= s.input_states.size()) return std::nullopt;
        const auto* text = std::get_if<menus::input_state::Text>(&s.input_states[input->input]);
        if (text == nullptr) return std::nullopt;
        return text->caret_blink_start;
    }
    void draw(gui::GuiDrawList& list, gui::TextureRegistry* textures,
              std::span<const std::uint8_t> hover, double now, bool caret,
              std::vector<std::int32_t>& overflow_widths) override {
        if (!gui_->screen) return;
        menus::draw_widget_screen(list, gui_->text_state(), *gui_->screen,
                                  {hover, now, caret, textures}, overflow_widths);
    }

private:
    ShellGui* gui_;
    std::uint64_t seen_ = 0;
    std::uint64_t pages_seen_ = 0;
};

}  // namespace

void attach_widget_screen(ShellGui& gui, gui::GuiFrameBuilder& frame) {
    // Borrowed from the frame, which must outlive its use here. From now on text_state() answers
    // with the frame's fonts and language.
    gui.text = &frame.text_state();
    // Null both for an empty slot and for a screen of another kind. With no widget screen open,
    // such a foreign screen is left alone.
    auto* view = dynamic_cast<WidgetScreenView*>(frame.screen());
    if (!gui.screen) {
        if (view != nullptr) frame.close_screen();
        return;
    }
    if (view == nullptr) {
        auto made = std::make_unique<WidgetScreenView>(gui);
        // The plain pointer is kept because ownership passes to the frame on the next line.
        view = made.get();
        frame.open_screen(std::move(made));
    }
    view->point_at(gui);
    // A new view has seen 0, while opening a screen raised the counter to at least 1, so the first
    // attach always stamps.
    if (view->seen() != gui.screen_changes) {
        view->seen() = gui.screen_changes;
        frame.take_screen_stamp();
    }
    // A screen laid out while a font page loaded measured its characters
    // as nothing: it is laid out again, as for a new GUI size.
    const std::uint64_t pages =
        frame.text_state().fonts != nullptr ? frame.text_state().fonts->pages_arrived() : 0;
    if (view->pages_seen() != pages) {
        view->pages_seen() = pages;
        gui.screen->laid_out_width = 0;
    }
}

bool capture_binding_key(ShellGui& gui, std::string_view name) {
    return menus::capture_binding_key(gui.menu, name);
}

namespace {

fonts::ItemSlotView slot_view(const std::optional<client_net::ItemView>& item) {
    // Counts of zero or less are treated as no item, which also keeps negative values from the
    // unsigned cast below.
    if (!item || item->count <= 0) return menus::empty_slot();
    fonts::ItemSlotView v;
    v.item_id = item->item;
    v.custom_model_data = item->custom_model_data;
    v.item_model = item->model;
    v.custom_name = item->name;
    if (item->damage && item->damage->max_damage > 0)
        v.damage =
            std::pair{item->damage->damage, static_cast<std::uint32_t>(item->damage->max_damage)};
    v.count = static_cast<std::uint32_t>(item->count);
    return v;
}

}  // namespace

void feed_inventory(ShellGui& gui, std::span<const std::optional<client_net::ItemView>> slots,
                    const std::optional<client_net::ItemView>& carried, float health,
                    std::int32_t food, std::uint8_t selected) {
    menus::MenuState& m = gui.menu;
    // Only the slots both sides have are written; menu slots past the fed ones keep their old
    // contents.
    const std::size_t n = std::min(slots.size(), m.slots.size());
    for (std::size_t i = 0; i < n; ++i) m.slots[i] = slot_view(slots[i]);
    m.carried.reset();
    if (carried && carried->count > 0) m.carried = slot_view(carried);
    m.status.selected_slot = selected;
    m.status.health = std::isfinite(health) ? health : 0.0f;
    // Negative food becomes 0 before the cast, where -1 would turn into 4294967295.
    m.status.food = static_cast<std::uint32_t>(std::max(food, 0));
    // ShellHud::draw reads this flag to decide whether its slot table must be rebuilt.
    m.inventory_icons_dirty = true;
    menus::mark_dirty(m, menus::MenuLayer::Status);
    // The slots themselves show only in the open inventory window, so otherwise the Status layer
    // is enough.
    if (m.mode == menus::MenuMode::Inventory) menus::mark_dirty(m, menus::MenuLayer::Menu);
}

void push_chat_line(ShellGui& gui, std::string_view text,
                    std::chrono::steady_clock::time_point now) {
    menus::MenuState& m = gui.menu;
    // Without a font the line is dropped, not kept for later.
    if (m.font == nullptr) return;
    const bool open = m.mode == menus::MenuMode::Chat;
    menus::push_chat_text(m.chat_log, *m.font, text, menus::chat_tick(m, now), open);
    menus::mark_dirty(m, menus::MenuLayer::Chat);
    // An open chat is also drawn in the Menu layer, so both layers have to follow the new line.
    if (open) menus::mark_dirty(m, menus::MenuLayer::Menu);
    ++gui.changes;
}

ShellGui::ShellGui(ShellGui&&) noexcept = default;
ShellGui& ShellGui::operator=(ShellGui&& other) noexcept {
    return client_net::replace_by_move(*this, other);
}
ShellGui::~ShellGui() = default;

}  // namespace client::shell
