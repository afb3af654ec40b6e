/*
 * Turns a laid-out widget screen into draw list calls. draw_widget_screen paints the background,
 * then passes each index in the screen's order to draw_widget, which picks the drawing by payload
 * type, and puts the free texts on top. A scroll panel calls draw_widget again for its members
 * inside a clip. Labels of dialog inputs are built at each draw from the dialog and the input
 * states, which share one index. The screen is only read; what comes back, besides the drawing, is
 * the overflow of labels too wide to fit, appended to scrolling without clearing it.
 */
#include "client/menus/widget_draw.hpp"

#include "client/gui/sprite_sizes.hpp"
#include "client/menus/dialog_values.hpp"

#include "platform/base/numeric.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace client::menus {

namespace cn = client_net;
using gui::GuiPipeline;

namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::string_view menu_background = "minecraft:textures/gui/inworld_menu_background.png";

cn::RichText literal(std::string t) {
    return cn::RichText{cn::content::Literal{std::move(t)}, {}, {}};
}

std::int32_t line_width(gui::GuiTextState& text, std::span<const StyledChar> chars) {
    return gui::styled_width(text.font_context(), chars);
}

// Gives null both for a screen that does not come from a dialog and for a dialog source whose
// pointer is empty, so callers need a single test.
const cn::Dialog* dialog_of(const WidgetScreen& s) {
    const auto* d = std::get_if<screen_source::Dialog>(&s.source);
    return d != nullptr ? d->dialog.get() : nullptr;
}

// The flags may be shorter than the widget list; a widget without one counts as not hovered.
bool hovered(const WidgetDrawContext& c, std::uint64_t i) {
    return i < c.hover_flags.size() && c.hover_flags[i] == 1;
}

}  // namespace

// Fills in grey only when the outer style has no colour, so a label with a colour of its own keeps
// it when its button is disabled. The change is made on a copy.
cn::RichText dimmed_text(const cn::RichText& text) {
    cn::RichText copy = text;
    if (!copy.style.colour) copy.style.colour = 0xA0A0A0;
    return copy;
}

cn::RichText option_button_label(const WidgetScreen& s, std::uint64_t i) {
    const cn::Dialog* d = dialog_of(s);
    if (d == nullptr || i >= d->inputs.size()) return literal("");
    const auto* o = std::get_if<cn::dialog_input::SingleOption>(&d->inputs[i].control);
    if (o == nullptr) return literal("");
    // Without a matching input state the first option is shown. An index past the options leaves
    // the value empty instead of reading out of range.
    std::uint64_t k = 0;
    if (i < s.input_states.size())
        if (const auto* st = std::get_if<input_state::SingleOption>(&s.input_states[i]))
            k = st->selected;
    cn::RichText value = literal("");
    if (k < o->options.size())
        value = o->options[k].display ? *o->options[k].display : literal(o->options[k].id);
    if (!o->label_visible) return value;
    std::vector<cn::TranslationArg> args;
    // The order matters: the translation gets the input's label first and the value second.
    args.emplace_back(cn::Box<cn::RichText>(d->inputs[i].label));
    args.emplace_back(cn::Box<cn::RichText>(std::move(value)));
    return cn::RichText{
        cn::content::Translatable{"options.generic_value", std::nullopt, std::move(args)}, {}, {}};
}

cn::RichText slider_label(const WidgetScreen& s, std::uint64_t i) {
    const cn::Dialog* d = dialog_of(s);
    // Unlike option_button_label, a missing state gives an empty label here, because without a
    // position there is no value to work out.
    if (d == nullptr || i >= d->inputs.size() || i >= s.input_states.size()) return literal("");
    const auto* r = std::get_if<cn::dialog_input::NumberRange>(&d->inputs[i].control);
    const auto* st = std::get_if<input_state::NumberRange>(&s.input_states[i]);
    if (r == nullptr || st == nullptr) return literal("");
    const float v = number_range_value({r->start, r->end, r->step, r->initial}, st->position);
    std::vector<cn::TranslationArg> args;
    args.emplace_back(cn::Box<cn::RichText>(d->inputs[i].label));
    args.emplace_back(cn::Box<cn::RichText>(literal(format_float_text(v))));
    // The translation key comes from the dialog's own label format, with the label and the
    // formatted number as its arguments.
    return cn::RichText{
        cn::content::Translatable{r->label_format, std::nullopt, std::move(args)}, {}, {}};
}

void draw_scrolling_label(gui::GuiDrawList& list, gui::GuiTextState& text,
                          const cn::RichText& label, std::int32_t x, std::int32_t y, std::int32_t w,
                          std::int32_t h, double t, std::vector<std::int32_t>& scrolling) {
    const std::vector<StyledChar> runs = gui::text_runs(text, label);
    const std::int32_t tw = runs.empty() ? 0 : line_width(text, runs);
    // Centres a 9 pixel line in the height and moves it down by one: y 10 and h 20 give 31 / 2 + 1
    // = 16.
    const std::int32_t ty = (2 * y + h - 9) / 2 + 1;
    // Two pixels stay free on each side. A text of 126 in a width of 100 is 30 too wide, and that
    // 30 is the distance it slides.
    if (tw > w - 4) {
        const std::int32_t o = tw - (w - 4);
        // With no text the width is 0, which still exceeds w - 4 when w is below 4; such a label
        // is not reported as scrolling.
        if (!runs.empty()) scrolling.push_back(o);
        list.push_clip_rect(x + 2, y, x + w - 2, y + h);
        // One full swing takes half the overflow in units of t, but at least 3, so slightly
        // overlong labels do not jitter. An overflow of 30 gives 15.
        const double e = std::max(o * 0.5, 3.0);
        const double f =
            std::sin(std::numbers::pi / 2 * std::cos(2 * std::numbers::pi * t / e)) * 0.5 + 0.5;
        const auto shift = platform::saturating_cast<std::int32_t>(std::trunc(f * o));
        list.text(runs, x + 2 - shift, ty, white, true);
        list.pop_clip_rect();
        return;
    }
    const std::int32_t centre = (2 * x + w) / 2;
    // Bounds for the centre that keep the text 2 pixels inside both edges. With x 0, w 100 and a
    // text of 40 they are 22 and 78, so the centre 50 stands and the text starts at 30.
    const std::int32_t lo = x + tw / 2 + 2, hi = x + w - tw / 2 - 2;
    list.text(runs, std::min(std::max(centre, lo), hi) - tw / 2, ty, white, true);
}

void draw_widget(gui::GuiDrawList& list, gui::GuiTextState& text, const WidgetScreen& s,
                 std::uint64_t i, const WidgetDrawContext& c,
                 std::vector<std::int32_t>& scrolling) {
    // An index past the list or a hidden widget draws nothing, so the order and the panel's member
    // list are not checked before the call.
    if (i >= s.widgets.size() || !s.widgets[i].visible) return;
    const Widget& wd = s.widgets[i];
    const std::int32_t x = wd.x, y = wd.y, w = wd.width, h = wd.height;
    const bool focused = s.focus == i;
    auto sprite = [&](std::string_view id, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                      std::int32_t sh) {
        list.sprite(GuiPipeline::Textured, id, sx, sy, sw, sh, white);
    };
    auto state_of = [&](std::uint64_t input) -> const InputState* {
        return input < s.input_states.size() ? &s.input_states[input] : nullptr;
    };
    std::visit(
        [&](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, widget::TextLine>) {
                list.text(p.chars, x, y + (h - 9) / 2, white, true);
            } else if constexpr (std::is_same_v<P, widget::TextBlock> ||
                                 std::is_same_v<P, widget::MessageBlock>) {
                // The two kinds share the line layout, but only a TextBlock gets the focus outline
                // and the 4 pixel top margin. Lines are 9 apart, so its third one starts at y +
                // 22.
                constexpr bool block = std::is_same_v<P, widget::TextBlock>;
                if (block && s.keyboard_focus && focused) list.outline(x, y, w, h, white);
                for (std::size_t k = 0; k < p.lines.size(); ++k)
                    list.text(p.lines[k], x + w / 2 - line_width(text, p.lines[k]) / 2,
                              y + (block ? 4 : 0) + 9 * static_cast<std::int32_t>(k), white, true);
            } else if constexpr (std::is_same_v<P, widget::Button>) {
                // Disabled is tested first, so an inactive button does not light up under the
                // mouse or with focus.
                sprite(!wd.active                 ? "widget/button_disabled"
                       : hovered(c, i) || focused ? "widget/button_highlighted"
                                                  : "widget/button",
                       x, y, w, h);
                draw_scrolling_label(list, text, wd.active ? p.label : dimmed_text(p.label), x, y,
                                     w, h, c.time, scrolling);
            } else if constexpr (std::is_same_v<P, widget::WarningButton>) {
                sprite(!wd.active                 ? "dialog/warning_button_disabled"
                       : hovered(c, i) || focused ? "dialog/warning_button_highlighted"
                                                  : "dialog/warning_button",
                       x, y, w, h);
            } else if constexpr (std::is_same_v<P, widget::ScrollPanel>) {
                // Clips the members to the panel. They are drawn at their own stored positions and
                // the scroll offset is not added here, so those positions must already include it.
                list.push_clip_rect(x, y, x + w, y + h);
                if (s.scroll_members)
                    for (std::uint64_t m : *s.scroll_members)
                        draw_widget(list, text, s, m, c, scrolling);
                list.pop_clip_rect();
                const std::int32_t view = s.scroll_members && s.scroll_panel < s.widgets.size()
                                              ? s.widgets[s.scroll_panel].height
                                              : 0;
                // The part of the content that does not fit. Below 1 there is no scroller, which
                // also keeps the division further down from dividing by zero.
                const std::int64_t spare = std::int64_t{s.content_height} - view;
                if (spare >= 1) {
                    sprite("widget/scroller_background", x + w - 6, y, 6, h);
                    const float ratio =
                        static_cast<float>(static_cast<std::int32_t>(std::int64_t{h} * h)) /
                        static_cast<float>(std::max(s.content_height, 1));
                    // The thumb is to the panel as the panel is to the content: h 100 and content
                    // 200 give 50. Content 400 would give 25, raised to the minimum of 32. The
                    // inner max keeps the upper bound from falling below 32 in a low panel, as
                    // std::clamp requires.
                    const std::int32_t th = std::clamp(
                        platform::saturating_cast<std::int32_t>(ratio), 32, std::max(h - 8, 32));
                    const std::int64_t offset =
                        platform::saturating_cast<std::int32_t>(std::trunc(s.scroll_offset));
                    // Maps the scroll range onto the track left free by the thumb: h 100, thumb
                    // 50, spare 100 and offset 40 give y + 20. A negative offset stays at the top.
                    const auto ty = static_cast<std::int32_t>(
                        std::max<std::int64_t>(y + (std::int64_t{h} - th) * offset / spare, y));
                    sprite("widget/scroller", x + w - 6, ty, 6, th);
                }
            } else if constexpr (std::is_same_v<P, widget::TextInput>) {
                // The index and the kind of state are both checked; if either does not match, no
                // field is drawn.
                if (const InputState* st = state_of(p.input))
                    if (const auto* t = std::get_if<input_state::Text>(st))
                        draw_text_field(t->field, list, text.font_context(), x, y, focused,
                                        c.caret_on);
            } else if constexpr (std::is_same_v<P, widget::Checkbox>) {
                const InputState* st = state_of(p.input);
                const auto* box = st != nullptr ? std::get_if<input_state::Boolean>(st) : nullptr;
                // A missing state or one of another kind draws as unticked.
                const bool ticked = box != nullptr && box->ticked;
                sprite(ticked ? (focused ? "widget/checkbox_selected_highlighted"
                                         : "widget/checkbox_selected")
                              : (focused ? "widget/checkbox_highlighted" : "widget/checkbox"),
                       x, y, 17, 17);
                // Centres the lines on the 17 pixel box: a label height of 18 puts two lines at y
                // - 1 and y + 8.
                for (std::size_t k = 0; k < p.label.size(); ++k)
                    list.text(p.label[k], x + 21,
                              y - p.label_height / 2 + 8 + 9 * static_cast<std::int32_t>(k), white,
                              true);
            } else if constexpr (std::is_same_v<P, widget::OptionButton>) {
                sprite(focused || hovered(c, i) ? "widget/button_highlighted" : "widget/button", x,
                       y, w, h);
                draw_scrolling_label(list, text, option_button_label(s, p.input), x, y, w, h,
                                     c.time, scrolling);
            } else if constexpr (std::is_same_v<P, widget::Slider>) {
                const InputState* st = state_of(p.input);
                const auto* range =
                    st != nullptr ? std::get_if<input_state::NumberRange>(st) : nullptr;
                // Without a range state the handle rests at the left end and counts as inactive.
                const double pos = range != nullptr ? range->position : 0.0;
                const bool a = range != nullptr && range->active;
                const bool hov = hovered(c, i);
                // The track lights up while the slider has focus but is not active; once active,
                // the highlight is on the handle.
                const std::string_view track =
                    focused && !a ? "widget/slider_highlighted" : "widget/slider";
                const std::string_view handle =
                    focused
                        ? (a || hov ? "widget/slider_handle_highlighted" : "widget/slider_handle")
                        : (a || hov ? "widget/slider_handle_highlighted" : "widget/slider_handle");
                sprite(track, x, y, w, h);
                // The handle is 8 wide, so it travels w - 8: position 0.5 in a width of 200 puts
                // it at 96. It stays on the track for positions from 0 to 1.
                sprite(handle,
                       x + platform::saturating_cast<std::int32_t>(std::trunc(pos * (w - 8))), y, 8,
                       h);
                draw_scrolling_label(list, text, slider_label(s, p.input), x, y, w, h, c.time,
                                     scrolling);
            }
        },
        wd.payload);
}

void draw_widget_screen(gui::GuiDrawList& list, gui::GuiTextState& text, const WidgetScreen& s,
                        const WidgetDrawContext& c, std::vector<std::int32_t>& scrolling) {
    const std::int32_t w = s.laid_out_width, h = s.laid_out_height;
    list.new_batch();
    if (std::holds_alternative<screen_source::DeathScreen>(s.source) ||
        std::holds_alternative<screen_source::QuitConfirmation>(s.source)) {
        list.quad(GuiPipeline::Plain, 0, 0, w, h, 0x60500000u, 0xA0803030u);
    } else {
        // The GUI renderer uploads only registered textures; one it does not
        // have is skipped, which would leave the world undimmed.
        if (c.textures != nullptr) c.textures->register_texture(menu_background);
        // Texture coordinates run past 1 so that the tile repeats at its own size instead of being
        // stretched: a screen two and a half tiles wide ends at 2.5.
        constexpr gui::ImageSize tile = gui::menu_size::background_tile;
        list.textured_quad(GuiPipeline::Textured,
                           gui::TextureKey::named(std::string(menu_background)), 0, w, 0, h,
                           {0, static_cast<float>(w) / static_cast<float>(tile.width), 0,
                            static_cast<float>(h) / static_cast<float>(tile.height)},
                           white);
    }
    list.new_batch();
    // Later entries are drawn over earlier ones. Members of a scroll panel are reached through the
    // panel; one listed here as well would be drawn a second time, outside the clip.
    for (std::uint64_t i : s.order) draw_widget(list, text, s, i, c, scrolling);
    for (const ScreenText& t : s.texts) {
        // Each text gets its own transform, so its scale does not carry over to the next one.
        list.push_transform();
        list.scale(t.scale);
        list.text(t.runs, t.x, t.y, white, true);
        list.pop_transform();
    }
}

}  // namespace client::menus
