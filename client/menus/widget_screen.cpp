/*
 * Builds the widgets of the full-screen screens for a GUI size, places them through nested grids,
 * and answers hover and focus questions about the result. build_screen_layout clears the old
 * widgets and hands over to the layout for the screen's source, which appends widgets and refers
 * to them by index. Grids hold those indices or further grids: arrange_grid must size a grid
 * before set_layout_position can centre it or move it as a whole. Input states, scroll offset and
 * tick counter live on the screen apart from the widgets, and build_screen_layout itself leaves
 * them alone when it rebuilds.
 */
#include "client/menus/widget_screen.hpp"

#include "client/menus/widget_layout.hpp"

#include "client/gui/line_break.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace client::menus {

namespace cn = client_net;

namespace {

// Cuts toward zero, so -1.5 becomes -1 where floor32 gives -2. The two differ just for negative
// fractions, which occur when content is larger than the space it is centred in.
std::int32_t trunc32(float v) {
    return platform::saturating_cast<std::int32_t>(std::trunc(v));
}
std::int32_t floor32(float v) {
    return platform::saturating_cast<std::int32_t>(std::floor(v));
}

}  // namespace

namespace layout_helpers {

// A grid reports the size stored by its last arrange_grid, so a nested grid must be arranged
// before its parent asks. An index past the widgets counts as an empty item.
Size item_size(const LayoutItem& item, const std::vector<Widget>& widgets) {
    if (const auto* i = std::get_if<std::uint64_t>(&item)) {
        if (*i >= widgets.size()) return {};
        return {widgets[*i].width, widgets[*i].height};
    }
    const GridLayout& g = *std::get<cn::Box<GridLayout>>(item);
    return {g.width, g.height};
}

// The item must hold a grid; std::get throws if it holds a widget index.
GridLayout& grid_of(LayoutItem& item) {
    // Box hands out const access only; the layout owns the grid outright.
    return const_cast<GridLayout&>(*std::get<cn::Box<GridLayout>>(item));
}

LayoutItem boxed(GridLayout grid) {
    return cn::Box<GridLayout>(std::move(grid));
}

// Returns an index rather than a reference, because the next push may move the vector's storage.
// The index holds until the widgets are cleared for a new layout.
std::uint64_t push_widget(WidgetScreen& s, WidgetKind kind, std::int32_t w, std::int32_t h,
                          bool active) {
    s.widgets.emplace_back(std::move(kind), w, h).active = active;
    return s.widgets.size() - 1;
}

// Taking the larger of the two first keeps the result at zero when `inner` does not fit. 33 around
// 10 leaves 23, and half of that rounds down to 11.
std::int32_t half_floor(std::int32_t outer, std::int32_t inner) {
    return floor32(static_cast<float>(std::max(outer, inner) - inner) * 0.5f);
}

// Same clamp as half_floor, but a half goes up: 33 around 10 gives 12.
std::int32_t half_round(std::int32_t outer, std::int32_t inner) {
    return floor32(static_cast<float>(std::max(outer, inner) - inner) * 0.5f + 0.5f);
}

}  // namespace layout_helpers

using namespace layout_helpers;

namespace {

// Shares t over n parts, the remainder spread evenly (10 over 3: 3, 3, 4).
std::vector<std::int32_t> even_share(std::int32_t t, std::int32_t n) {
    std::vector<std::int32_t> out;
    // `n` must be at least 1, which arrange_grid ensures by skipping spans below that.
    const std::int32_t q = t / n, r = t % n;
    std::int32_t acc = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // The remainder builds up until it makes a whole unit. For 10 over 3, q is 3 and r is 1,
        // so `acc` runs 1, 2, 3 and the third part takes the extra one.
        acc += r;
        if (acc >= n) {
            out.push_back(q + 1);
            acc -= n;
        } else {
            out.push_back(q);
        }
    }
    return out;
}

// Counterpart of item_size for positions, which are absolute GUI coordinates and not offsets
// within the parent grid.
std::pair<std::int32_t, std::int32_t> item_position(const LayoutItem& item,
                                                    const std::vector<Widget>& widgets) {
    if (const auto* i = std::get_if<std::uint64_t>(&item)) {
        if (*i >= widgets.size()) return {0, 0};
        return {widgets[*i].x, widgets[*i].y};
    }
    const GridLayout& g = *std::get<cn::Box<GridLayout>>(item);
    return {g.x, g.y};
}

cn::RichText translated(std::string key, std::vector<cn::TranslationArg> args = {}) {
    return cn::RichText{
        cn::content::Translatable{std::move(key), std::nullopt, std::move(args)}, {}, {}};
}

cn::RichText literal(std::string text) {
    return cn::RichText{cn::content::Literal{std::move(text)}, {}, {}};
}

void layout_death_screen(WidgetScreen& s, gui::GuiTextState& text, std::int32_t w, std::int32_t h,
                         const cn::RichText& message) {
    // Evaluated when the layout runs. The tick counter survives a rebuild, so resizing after 20
    // ticks does not lock the buttons again.
    const bool ready = s.tick_counter >= 20;
    const std::uint64_t respawn =
        add_button(s, translated("deathScreen.respawn"), 200, button_action::Respawn{});
    const std::uint64_t title =
        add_button(s, translated("deathScreen.titleScreen"), 200, button_action::TitleScreen{});
    // Half of the 200 width is taken off the middle, so a GUI 320 wide puts both buttons at 60.
    // Their tops are 24 apart, which leaves 4 between the 20 high buttons.
    s.widgets[respawn].x = s.widgets[title].x = w / 2 - 100;
    s.widgets[respawn].y = h / 4 + 72;
    s.widgets[title].y = h / 4 + 96;
    s.widgets[respawn].active = s.widgets[title].active = ready;
    s.order = {respawn, title};
    const gui::FontContext font = text.font_context();
    auto measured = [&](const cn::RichText& t) { return gui::text_runs(text, t); };
    StyledLine heading = measured(translated("deathScreen.title"));
    const std::int32_t hw = gui::styled_width(font, heading);
    // A quarter of the width, not half, because the text is drawn at scale 2 and this centres it
    // when the position is scaled as well: with w 320 and hw 60, x is 50, doubled 100, and the 120
    // wide heading ends at 220.
    s.texts.push_back({std::move(heading), w / 4 - hw / 2, 30, 2.0f});
    StyledLine cause = measured(message);
    // An empty cause adds no text entry; the score keeps its fixed height either way.
    if (!cause.empty()) {
        const std::int32_t cw = gui::styled_width(font, cause);
        s.texts.push_back({std::move(cause), w / 2 - cw / 2, 85, 1.0f});
    }
    cn::RichText zero = literal("0");
    zero.style.colour = 0xFFFF55;
    StyledLine score =
        measured(translated("deathScreen.score.value", {cn::Box<cn::RichText>(std::move(zero))}));
    const std::int32_t sw = gui::styled_width(font, score);
    s.texts.push_back({std::move(score), w / 2 - sw / 2, 100, 1.0f});
}

void layout_quit_confirmation(WidgetScreen& s, gui::GuiTextState& text, std::int32_t w,
                              std::int32_t h) {
    StyledLine confirm = gui::text_runs(text, translated("deathScreen.quit.confirm"));
    const std::int32_t cw = gui::styled_width(text.font_context(), confirm);
    const std::uint64_t line = push_widget(s, widget::TextLine{std::move(confirm)}, cw, 9, false);
    // Even at zero size the block takes a row of the column, so the spacing of 8 is applied on
    // both sides of it.
    const std::uint64_t message = push_widget(s, widget::MessageBlock{}, 0, 0, false);
    // The test runs opposite to the death screen's: new_widget_screen starts this screen at 20,
    // and the buttons are active at zero or below.
    const bool ready = s.tick_counter <= 0;
    const std::uint64_t leave =
        add_button(s, translated("deathScreen.titleScreen"), 150, button_action::Leave{});
    const std::uint64_t respawn = add_button(s, translated("deathScreen.respawn"), 150,
                                             button_action::RespawnFromConfirmation{});
    s.widgets[leave].active = s.widgets[respawn].active = ready;
    // The 16 margin goes above each button, making the row 36 high. Two buttons of 150 and the
    // spacing of 4 make it 304 wide.
    GridLayout row{{}, 0, 0, 0, 0, 0, 4, GridFill::Across};
    row.add(leave, 0, 0).margin_top = 16;
    row.add(respawn, 0, 0).margin_top = 16;
    GridLayout column{{}, 0, 0, 0, 0, 8, 0, GridFill::Down};
    column.add(line, 0.5f, 0);
    column.add(message, 0.5f, 0);
    column.add(boxed(std::move(row)), 0.5f, 0);
    // Must come before the centring below, which reads the width and height set here. With a 9
    // high line, an empty message and the 36 high row, the column is 9 + 8 + 0 + 8 + 36 = 61 high.
    arrange_grid(s.widgets, column);
    LayoutItem root = boxed(std::move(column));
    const GridLayout& c = *std::get<cn::Box<GridLayout>>(root);
    set_layout_position(root, s.widgets, trunc32(static_cast<float>(w - c.width) * 0.5f),
                        trunc32(static_cast<float>(h - c.height) * 0.5f));
    s.order = {line, message, leave, respawn};
}

// The button goes through three stages by `t`: hidden below 20, shown with a countdown but
// inactive below 100, then an active back button. The digit is 5 - t / 20, so 20 gives 4 and 99
// gives 1.
void layout_waiting(WidgetScreen& s, gui::GuiTextState& text, std::int32_t w, std::int32_t h,
                    std::uint32_t t) {
    cn::RichText label = t < 20 ? literal("")
                         : t < 100
                             ? translated("gui.waitingForResponse.button.inactive",
                                          {std::string(1, static_cast<char>('0' + 5 - t / 20))})
                             : translated("gui.back");
    const std::uint64_t button = add_button(s, std::move(label), 200, button_action::Back{});
    s.widgets[button].visible = t >= 20;
    s.widgets[button].active = t >= 100;
    StyledLine title_chars = gui::text_runs(text, translated("gui.waitingForResponse.title"));
    const std::int32_t tw = gui::styled_width(text.font_context(), title_chars);
    const std::uint64_t title =
        push_widget(s, widget::TextLine{std::move(title_chars)}, tw, 9, false);
    s.widgets[title].x = half_floor(w, tw);
    s.widgets[title].y = half_round(33, 9);
    s.widgets[button].x = (w - 200) / 2;
    // In a low GUI the button moves up so that its 20 height still ends at the bottom edge: a
    // height of 80 puts it at 60 instead of 63.
    s.widgets[button].y = std::min(h - 20, 63);
    s.order = {title, button};
}

}  // namespace

// The last branch takes every remaining kind of action, so a kind added to the variant without
// `id` and `additions` fails to compile here.
ButtonAction dialog_button_action(const std::optional<cn::DialogAction>& action) {
    if (!action) return button_action::None{};
    return std::visit(
        [](const auto& a) -> ButtonAction {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, cn::dialog_action::Static>)
                return button_action::Static{a.click};
            else if constexpr (std::is_same_v<A, cn::dialog_action::RunCommandTemplate>)
                return button_action::RunCommandTemplate{a.template_text};
            else
                return button_action::CustomTemplate{a.id, a.additions};
        },
        *action);
}

// The next place is one past the highest row or column in use, whatever the cell's other
// coordinate, and spans are not counted. Explicit fill advances by column like Across. The
// returned reference lasts until the next cell is added, since `cells` may move.
LayoutCell& GridLayout::add_cell(float ax, float ay) {
    std::int32_t next = 0;
    for (const LayoutCell& c : cells)
        next = std::max(next, (fill == GridFill::Down ? c.row : c.column) + 1);
    LayoutCell& cell = cells.emplace_back();
    cell.align_x = ax;
    cell.align_y = ay;
    if (fill == GridFill::Down)
        cell.row = next;
    else
        cell.column = next;
    return cell;
}

LayoutCell& GridLayout::add(std::uint64_t widget, float ax, float ay) {
    LayoutCell& cell = add_cell(ax, ay);
    // Works because a fresh cell's item holds the variant's first alternative, the widget index.
    std::get<std::uint64_t>(cell.item) = widget;
    return cell;
}

LayoutCell& GridLayout::add(LayoutItem item, float ax, float ay) {
    LayoutCell& cell = add_cell(ax, ay);
    cell.item = std::move(item);
    return cell;
}

WidgetScreen new_widget_screen(ScreenSource source) {
    WidgetScreen s;
    // Has to read `source` before the next line moves it away.
    s.tick_counter = std::holds_alternative<screen_source::QuitConfirmation>(source) ? 20 : 0;
    s.source = std::move(source);
    return s;
}

std::uint64_t add_button(WidgetScreen& s, cn::RichText label, std::int32_t width,
                         ButtonAction action) {
    return push_widget(s, widget::Button{std::move(action), std::move(label)}, width, 20, true);
}

// Arranges nested grids first, then sizes rows and columns to their largest need, then places each
// cell in its share. Positions start from the grid's own x and y, so a grid that has already been
// placed can be arranged again where it stands.
void arrange_grid(std::vector<Widget>& widgets, GridLayout& g) {
    for (LayoutCell& c : g.cells)
        if (std::holds_alternative<cn::Box<GridLayout>>(c.item))
            arrange_grid(widgets, grid_of(c.item));
    // Starting at one row and one column keeps the back() calls at the end valid for a grid
    // without cells, which comes out as 0 by 0.
    std::int32_t rows = 1, columns = 1;
    for (const LayoutCell& c : g.cells) {
        rows = std::max(rows, c.row + std::max(c.row_span, 1));
        columns = std::max(columns, c.column + std::max(c.column_span, 1));
    }
    std::vector<std::int32_t> heights(static_cast<std::size_t>(rows)),
        widths(static_cast<std::size_t>(columns));
    // Raises each spanned row or column to its share of `need` and never shrinks one. The spacing
    // inside the span is taken off beforehand: 310 over two columns spaced 2 apart asks for 154
    // each.
    auto spread = [](std::vector<std::int32_t>& sizes, std::int32_t start, std::int32_t span,
                     std::int32_t need) {
        const std::vector<std::int32_t> parts = even_share(need, span);
        for (std::int32_t k = 0; k < span; ++k) {
            auto& size = sizes[static_cast<std::size_t>(start + k)];
            size = std::max(size, parts[static_cast<std::size_t>(k)]);
        }
    };
    for (const LayoutCell& c : g.cells) {
        const Size s = item_size(c.item, widgets);
        if (c.row_span >= 1)
            spread(heights, c.row, c.row_span,
                   s.h + c.margin_top + c.margin_bottom - (c.row_span - 1) * g.row_spacing);
        if (c.column_span >= 1)
            spread(widths, c.column, c.column_span,
                   s.w + c.margin_left + c.margin_right - (c.column_span - 1) * g.column_spacing);
    }
    std::vector<std::int32_t> row_at(heights.size()), column_at(widths.size());
    for (std::size_t i = 1; i < heights.size(); ++i)
        row_at[i] = row_at[i - 1] + heights[i - 1] + g.row_spacing;
    for (std::size_t i = 1; i < widths.size(); ++i)
        column_at[i] = column_at[i - 1] + widths[i - 1] + g.column_spacing;
    for (LayoutCell& c : g.cells) {
        std::int32_t sw = 0, sh = 0;
        for (std::int32_t k = 0; k < c.column_span; ++k)
            sw += widths[static_cast<std::size_t>(c.column + k)];
        for (std::int32_t k = 0; k < c.row_span; ++k)
            sh += heights[static_cast<std::size_t>(c.row + k)];
        const Size s = item_size(c.item, widgets);
        // The free width left in the cell after the item and its margins. A 100 wide line in a 304
        // wide column leaves 204, and an alignment of 0.5 puts it 102 from the left.
        const float fx = static_cast<float>(sw + g.column_spacing * (c.column_span - 1) -
                                            (s.w + c.margin_right)) -
                         static_cast<float>(c.margin_left);
        const float fy =
            static_cast<float>(sh + g.row_spacing * (c.row_span - 1) - (s.h + c.margin_bottom)) -
            static_cast<float>(c.margin_top);
        // Halves are treated differently on the two axes: 5 free units at 0.5 give 2 across but 3
        // down.
        const std::int32_t dx = trunc32(fx * c.align_x + static_cast<float>(c.margin_left));
        const std::int32_t dy = floor32(fy * c.align_y + static_cast<float>(c.margin_top) + 0.5f);
        set_layout_position(c.item, widgets,
                            g.x + column_at[static_cast<std::size_t>(c.column)] + dx,
                            g.y + row_at[static_cast<std::size_t>(c.row)] + dy);
    }
    g.width = column_at.back() + widths.back();
    g.height = row_at.back() + heights.back();
}

// Moves a grid by shifting its children by the difference from its old corner, so their
// arrangement stays intact and repeating the call with the same target changes nothing.
void set_layout_position(LayoutItem& item, std::vector<Widget>& widgets, std::int32_t x,
                         std::int32_t y) {
    if (const auto* i = std::get_if<std::uint64_t>(&item)) {
        if (*i < widgets.size()) {
            widgets[*i].x = x;
            widgets[*i].y = y;
        }
        return;
    }
    GridLayout& g = grid_of(item);
    for (LayoutCell& c : g.cells) {
        const auto [cx, cy] = item_position(c.item, widgets);
        set_layout_position(c.item, widgets, x + cx - g.x, y + cy - g.y);
    }
    // Updated after the loop, because every child's offset is computed from the old corner.
    g.x = x;
    g.y = y;
}

// Goes depth first in cell order and appends to `out` without clearing it.
void collect_layout_widgets(const LayoutItem& item, std::vector<std::uint64_t>& out) {
    if (const auto* i = std::get_if<std::uint64_t>(&item)) {
        out.push_back(*i);
        return;
    }
    for (const LayoutCell& c : std::get<cn::Box<GridLayout>>(item)->cells)
        collect_layout_widgets(c.item, out);
}

// Five buttons in two columns fill rows 0 and 1, and the fifth goes into `rest`, a grid in row 2
// spanning both columns. The returned grid has no size or positions until arrange_grid runs on it
// or on a parent.
GridLayout button_grid(const std::vector<std::uint64_t>& buttons, std::int32_t columns) {
    // Zero or negative column counts become 1, which also keeps the divisions below valid.
    const std::int32_t c = columns < 2 ? 1 : columns;
    const auto n = static_cast<std::int32_t>(buttons.size());
    const std::int32_t full = c * (n / c);
    GridLayout g{{}, 0, 0, 0, 0, 2, 2, GridFill::Explicit};
    GridLayout rest{{}, 0, 0, 0, 0, 0, 2, GridFill::Across};
    for (std::int32_t k = 0; k < n; ++k) {
        const std::uint64_t index = buttons[static_cast<std::size_t>(k)];
        if (k < full) {
            LayoutCell cell{index};
            cell.align_x = 0.5f;
            cell.row = k / c;
            cell.column = k % c;
            g.cells.push_back(std::move(cell));
        } else {
            rest.add(index, 0.5f, 0);
        }
    }
    if (n != full) {
        LayoutCell cell{boxed(std::move(rest))};
        cell.align_x = 0.5f;
        cell.row = n / c;
        cell.column_span = c;
        g.cells.push_back(std::move(cell));
    }
    return g;
}

// Sets the scrolled body from the panel's position and the whole offset instead of adding a step,
// so calls do not accumulate error. It has to run again after the offset or the panel changes. A
// panel at y 33 with offset 12.7 puts the body at 21.
void update_scroll_list(WidgetScreen& s) {
    if (!s.scroll_members || s.scroll_panel >= s.widgets.size() || !s.body_root) return;
    const Widget& panel = s.widgets[s.scroll_panel];
    const auto offset = platform::saturating_cast<std::int32_t>(std::trunc(s.scroll_offset));
    set_layout_position(*s.body_root, s.widgets, panel.x + 10,
                        static_cast<std::int32_t>(std::clamp<std::int64_t>(
                            std::int64_t{panel.y} - offset, INT32_MIN, INT32_MAX)));
}

// The right and bottom edges are outside: x 60 with width 200 covers 60 to 259, and a widget of
// zero size contains no point. The sums are 64-bit so that they cannot overflow.
bool widget_contains(const Widget& w, std::int32_t x, std::int32_t y) {
    return w.x <= x && std::int64_t{x} < std::int64_t{w.x} + w.width && w.y <= y &&
           std::int64_t{y} < std::int64_t{w.y} + w.height;
}

namespace {
bool hoverable(const Widget& w) {
    return std::holds_alternative<widget::Button>(w.payload) ||
           std::holds_alternative<widget::WarningButton>(w.payload) ||
           std::holds_alternative<widget::OptionButton>(w.payload) ||
           std::holds_alternative<widget::Slider>(w.payload);
}
}  // namespace

// Writes one flag per widget, indexed like `widgets`. Active and visible are not consulted, so an
// inactive button can still be flagged.
void widget_hover_flags(const WidgetScreen& s, std::optional<CursorPoint> cursor,
                        std::vector<std::uint8_t>& flags) {
    flags.assign(s.widgets.size(), 0);
    if (!cursor) return;
    for (std::uint64_t i : s.order) {
        if (i >= s.widgets.size()) continue;
        const Widget& w = s.widgets[i];
        flags[i] = hoverable(w) && widget_contains(w, cursor->x, cursor->y) ? 1 : 0;
        if (std::holds_alternative<widget::ScrollPanel>(w.payload) && s.scroll_members) {
            // Members scrolled beyond the panel keep their positions, so the cursor must be inside
            // the panel as well as the member.
            const bool inside = widget_contains(w, cursor->x, cursor->y);
            for (std::uint64_t m : *s.scroll_members) {
                if (m >= s.widgets.size()) continue;
                const Widget& member = s.widgets[m];
                flags[m] =
                    inside && hoverable(member) && widget_contains(member, cursor->x, cursor->y);
            }
        }
    }
}

// Wraps twice: at `width` less 8 for the lines returned, then at the widest of those lines for the
// count behind the height. A count of three gives 9 * 3 + 8 = 35.
TextBlockLines wrap_text_block(gui::GuiTextState& text, const cn::RichText& component,
                               std::int32_t width) {
    const std::vector<gui::StyledSpan> spans =
        gui::flatten_component(text.text_context(), component);
    const gui::FontContext font = text.font_context();
    auto advance = [&](const gui::SpanStyle& style, char32_t cp) {
        return gui::glyph_advance(font, style, cp);
    };
    TextBlockLines out;
    out.lines = gui::wrap_spans(spans, width - 8, advance);
    std::int32_t widest = 0;
    for (const StyledLine& line : out.lines)
        widest = std::max(widest, gui::styled_width(font, line));
    const auto n = static_cast<std::int32_t>(gui::wrap_spans(spans, widest, advance).size());
    out.height = 9 * n + 8;
    return out;
}

void build_screen_layout(WidgetScreen& s, gui::GuiTextState& text, std::int32_t w, std::int32_t h) {
    // Only the size is compared, so a change to the source or the tick counter does not rebuild
    // the layout. Clearing the widgets forces it.
    if (s.laid_out_width == w && s.laid_out_height == h && !s.widgets.empty()) return;
    const std::optional<std::uint64_t> focus = s.focus;
    s.widgets.clear();
    s.order.clear();
    s.scroll_members.reset();
    s.body_root.reset();
    s.texts.clear();
    s.laid_out_width = w;
    s.laid_out_height = h;
    std::visit(
        [&](const auto& source) {
            using S = std::decay_t<decltype(source)>;
            if constexpr (std::is_same_v<S, screen_source::Dialog>) {
                if (source.dialog) layout_dialog(s, text, w, h, *source.dialog);
            } else if constexpr (std::is_same_v<S, screen_source::DeathScreen>) {
                layout_death_screen(s, text, w, h, source.message);
            } else if constexpr (std::is_same_v<S, screen_source::QuitConfirmation>) {
                layout_quit_confirmation(s, text, w, h);
            } else {
                layout_waiting(s, text, w, h, source.wait_ticks);
            }
        },
        s.source);
    // Restored by index, which relies on a rebuild adding the widgets in the same order; an index
    // that no longer exists is dropped. Bypassing focus_widget avoids restarting a text field's
    // caret.
    s.focus = focus && *focus < s.widgets.size() ? focus : std::nullopt;
}

void focus_widget(WidgetScreen& s, std::optional<std::uint64_t> index, double now) {
    // Focusing the same widget again changes nothing, so its caret does not restart.
    if (s.focus == index) return;
    // Finds the input state behind a slider or text input, and null for other kinds or an input
    // index out of range. The widget index is not checked here, so callers must do it first.
    auto state_of = [&](std::uint64_t i) -> InputState* {
        const Widget& w = s.widgets[i];
        std::uint64_t input = 0;
        if (const auto* sl = std::get_if<widget::Slider>(&w.payload))
            input = sl->input;
        else if (const auto* ti = std::get_if<widget::TextInput>(&w.payload))
            input = ti->input;
        else
            return nullptr;
        return input < s.input_states.size() ? &s.input_states[input] : nullptr;
    };
    // The old slider is released before `focus` is overwritten, since this is the last point where
    // its index is known.
    if (s.focus && *s.focus < s.widgets.size() &&
        std::holds_alternative<widget::Slider>(s.widgets[*s.focus].payload))
        if (InputState* st = state_of(*s.focus))
            if (auto* range = std::get_if<input_state::NumberRange>(st)) range->active = false;
    s.focus = index;
    if (!index || *index >= s.widgets.size()) return;
    InputState* st = state_of(*index);
    if (st == nullptr) return;
    if (std::holds_alternative<widget::Slider>(s.widgets[*index].payload)) {
        if (auto* range = std::get_if<input_state::NumberRange>(st)) range->active = true;
    } else if (auto* t = std::get_if<input_state::Text>(st)) {
        t->caret_blink_start = now;
    }
}

}  // namespace client::menus
