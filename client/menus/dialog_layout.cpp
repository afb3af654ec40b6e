/*
 * Builds the widgets of a dialog screen and places them as a header, a scrolling body and an
 * optional footer. Widgets are created first and referred to by id in grids; positions follow once
 * a grid is complete, since its size depends on all its items. The height left between header and
 * footer decides how much of the body shows, and the scroll state is written last from those
 * sizes. Input widgets carry only the index of their input, so what the user entered lives in the
 * screen's input states and not in the widgets.
 */
#include "client/menus/widget_layout.hpp"

#include "client/menus/dialog_inputs.hpp"

#include "client/gui/line_break.hpp"

#include <algorithm>

namespace client::menus {

namespace cn = client_net;
using namespace layout_helpers;

namespace {

// Returns the new widget's id, which the caller must put into a grid or the footer for the button
// to get a position.
std::uint64_t add_dialog_button(WidgetScreen& s, const cn::DialogButton& b) {
    return add_button(s, b.label, b.width, dialog_button_action(b.action));
}

std::vector<std::uint64_t> add_dialog_buttons(WidgetScreen& s,
                                              const std::vector<cn::DialogButton>& buttons) {
    std::vector<std::uint64_t> out;
    out.reserve(buttons.size());
    for (const cn::DialogButton& b : buttons) out.push_back(add_dialog_button(s, b));
    return out;
}

// One line of text, as wide as it runs.
std::uint64_t push_text_line(WidgetScreen& s, gui::GuiTextState& text, gui::FontContext font,
                             const cn::RichText& line) {
    StyledLine chars = gui::text_runs(text, line);
    // Measured before the runs are moved into the widget on the next line.
    const std::int32_t width = gui::styled_width(font, chars);
    return push_widget(s, widget::TextLine{std::move(chars)}, width, 9, false);
}

// Two widgets side by side (Across) or one above the other (Down), `spacing` apart.
LayoutItem pair_layout(std::uint64_t first, std::uint64_t second, GridFill fill,
                       std::int32_t spacing, float align_y) {
    // Only the gap along the fill direction is set: between rows for Down, between columns for
    // Across.
    const bool down = fill == GridFill::Down;
    GridLayout pair{{}, 0, 0, 0, 0, down ? spacing : 0, down ? 0 : spacing, fill};
    pair.add(first, 0, align_y);
    pair.add(second, 0, align_y);
    return boxed(std::move(pair));
}

}  // namespace

// Expects the screen's widgets and order to be ready for a fresh layout, as it only adds to them.
// Input states and the scroll offset are carried over from an earlier layout where they still fit.
void layout_dialog(WidgetScreen& s, gui::GuiTextState& text, std::int32_t w, std::int32_t h,
                   const cn::Dialog& d) {
    const gui::FontContext font = text.font_context();
    // Header: the title with the warning button beside it.
    const std::uint64_t warning = push_widget(s, widget::WarningButton{}, 20, 20, true);
    s.widgets[warning].focus_order = -10;
    const std::uint64_t title = push_text_line(s, text, font, d.title);
    GridLayout header{{}, 0, 0, 0, 0, 0, 10, GridFill::Across};
    header.add(title, 0.5f, 0.5f);
    header.add(warning, 0.5f, 0.5f);

    GridLayout body{{}, 0, 0, 0, 0, 10, 0, GridFill::Down};
    // The widget takes the full given width even when its text is narrower; its height comes from
    // the wrapping, so the text has to be wrapped before the widget is pushed.
    auto text_block = [&](const cn::RichText& contents, std::int32_t width) {
        TextBlockLines block = wrap_text_block(text, contents, width);
        return push_widget(s, widget::TextBlock{std::move(block.lines)}, width, block.height, true);
    };
    for (const cn::DialogBody& element : d.body) {
        if (const auto* m = std::get_if<cn::dialog_body::PlainMessage>(&element)) {
            body.add(text_block(m->contents, m->width), 0.5f, 0);
            continue;
        }
        const auto& item = std::get<cn::dialog_body::Item>(element);
        const std::uint64_t box = push_widget(s, widget::ItemBox{}, item.width, item.height, false);
        if (item.description) {
            const std::uint64_t desc =
                text_block(item.description->contents, item.description->width);
            body.add(pair_layout(box, desc, GridFill::Across, 2, 0.5f), 0.5f, 0);
        } else {
            body.add(box, 0.5f, 0);
        }
    }

    // States are rebuilt only when their number differs from the inputs'. Laying out the same
    // dialog again, for instance at another size, therefore keeps what was typed or chosen.
    if (s.input_states.size() != d.inputs.size()) s.input_states = dialog_input_states(d, font);
    for (std::size_t i = 0; i < d.inputs.size(); ++i) {
        const cn::DialogInput& input = d.inputs[i];
        std::visit(
            [&](const auto& control) {
                using C = std::decay_t<decltype(control)>;
                if constexpr (std::is_same_v<C, cn::dialog_input::Text>) {
                    // The index `i` ties the field to its entry in `s.input_states`; the other
                    // input widgets below do the same.
                    const std::uint64_t field = push_widget(s, widget::TextInput{i}, input.width,
                                                            text_input_height(control), true);
                    if (control.label_visible) {
                        const std::uint64_t l = push_text_line(s, text, font, input.label);
                        body.add(pair_layout(l, field, GridFill::Down, 4, 0), 0.5f, 0);
                    } else {
                        body.add(field, 0.5f, 0);
                    }
                } else if constexpr (std::is_same_v<C, cn::dialog_input::Boolean>) {
                    // The label is measured unwrapped and then wrapped at 21 pixels more, so its
                    // width alone does not force a break. At most two lines are kept. A label 60
                    // wide with one line gives a widget of 81 by 17 and a label height of 9; with
                    // two lines the height is 18, enough for both.
                    const std::int32_t lw =
                        gui::styled_width(font, gui::text_runs(text, input.label));
                    std::vector<StyledLine> lines;
                    for (gui::MeasuredLine& line :
                         gui::wrap_text_lines(text, input.label, lw + 21)) {
                        if (lines.size() == 2) break;
                        lines.push_back(std::move(line.chars));
                    }
                    const std::int32_t height = lines.size() >= 2 ? 18 : 17;
                    const auto label_height = static_cast<std::int32_t>(9 * lines.size());
                    body.add(push_widget(s, widget::Checkbox{std::move(lines), i, label_height},
                                         lw + 21, height, true),
                             0.5f, 0);
                } else if constexpr (std::is_same_v<C, cn::dialog_input::SingleOption>) {
                    body.add(push_widget(s, widget::OptionButton{i}, input.width, 20, true), 0.5f,
                             0);
                } else {
                    body.add(push_widget(s, widget::Slider{i}, input.width, 20, true), 0.5f, 0);
                }
            },
            input.control);
    }

    std::optional<LayoutItem> footer;
    // A lone button is stored as a bare widget id, not as a grid, and the placing code below has
    // to tell the two apart.
    auto lone = [&](const cn::DialogButton& b) { footer = LayoutItem(add_dialog_button(s, b)); };
    std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, cn::dialog_kind::Notice>) {
                GridLayout g{{}, 0, 0, 0, 0, 0, 8, GridFill::Across};
                g.add(add_dialog_button(s, kind.action), 0, 0);
                footer = boxed(std::move(g));
            } else if constexpr (std::is_same_v<K, cn::dialog_kind::Confirmation>) {
                GridLayout g{{}, 0, 0, 0, 0, 0, 8, GridFill::Across};
                g.add(add_dialog_button(s, kind.yes), 0, 0);
                g.add(add_dialog_button(s, kind.no), 0, 0);
                footer = boxed(std::move(g));
            } else if constexpr (std::is_same_v<K, cn::dialog_kind::MultiAction>) {
                // The action buttons join the body and scroll with it, while the exit button stays
                // fixed in the footer.
                body.add(boxed(button_grid(add_dialog_buttons(s, kind.actions), kind.columns)),
                         0.5f, 0);
                if (kind.exit_action) lone(*kind.exit_action);
            } else if constexpr (std::is_same_v<K, cn::dialog_kind::ServerLinks>) {
                body.add(boxed(button_grid({}, kind.columns)), 0.5f, 0);
                if (kind.exit_action) lone(*kind.exit_action);
            } else {
                // Each entry becomes a button that opens that dialog. The click holds its own copy
                // of the entry, so it does not depend on `d` staying alive.
                std::vector<std::uint64_t> buttons;
                buttons.reserve(kind.dialogs.size());
                for (const cn::Dialog& entry : kind.dialogs)
                    buttons.push_back(add_button(
                        s, entry.external_title ? *entry.external_title : entry.title,
                        kind.button_width,
                        button_action::Static{
                            cn::click::ShowDialog{std::make_shared<const cn::Dialog>(entry)}}));
                body.add(boxed(button_grid(buttons, kind.columns)), 0.5f, 0);
                if (kind.exit_action) lone(*kind.exit_action);
            }
        },
        d.kind);
    // Height reserved at the bottom of the screen: room for a row of buttons, or a small margin
    // when there is no footer.
    const std::int32_t band = footer ? 33 : 5;

    // Pushed without a size because the panel's bounds depend on the body, which is arranged only
    // now that its last item has been added.
    const std::uint64_t panel = push_widget(s, widget::ScrollPanel{}, 0, 0, true);
    arrange_grid(s.widgets, body);
    const std::int32_t bw = body.width, ch = body.height;
    s.content_height = ch;
    // With h = 240 and a footer, at most 240 - 33 - 33 = 174 pixels are left for the body. On a
    // very low screen the difference goes negative and is held at 0.
    const std::int32_t vh = std::max(std::min(ch, h - band - 33), 0);

    arrange_grid(s.widgets, header);
    LayoutItem header_item = boxed(std::move(header));
    {
        const Size hs = item_size(header_item, s.widgets);
        set_layout_position(header_item, s.widgets, half_floor(w, hs.w), half_round(33, hs.h));
    }
    if (footer) {
        // A single button already has its size; only a grid must be arranged before its size can
        // be read.
        if (std::holds_alternative<cn::Box<GridLayout>>(*footer))
            arrange_grid(s.widgets, grid_of(*footer));
        const Size fs = item_size(*footer, s.widgets);
        set_layout_position(*footer, s.widgets, half_floor(w, fs.w),
                            h - band + half_round(band, fs.h));
    }
    // The reference is taken only after the last widget has been pushed; ids are used up to this
    // point.
    Widget& p = s.widgets[panel];
    p.width = bw + 20;
    p.height = vh;
    p.x = half_floor(w, bw + 20);
    // A short body starts at 63, a tall one moves up to use the space: for h = 240 with a footer,
    // a body of 50 gets min(157, 63) = 63 and one of 300 gets min(33, 63) = 33.
    p.y = std::min(h - band - vh, 63);

    s.scroll_panel = panel;
    LayoutItem body_item = boxed(std::move(body));
    // The ids must be collected before the layout item is moved into the screen.
    std::vector<std::uint64_t> members;
    collect_layout_widgets(body_item, members);
    s.scroll_members = std::move(members);
    s.body_root = std::move(body_item);
    const double panel_height = s.widgets[panel].height;
    // Keeps an offset from an earlier layout within the new range: a body of 300 in a panel of 174
    // allows at most 126, so 150 becomes 126. A body that fits forces 0. The list is updated only
    // after panel, members, root and offset are all set.
    s.scroll_offset = std::max(0.0, s.scroll_offset);
    s.scroll_offset =
        std::min(s.scroll_offset, std::max(static_cast<double>(ch) - panel_height, 0.0));
    update_scroll_list(s);

    Widget& warn = s.widgets[warning];
    // A wide title can push the button off the screen, so it is then put near the top right
    // corner, over the header if need be. At x = 205 on a screen 200 wide it exceeds 180 and moves
    // to 160.
    if (warn.x < 0 || warn.y < 0 || warn.x > w - 20 || warn.y > h - 20) {
        warn.x = w >= 41 ? w - 40 : 0;
        warn.y = std::min(h, 5);
    }
    // Body widgets are not listed here one by one; the panel stands for them and they are recorded
    // in `s.scroll_members`. The warning button comes last although it was created first.
    s.order.push_back(title);
    s.order.push_back(panel);
    if (footer) collect_layout_widgets(*footer, s.order);
    s.order.push_back(warning);
}

}  // namespace client::menus
