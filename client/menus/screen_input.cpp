/*
 * Turns keys, clicks, drags and typed text on a widget screen into new input values and a
 * response, which pairs a code for the screen's fate with requests for the rest of the client.
 * Buttons, boxes and text blocks go through activate_widget, and dialog events from there through
 * dialog_event_response; text fields and sliders change their state directly. The response's code
 * is meant for apply_screen_response, which replaces or closes the open screen, and its requests
 * for queue_screen_requests. A click sets the focus and the dragging flag, which later typing,
 * drags and the release rely on.
 */
#include "client/menus/screen_input.hpp"

#include "platform/base/text.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace client::menus {

namespace cn = client_net;

namespace {

// Null when the index is out of range. Callers also test which kind of state they got, so a widget
// whose state is absent or of another kind simply has no value to change.
InputState* state_for(WidgetScreen& s, std::uint64_t input) {
    return input < s.input_states.size() ? &s.input_states[input] : nullptr;
}

ScreenResponse stay() {
    return {};
}

// Responses are built through these rather than from initializer lists,
// which copy every request and destroy the list's own copies at each site.
ScreenResponse stay_with(ScreenRequest request) {
    ScreenResponse r;
    r.requests.push_back(std::move(request));
    return r;
}

// The click sound, then the request if there is one.
ScreenResponse clicked(ScreenCode code) {
    ScreenResponse r{code, nullptr, {}};
    r.requests.push_back(screen_request::ClickSound{});
    return r;
}
ScreenResponse clicked(ScreenCode code, ScreenRequest then) {
    ScreenResponse r = clicked(code);
    r.requests.push_back(std::move(then));
    return r;
}

float line_width(gui::FontContext font, const StyledLine& line) {
    // Negative zero is the exact identity of float addition. An empty line therefore sums to -0.0,
    // which turns into plain 0 when the caller casts it.
    float sum = -0.0f;
    // A bold character is one pixel wider. Fractions are kept until the end, so the rounding up
    // happens once per line and not once per character.
    for (const StyledChar& c : line)
        sum += gui::glyph_advance(font, c.style, c.ch) + (c.style.bold() ? 1 : 0);
    return std::ceil(sum);
}

bool has_click(const StyledChar& c) {
    return c.style.span().click.has_value();
}

// The character whose click event a text block runs: without a click
// position the first that has one, else the one under the click (when it
// has one). The event is copied once, from the character found.
std::optional<cn::SpanClickEvent> text_block_event(const Widget& w, const widget::TextBlock& block,
                                                   gui::GuiTextState& text,
                                                   std::optional<CursorPoint> click) {
    const StyledChar* hit = nullptr;
    if (!click) {
        // The loops run on after a match, but the null test keeps the first one found.
        for (const StyledLine& line : block.lines)
            for (const StyledChar& c : line)
                if (hit == nullptr && has_click(c)) hit = &c;
    } else {
        const gui::FontContext font = text.font_context();
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
            const StyledLine& line = block.lines[i];
            const auto lw = static_cast<std::int32_t>(line_width(font, line));
            // Lines are centred with two separate integer halvings: a block at x 100 and 200 wide
            // puts a 51 pixel line at 100 + 100 - 25 = 175. Rows are 9 pixels high below a 4 pixel
            // margin, so with y 40 the third line covers 62 to 70. These numbers have to agree
            // with how the block is drawn, or a click picks the wrong character.
            const std::int32_t left = w.x + w.width / 2 - lw / 2;
            const std::int32_t top = w.y + 4 + 9 * static_cast<std::int32_t>(i);
            if (click->y < top || click->y >= top + 9) continue;
            float pen = static_cast<float>(left);
            for (const StyledChar& c : line) {
                const float advance =
                    gui::glyph_advance(font, c.style, c.ch) + (c.style.bold() ? 1 : 0);
                // The range is half open, so a click on the border of two characters belongs to
                // the right one.
                if (static_cast<float>(click->x) >= pen &&
                    static_cast<float>(click->x) < pen + advance) {
                    // The search in this line ends at the character under the click even when it
                    // has no event; a neighbour's event is not used instead.
                    if (has_click(c)) hit = &c;
                    break;
                }
                pen += advance;
            }
        }
    }
    if (hit == nullptr) return std::nullopt;
    return hit->style.span().click;
}

// The action of the button that leaves the dialog, if it has one.
const std::optional<cn::DialogAction>* exit_action(const cn::Dialog& d) {
    // A notice gives its one button and a confirmation its "no" button; the other kinds give their
    // exit button when they have one. A non-null result can still point at an empty optional, so
    // callers test both. The pointer reaches into the dialog and is valid only as long as that
    // dialog lives.
    return std::visit(
        [](const auto& kind) -> const std::optional<cn::DialogAction>* {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, cn::dialog_kind::Notice>)
                return &kind.action.action;
            else if constexpr (std::is_same_v<K, cn::dialog_kind::Confirmation>)
                return &kind.no.action;
            else if (kind.exit_action)
                return &kind.exit_action->action;
            else
                return nullptr;
        },
        d.kind);
}

double slider_position(const Widget& w, std::int32_t x) {
    // The track leaves 4 pixels free at each end. For a slider at x 100 and 200 wide, a click at
    // 104 gives 0, one at 200 gives 96 / 192 = 0.5, and one at 296 gives 1.
    const double p = (static_cast<double>(x) - w.x - 4) / (static_cast<double>(w.width) - 8);
    // A width of 8 makes the divisor zero, and 0 / 0 is NaN, which clamp would pass through.
    // Infinities clamp to an end as usual.
    return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

// A key without an editing command yields nothing, which lets the key handler carry on with it;
// that is how Tab still moves the focus out of a text field.
std::optional<TextFieldCommand> field_command(GuiKey key) {
    switch (key) {
        case GuiKey::Backspace:
            return TextFieldCommand::Backspace;
        case GuiKey::Delete:
            return TextFieldCommand::Delete;
        case GuiKey::Left:
            return TextFieldCommand::Left;
        case GuiKey::Right:
            return TextFieldCommand::Right;
        case GuiKey::Home:
            return TextFieldCommand::Home;
        case GuiKey::End:
            return TextFieldCommand::End;
        case GuiKey::SelectAll:
            return TextFieldCommand::SelectAll;
        case GuiKey::Copy:
            return TextFieldCommand::Copy;
        case GuiKey::Cut:
            return TextFieldCommand::Cut;
        default:
            return std::nullopt;
    }
}

// The range test comes first because indices from the focus, the screen order and the scroll
// members are all passed in unchecked.
bool usable(const WidgetScreen& s, std::uint64_t i) {
    return i < s.widgets.size() && s.widgets[i].visible && s.widgets[i].active;
}

}  // namespace

// ---- input ------------------------------------------------------------------

void append_click_requests(std::vector<ScreenRequest>& requests, const cn::SpanClickEvent& event) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            namespace c = cn::click;
            if constexpr (std::is_same_v<E, c::OpenUrl>) {
                requests.push_back(screen_request::OpenUrl{e.url});
            } else if constexpr (std::is_same_v<E, c::RunCommand>) {
                // Only one slash is removed, and queue_screen_requests puts one back when it sends
                // the command. "/time" and "time" thus both end as "/time", while "//a" travels as
                // "/a" and ends as "//a" again.
                std::string_view command = e.command;
                if (command.starts_with('/')) command.remove_prefix(1);
                requests.push_back(screen_request::RunCommand{std::string(command)});
            } else if constexpr (std::is_same_v<E, c::SuggestCommand>) {
                // The suggestion is handed on exactly as written, a leading slash included, since
                // it becomes text in the chat line.
                requests.push_back(screen_request::SuggestCommand{e.command});
            } else if constexpr (std::is_same_v<E, c::CopyToClipboard>) {
                requests.push_back(screen_request::CopyToClipboard{e.value});
            } else if constexpr (std::is_same_v<E, c::Custom>) {
                // A payload with no wire form is not sent at all.
                if (auto bytes = custom_payload_bytes(e.payload))
                    requests.push_back(screen_request::Custom{e.id, std::move(*bytes)});
            }
        },
        event);
}

namespace {

// The dialog's response to an event, its requests after those `r` holds.
ScreenResponse dialog_event_response(const WidgetScreen& s,
                                     const std::optional<cn::SpanClickEvent>& event,
                                     std::uint8_t after, ScreenResponse r) {
    // On a screen without a dialog the response comes back as it was passed in, and the event is
    // dropped.
    const cn::Dialog* d = screen_dialog(s);
    if (d == nullptr) return r;
    // 255 means the dialog's own after action; any other value overrides it, as Escape does with
    // 0.
    const auto a = after == 255 ? static_cast<std::uint8_t>(d->after_action) : after;
    // The code is set before the event is looked at, so a button without an event still closes the
    // dialog or starts the wait.
    r.code = a == 0 ? ScreenCode::Back : a == 1 ? ScreenCode::Stay : ScreenCode::WaitForResponse;
    if (!event) return r;
    // A dialog to show takes precedence over the after action. Every other event keeps the code
    // chosen above and only adds requests.
    if (const auto* show = std::get_if<cn::click::ShowDialog>(&*event)) {
        r.code = ScreenCode::ShowDialog;
        r.dialog = show->dialog;
    } else {
        append_click_requests(r.requests, *event);
    }
    // With a null dialog there is nothing to switch to, so the current screen stays, whatever the
    // after action said.
    if (r.code == ScreenCode::ShowDialog && !r.dialog) r.code = ScreenCode::Stay;
    return r;
}

}  // namespace

ScreenResponse run_dialog_event(const WidgetScreen& s, std::optional<cn::SpanClickEvent> event,
                                std::uint8_t after) {
    // Starts from an empty response, so no click sound is requested on this path.
    return dialog_event_response(s, event, after, {});
}

std::optional<ScreenResponse> activate_widget(WidgetScreen& s, gui::GuiTextState& text,
                                              std::uint64_t index, std::optional<CursorPoint> click,
                                              bool shift) {
    // Only the range is checked here; the key and click handlers test for a visible, active widget
    // before they call. An empty result means the widget did nothing, which differs from a Stay
    // response that may carry a sound.
    if (index >= s.widgets.size()) return std::nullopt;
    Widget& w = s.widgets[index];
    // Only these kinds act on a click; one test each, not a visit that
    // builds a response for every kind.
    if (const auto* block = std::get_if<widget::TextBlock>(&w.payload)) {
        auto event = text_block_event(w, *block, text, click);
        if (!event) return std::nullopt;
        // Text events make no click sound, unlike the buttons below.
        return dialog_event_response(s, event, 255, {});
    }
    if (const auto* button = std::get_if<widget::Button>(&w.payload)) {
        namespace b = button_action;
        const ButtonAction& a = button->action;
        if (std::holds_alternative<b::Respawn>(a)) {
            // Switching the button off makes usable() refuse it, so a second press does not ask
            // for another respawn.
            w.active = false;
            return clicked(ScreenCode::Stay, screen_request::Respawn{});
        }
        if (std::holds_alternative<b::TitleScreen>(a)) return clicked(ScreenCode::QuitConfirm);
        if (std::holds_alternative<b::Leave>(a))
            return clicked(ScreenCode::Stay, screen_request::Leave{});
        if (std::holds_alternative<b::RespawnFromConfirmation>(a))
            return clicked(ScreenCode::Close, screen_request::Respawn{});
        if (std::holds_alternative<b::Back>(a)) return clicked(ScreenCode::Back);
        // The remaining actions become a click event, or none. The sound goes in first, ahead of
        // the event's own requests, and the Stay given here survives only if the screen has no
        // dialog; otherwise the after action replaces it.
        return dialog_event_response(s, expand_button_action(s, a), 255, clicked(ScreenCode::Stay));
    }
    if (std::holds_alternative<widget::WarningButton>(w.payload)) return clicked(ScreenCode::Stay);
    if (const auto* box = std::get_if<widget::Checkbox>(&w.payload)) {
        if (InputState* st = state_for(s, box->input))
            if (auto* state = std::get_if<input_state::Boolean>(st)) state->ticked = !state->ticked;
        // The click sounds even when there was no boolean state to flip.
        return clicked(ScreenCode::Stay);
    }
    if (const auto* option = std::get_if<widget::OptionButton>(&w.payload)) {
        // The state stores only the chosen index, so the number of options is read from the
        // dialog. It stays 0 when the dialog or a matching control is absent, and the step below
        // is then skipped, which also avoids a division by zero.
        std::uint64_t n = 0;
        if (const cn::Dialog* d = screen_dialog(s);
            d != nullptr && option->input < d->inputs.size())
            if (const auto* o =
                    std::get_if<cn::dialog_input::SingleOption>(&d->inputs[option->input].control))
                n = o->options.size();
        // Adding n - 1 steps back without going below zero in unsigned arithmetic. With three
        // options, 2 goes forward to 3 % 3 = 0, and 0 with shift goes to 2 % 3 = 2. The inner
        // remainder first brings an out-of-range index back into range.
        if (InputState* st = state_for(s, option->input); n > 0 && st != nullptr)
            if (auto* opt = std::get_if<input_state::SingleOption>(st))
                opt->selected = (opt->selected % n + (shift ? n - 1 : 1)) % n;
        return clicked(ScreenCode::Stay);
    }
    return std::nullopt;
}

ScreenResponse screen_key_action(WidgetScreen& s, gui::GuiTextState& text, GuiKey key, bool shift,
                                 bool ctrl, double now) {
    const bool death = is_death_screen(s);
    if (key == GuiKey::Escape) {
        if (death) return stay();
        if (std::holds_alternative<screen_source::WaitingForResponse>(s.source)) {
            // Escape leaves the waiting screen only while its first widget is active.
            if (!s.widgets.empty() && s.widgets[0].active) return {ScreenCode::Back, nullptr, {}};
            return stay();
        }
        const cn::Dialog* d = screen_dialog(s);
        if (d == nullptr || !d->can_close_with_escape) return stay();
        std::optional<cn::SpanClickEvent> event;
        // Leaving by Escape runs the same action as the exit button. Passing 0 then means going
        // back regardless of the dialog's after action, unless the event shows another dialog.
        // Without an exit action the event stays empty and the dialog just goes back.
        if (const auto* a = exit_action(*d); a != nullptr && *a)
            event = expand_button_action(s, dialog_button_action(*a));
        return run_dialog_event(s, std::move(event), 0);
    }

    // The focused widget sees the key first. Branches that use it return; a key that is not used
    // falls through to the Tab handling below.
    if (s.focus && usable(s, *s.focus)) {
        Widget& w = s.widgets[*s.focus];
        const bool press = key == GuiKey::Enter || key == GuiKey::Space;
        if (std::holds_alternative<widget::TextBlock>(w.payload)) {
            // Space does nothing on a text block. With no click position, Enter runs the first
            // click event in the text.
            if (key == GuiKey::Enter)
                if (auto r = activate_widget(s, text, *s.focus, std::nullopt, shift))
                    return std::move(*r);
        } else if (std::holds_alternative<widget::Button>(w.payload) ||
                   std::holds_alternative<widget::WarningButton>(w.payload) ||
                   std::holds_alternative<widget::Checkbox>(w.payload) ||
                   std::holds_alternative<widget::OptionButton>(w.payload)) {
            if (press) {
                if (auto r = activate_widget(s, text, *s.focus, std::nullopt, shift))
                    return std::move(*r);
                return stay();
            }
        } else if (const auto* ti = std::get_if<widget::TextInput>(&w.payload)) {
            InputState* st = state_for(s, ti->input);
            auto* t = st != nullptr ? std::get_if<input_state::Text>(st) : nullptr;
            if (t != nullptr)
                if (auto command = field_command(key)) {
                    auto copied =
                        text_field_command(t->field, text.font_context(), *command, shift, ctrl);
                    // Copy and cut hand their text back from the field, and it leaves the screen
                    // as a clipboard request.
                    if (copied)
                        return stay_with(screen_request::CopyToClipboard{std::move(*copied)});
                    return stay();
                }
        } else if (const auto* sl = std::get_if<widget::Slider>(&w.payload)) {
            InputState* st = state_for(s, sl->input);
            auto* range = st != nullptr ? std::get_if<input_state::NumberRange>(st) : nullptr;
            if (range != nullptr) {
                // Enter or Space switches arrow control on and off; until it is on, Left and Right
                // do not move the slider.
                if (press) {
                    range->active = !range->active;
                    return stay();
                }
                if ((key == GuiKey::Left || key == GuiKey::Right) && range->active) {
                    // One key press moves by one pixel of track: a slider 200 wide steps by 1 /
                    // 192.
                    const double step = 1.0 / (static_cast<double>(w.width) - 8);
                    const double moved = range->position + (key == GuiKey::Left ? -step : step);
                    range->position = std::isnan(moved) ? 0.0 : std::clamp(moved, 0.0, 1.0);
                    return stay();
                }
            }
        }
    }

    if (key == GuiKey::Tab) {
        std::vector<std::uint64_t> candidates;
        for (std::uint64_t i : s.order) {
            if (i >= s.widgets.size()) continue;
            if (std::holds_alternative<widget::ScrollPanel>(s.widgets[i].payload)) {
                // A panel is replaced by its members at its own place in the list, so ties in
                // focus order still follow the screen. The panel itself never takes the focus.
                if (s.scroll_members)
                    candidates.insert(candidates.end(), s.scroll_members->begin(),
                                      s.scroll_members->end());
            } else {
                candidates.push_back(i);
            }
        }
        std::erase_if(candidates, [&](std::uint64_t i) {
            return !usable(s, i) ||
                   std::holds_alternative<widget::ScrollPanel>(s.widgets[i].payload);
        });
        if (candidates.empty()) return stay();
        // Tab order is focus order, then screen order. The next widget is
        // the nearest after the focused one in that order (before it with
        // shift), wrapping round; found in one pass rather than by sorting.
        using Key = std::pair<std::int32_t, std::size_t>;
        // The list position breaks ties, so no two candidates compare equal.
        const auto order_of = [&](std::size_t p) {
            return Key{s.widgets[candidates[p]].focus_order, p};
        };
        // Shift reverses the comparison, which turns "first" into the last widget and "after" into
        // the one just before. For focus orders 0, 0, 1 with the second focused, Tab picks the
        // third and shift the first; Tab from the third finds nothing after it and wraps to the
        // first.
        const auto before = [&](const Key& a, const Key& b) { return shift ? b < a : a < b; };
        // Stays empty when nothing is focused or the focused widget is no longer a candidate; the
        // choice then falls to the first in the current direction.
        std::optional<Key> here;
        if (s.focus)
            for (std::size_t p = 0; p < candidates.size(); ++p)
                if (candidates[p] == *s.focus) {
                    here = order_of(p);
                    break;
                }
        std::size_t first = 0;
        std::optional<std::size_t> after;
        for (std::size_t p = 0; p < candidates.size(); ++p) {
            const Key k = order_of(p);
            if (before(k, order_of(first))) first = p;
            if (here && before(*here, k) && (!after || before(k, order_of(*after)))) after = p;
        }
        const std::uint64_t next = candidates[after ? *after : first];
        focus_widget(s, next, now);
        s.keyboard_focus = true;
    }
    return stay();
}

ScreenResponse screen_click_widget(WidgetScreen& s, gui::GuiTextState& text, std::int32_t x,
                                   std::int32_t y, bool double_click, bool shift, double now) {
    std::optional<std::uint64_t> hit;
    // The first usable widget in screen order that contains the point wins.
    for (std::uint64_t i : s.order) {
        if (!usable(s, i) || !widget_contains(s.widgets[i], x, y)) continue;
        if (std::holds_alternative<widget::ScrollPanel>(s.widgets[i].payload)) {
            // Members are tested only after the panel itself contains the point, so one scrolled
            // outside its panel cannot be hit. A click between members does not stop the search;
            // widgets later in the order still get their chance.
            if (!s.scroll_members) continue;
            for (std::uint64_t m : *s.scroll_members)
                if (usable(s, m) && widget_contains(s.widgets[m], x, y)) {
                    hit = m;
                    break;
                }
            if (!hit) continue;
        } else {
            hit = i;
        }
        break;
    }
    // A click on empty space leaves the focus as it was.
    if (!hit) return stay();
    Widget& h = s.widgets[*hit];
    ScreenResponse r;
    if (const auto* ti = std::get_if<widget::TextInput>(&h.payload)) {
        if (InputState* st = state_for(s, ti->input))
            if (auto* t = std::get_if<input_state::Text>(st))
                text_field_click(t->field, text.font_context(), h.x, x, double_click, shift);
    } else if (const auto* sl = std::get_if<widget::Slider>(&h.payload)) {
        // The slider jumps to the click at once but stays silent; its click sound comes from
        // screen_release.
        if (InputState* st = state_for(s, sl->input))
            if (auto* range = std::get_if<input_state::NumberRange>(st))
                range->position = slider_position(h, x);
    } else if (auto a = activate_widget(s, text, *hit, CursorPoint{x, y}, shift)) {
        r = std::move(*a);
    }
    // The widget takes the focus even if it had no action to run. The dragging flag is set for
    // every kind of widget, and drag_focused_widget sorts out which of them follow the mouse.
    focus_widget(s, *hit, now);
    s.keyboard_focus = false;
    s.dragging = true;
    return r;
}

bool screen_text_input(WidgetScreen& s, gui::GuiTextState& text, std::string_view typed,
                       bool pasted) {
    if (!s.focus || *s.focus >= s.widgets.size()) return false;
    const auto* ti = std::get_if<widget::TextInput>(&s.widgets[*s.focus].payload);
    InputState* st = ti != nullptr ? state_for(s, ti->input) : nullptr;
    auto* t = st != nullptr ? std::get_if<input_state::Text>(st) : nullptr;
    if (t == nullptr) return false;
    if (pasted)
        text_field_insert(t->field, text.font_context(), typed);
    else
        text_field_type_chars(t->field, text.font_context(), typed);
    return true;
}

std::optional<ScreenResponse> screen_release(WidgetScreen& s) {
    // The exchange has to stay first in this chain: it clears the flag on every release, whereas a
    // later position could be skipped by short-circuiting and leave the drag running.
    if (!std::exchange(s.dragging, false) || !s.focus || *s.focus >= s.widgets.size() ||
        !std::holds_alternative<widget::Slider>(s.widgets[*s.focus].payload))
        return std::nullopt;
    return clicked(ScreenCode::Stay);
}

void drag_focused_widget(WidgetScreen& s, gui::GuiTextState& text, std::int32_t x) {
    if (!s.dragging || !s.focus || *s.focus >= s.widgets.size()) return;
    const Widget& w = s.widgets[*s.focus];
    if (const auto* ti = std::get_if<widget::TextInput>(&w.payload)) {
        InputState* st = state_for(s, ti->input);
        auto* t = st != nullptr ? std::get_if<input_state::Text>(st) : nullptr;
        if (t == nullptr) return;
        TextField& f = t->field;
        // The scroll offset is the first character shown. It is limited to the text length because
        // subspan must not start past the end.
        const std::size_t start = std::min(f.scroll, f.chars.size());
        // Measured from the text's left edge, 4 pixels in, and at most the visible width: in a
        // field at x 100 and 200 wide, a drag to 150 gives 46 and one to 400 gives 192. The 64-bit
        // sum cannot overflow, and the clamp below makes the cast back to 32 bits exact.
        const std::int64_t room = std::min<std::int64_t>(std::int64_t{x} - w.x - 4, f.width - 8);
        const std::size_t fit = gui::chars_fitting_width(
            text.font_context(), std::span<const char32_t>(f.chars).subspan(start),
            static_cast<std::int32_t>(std::clamp<std::int64_t>(room, INT32_MIN, INT32_MAX)));
        text_field_move_caret(f, text.font_context(), std::min(start + fit, f.chars.size()), true);
    } else if (const auto* sl = std::get_if<widget::Slider>(&w.payload)) {
        if (InputState* st = state_for(s, sl->input))
            if (auto* range = std::get_if<input_state::NumberRange>(st))
                range->position = slider_position(w, x);
    }
}

bool is_death_screen(const WidgetScreen& s) {
    // The confirmation counts as a death screen too, so Escape is refused on it, Back closes it,
    // and a server dialog can lead back to it.
    return std::holds_alternative<screen_source::DeathScreen>(s.source) ||
           std::holds_alternative<screen_source::QuitConfirmation>(s.source);
}

namespace {

// The screen a dialog or the waiting screen goes back to, taken out of it.
std::optional<cn::Box<WidgetScreen>> take_parent(WidgetScreen& s) {
    // Moving from the optional leaves it engaged with a moved-from box. The screen must therefore
    // be replaced or destroyed afterwards and not used as if it still had its parent.
    if (auto* d = std::get_if<screen_source::Dialog>(&s.source)) return std::move(d->parent);
    if (auto* w = std::get_if<screen_source::WaitingForResponse>(&s.source))
        return std::move(w->parent);
    return std::nullopt;
}

}  // namespace

void apply_screen_response(std::optional<WidgetScreen>& open, const ScreenResponse& r) {
    if (!open || r.code == ScreenCode::Stay) return;
    // Without its dialog nothing replaces the screen.
    if (r.code == ScreenCode::ShowDialog && !r.dialog) return;
    // Both values are read out now because the cases below overwrite the open screen.
    const bool death = is_death_screen(*open);
    std::optional<cn::Box<WidgetScreen>> parent = take_parent(*open);
    switch (r.code) {
        case ScreenCode::Back:
            if (parent && !death) {
                WidgetScreen back = std::move(**parent);
                open = std::move(back);
            } else {
                open.reset();
            }
            break;
        case ScreenCode::Close:
            open.reset();
            break;
        case ScreenCode::WaitForResponse:
            // The waiting screen inherits the parent and not the dialog itself: going back from it
            // leads to where the dialog would have gone, or closes if there was no parent.
            open = new_widget_screen(screen_source::WaitingForResponse{0, std::move(parent)});
            break;
        case ScreenCode::QuitConfirm:
            open = new_widget_screen(screen_source::QuitConfirmation{});
            break;
        case ScreenCode::ShowDialog:
            // Dialogs opened from dialogs do not stack. If A with parent P shows B, then B also
            // has parent P, and A is gone.
            open = new_widget_screen(screen_source::Dialog{r.dialog, std::move(parent)});
            break;
        case ScreenCode::Stay:
            break;
    }
}

WidgetScreen server_dialog_screen(std::optional<WidgetScreen>& open,
                                  std::shared_ptr<const cn::Dialog> dialog) {
    std::optional<cn::Box<WidgetScreen>> parent;
    if (open) {
        // A death screen is kept whole as the parent, while from a dialog or waiting screen only
        // the parent is kept. Either way the slot holds a partly moved-from screen afterwards, so
        // the caller must store the returned one there.
        if (is_death_screen(*open))
            parent = cn::Box<WidgetScreen>(std::move(*open));
        else
            parent = take_parent(*open);
    }
    return new_widget_screen(screen_source::Dialog{std::move(dialog), std::move(parent)});
}

bool clear_server_dialog(std::optional<WidgetScreen>& open) {
    if (!open) return false;
    auto* d = std::get_if<screen_source::Dialog>(&open->source);
    // A waiting screen is not a dialog here and stays open.
    if (d == nullptr) return false;
    // The parent lives inside the screen held by the slot, so it is moved to a local first;
    // assigning it directly would overwrite the object that owns it.
    std::optional<WidgetScreen> back;
    if (d->parent) back = std::move(**d->parent);
    open = std::move(back);
    return true;
}

bool drop_death_screen(std::optional<WidgetScreen>& open) {
    if (!open) return false;
    // A dialog over the death screen stays open, but no longer leads back
    // to a death that is over.
    std::optional<cn::Box<WidgetScreen>>* parent = nullptr;
    if (auto* d = std::get_if<screen_source::Dialog>(&open->source))
        parent = &d->parent;
    else if (auto* w = std::get_if<screen_source::WaitingForResponse>(&open->source))
        parent = &w->parent;
    if (parent != nullptr) {
        // The three dereferences go through the pointer, the optional and the box. The result is
        // false even when the parent was dropped, since the screen on top is still open.
        if (*parent && is_death_screen(***parent)) parent->reset();
        return false;
    }
    if (!is_death_screen(*open)) return false;
    open.reset();
    return true;
}

void screen_gui_tick(WidgetScreen& s) {
    if (std::holds_alternative<screen_source::DeathScreen>(s.source)) {
        // The counter stops at the maximum instead of overflowing. The widgets wake only on the
        // tick that reaches exactly 20, so a respawn button switched off later is not switched on
        // again.
        if (s.tick_counter == INT32_MAX) return;
        if (++s.tick_counter == 20)
            for (Widget& w : s.widgets) w.active = true;
    } else if (std::holds_alternative<screen_source::QuitConfirmation>(s.source)) {
        if (s.tick_counter == INT32_MIN) return;
        // Counts down from the value the screen was made with and wakes the buttons at exactly 0.
        // It then goes on below zero, down to the minimum, so this happens once.
        if (--s.tick_counter == 0)
            for (Widget& w : s.widgets)
                if (std::holds_alternative<widget::Button>(w.payload)) w.active = true;
    } else if (auto* wait = std::get_if<screen_source::WaitingForResponse>(&s.source)) {
        if (wait->wait_ticks >= 100) return;
        // Whole seconds before and after the tick are compared: going from 19 to 20 changes 0 to 1
        // and resets the layout width so the label can be renewed. That happens at 20, 40, 60, 80
        // and 100 ticks, after which the counter stands still.
        const std::uint32_t before = wait->wait_ticks / 20;
        ++wait->wait_ticks;
        if (wait->wait_ticks / 20 != before) s.laid_out_width = 0;
    }
}

void queue_screen_requests(MenuState& state, const std::vector<ScreenRequest>& requests,
                           MenuClock::time_point now) {
    for (const ScreenRequest& request : requests) {
        std::visit(
            [&](const auto& r) {
                using T = std::decay_t<decltype(r)>;
                namespace sr = screen_request;
                if constexpr (std::is_same_v<T, sr::ClickSound>) {
                    // Stops at the maximum, as wrapping to 0 would look like fewer clicks.
                    if (state.click_count != UINT32_MAX) ++state.click_count;
                } else if constexpr (std::is_same_v<T, sr::RunCommand>) {
                    queue_menu_action(state, menu_action::SendChat{"/" + r.command});
                } else if constexpr (std::is_same_v<T, sr::SuggestCommand>) {
                    open_chat_with_text(state, r.command, now);
                } else {
                    // The remaining request types are aliases of menu actions, so they are queued
                    // unchanged. A new request type that is not one needs its own branch above.
                    queue_menu_action(state, r);
                }
            },
            request);
    }
}

}  // namespace client::menus
