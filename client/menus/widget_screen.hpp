#pragma once
// The full-screen screens made of widgets: the server's dialogs, the death
// screen, its quit confirmation and the waiting-for-response screen. The
// record, its widgets and input states, the layout grids that place them,
// the screens' layouts for a GUI size, focus, and the hover rule.

#include "client/gui/styled_text.hpp"
#include "client/gui/text_measure.hpp"
#include "client/menus/text_field.hpp"

#include "client-net/text/dialog.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client::menus {

using gui::StyledChar;
using StyledLine = std::vector<StyledChar>;

namespace button_action {
struct None {};
struct Static {
    client_net::SpanClickEvent click;
};
struct RunCommandTemplate {
    std::string template_text;
};
struct CustomTemplate {
    std::string id;
    std::optional<nbt::NbtValue> additions;
};
struct Respawn {};
struct TitleScreen {};
struct Leave {};
struct RespawnFromConfirmation {};
struct Back {};
}  // namespace button_action
using ButtonAction =
    std::variant<button_action::None, button_action::Static, button_action::RunCommandTemplate,
                 button_action::CustomTemplate, button_action::Respawn, button_action::TitleScreen,
                 button_action::Leave, button_action::RespawnFromConfirmation, button_action::Back>;

namespace widget {
struct TextLine {
    StyledLine chars;
};
struct TextBlock {
    std::vector<StyledLine> lines;
};
struct MessageBlock {
    std::vector<StyledLine> lines;
};
struct Button {
    ButtonAction action;
    client_net::RichText label;
};
struct WarningButton {};
struct ItemBox {};
struct ScrollPanel {};
struct TextInput {
    std::uint64_t input = 0;
};
struct Checkbox {
    std::vector<StyledLine> label;
    std::uint64_t input = 0;
    std::int32_t label_height = 0;
};
struct OptionButton {
    std::uint64_t input = 0;
};
struct Slider {
    std::uint64_t input = 0;
};
}  // namespace widget
using WidgetKind =
    std::variant<widget::TextLine, widget::TextBlock, widget::MessageBlock, widget::Button,
                 widget::WarningButton, widget::ItemBox, widget::ScrollPanel, widget::TextInput,
                 widget::Checkbox, widget::OptionButton, widget::Slider>;

// A dialog button's action as the button runs it; none without an action.
ButtonAction dialog_button_action(const std::optional<client_net::DialogAction>& action);

// Made, copied, moved and destroyed out of line (widget_values.cpp), as
// the screen is: inline, every file that moves a widget would expand the
// moves of all its kinds and of the texts and actions in them.
struct Widget final {
    Widget();
    explicit Widget(WidgetKind kind, std::int32_t width = 0, std::int32_t height = 0);
    Widget(const Widget&);
    Widget(Widget&&) noexcept;
    Widget& operator=(const Widget&);
    Widget& operator=(Widget&&) noexcept;
    ~Widget();

    WidgetKind payload;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t focus_order = 0;
    bool active = true, visible = true;
};

namespace input_state {
struct Text {
    TextField field;
    double caret_blink_start = 0;
};
struct Boolean {
    bool ticked = false;
};
struct SingleOption {
    std::uint64_t selected = 0;
};
struct NumberRange {
    double position = 0.5;
    bool active = false;
};
}  // namespace input_state
using InputState = std::variant<input_state::Text, input_state::Boolean, input_state::SingleOption,
                                input_state::NumberRange>;

struct GridLayout;
using LayoutItem = std::variant<std::uint64_t, client_net::Box<GridLayout>>;

struct LayoutCell {
    LayoutItem item;
    std::int32_t margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
    float align_x = 0, align_y = 0;
    std::int32_t row = 0, column = 0, row_span = 1, column_span = 1;
};

enum class GridFill : std::uint8_t { Across = 0, Down = 1, Explicit = 2 };

struct GridLayout {
    std::vector<LayoutCell> cells;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t row_spacing = 0, column_spacing = 0;
    GridFill fill = GridFill::Across;

    // Appends a cell at the next free place of its fill.
    LayoutCell& add(std::uint64_t widget, float align_x, float align_y);
    LayoutCell& add(LayoutItem item, float align_x, float align_y);

private:
    LayoutCell& add_cell(float align_x, float align_y);
};

struct ScreenText {
    StyledLine runs;
    std::int32_t x = 0, y = 0;
    float scale = 1;
};

struct WidgetScreen;
namespace screen_source {
struct Dialog {
    std::shared_ptr<const client_net::Dialog> dialog;
    std::optional<client_net::Box<WidgetScreen>> parent;
};
struct DeathScreen {
    client_net::RichText message;
};
struct QuitConfirmation {};
struct WaitingForResponse {
    std::uint32_t wait_ticks = 0;
    std::optional<client_net::Box<WidgetScreen>> parent;
};
}  // namespace screen_source
using ScreenSource =
    std::variant<screen_source::Dialog, screen_source::DeathScreen, screen_source::QuitConfirmation,
                 screen_source::WaitingForResponse>;

struct WidgetScreen final {
    WidgetScreen();
    WidgetScreen(const WidgetScreen&);
    WidgetScreen(WidgetScreen&&) noexcept;
    WidgetScreen& operator=(const WidgetScreen&);
    WidgetScreen& operator=(WidgetScreen&&) noexcept;
    ~WidgetScreen();

    std::optional<std::uint64_t> focus;
    std::optional<LayoutItem> body_root;
    std::vector<Widget> widgets;
    std::vector<std::uint64_t> order;
    std::vector<ScreenText> texts;
    std::vector<InputState> input_states;
    std::uint64_t scroll_panel = 0;
    std::optional<std::vector<std::uint64_t>> scroll_members;
    ScreenSource source;
    double scroll_offset = 0;
    std::int32_t laid_out_width = 0, laid_out_height = 0;
    std::int32_t content_height = 0;
    std::int32_t tick_counter = 0;
    bool keyboard_focus = false;
    bool dragging = false;
};

// A new screen of this kind, laid out by its first frame.
WidgetScreen new_widget_screen(ScreenSource source);

// ---- layout operations ------------------------------------------------------

std::uint64_t add_button(WidgetScreen& screen, client_net::RichText label, std::int32_t width,
                         ButtonAction action);
void arrange_grid(std::vector<Widget>& widgets, GridLayout& grid);
void set_layout_position(LayoutItem& item, std::vector<Widget>& widgets, std::int32_t x,
                         std::int32_t y);
void collect_layout_widgets(const LayoutItem& item, std::vector<std::uint64_t>& out);

// Buttons already added to the screen in rows of `columns`, an incomplete
// last row centred under them.
GridLayout button_grid(const std::vector<std::uint64_t>& buttons, std::int32_t columns);
void update_scroll_list(WidgetScreen& screen);

bool widget_contains(const Widget& w, std::int32_t x, std::int32_t y);
struct CursorPoint {
    std::int32_t x = 0, y = 0;
};
void widget_hover_flags(const WidgetScreen& screen, std::optional<CursorPoint> cursor,
                        std::vector<std::uint8_t>& flags);

// ---- screen layouts ---------------------------------------------------------

struct TextBlockLines {
    std::vector<StyledLine> lines;
    std::int32_t height = 8;
};
TextBlockLines wrap_text_block(gui::GuiTextState& text, const client_net::RichText& component,
                               std::int32_t width);

// Lays the screen out for the GUI size, unless it already is.
void build_screen_layout(WidgetScreen& screen, gui::GuiTextState& text, std::int32_t gui_width,
                         std::int32_t gui_height);

// Moves the keyboard focus: a slider left behind stops taking the arrow
// keys, a text field starts its caret in the visible phase at `now`.
void focus_widget(WidgetScreen& screen, std::optional<std::uint64_t> index, double now);

}  // namespace client::menus
