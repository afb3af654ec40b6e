#include "client/menus/widget_screen.hpp"

#include "client-net/text/replace.hpp"

namespace client::menus {

Widget::Widget() = default;
Widget::Widget(WidgetKind kind, std::int32_t w, std::int32_t h)
    : payload(std::move(kind)), width(w), height(h) {}
Widget::Widget(const Widget&) = default;
Widget::Widget(Widget&&) noexcept = default;
Widget& Widget::operator=(const Widget& other) {
    return client_net::replace_by_copy(*this, other);
}
Widget& Widget::operator=(Widget&& other) noexcept {
    return client_net::replace_by_move(*this, other);
}
Widget::~Widget() = default;

WidgetScreen::WidgetScreen() = default;
WidgetScreen::WidgetScreen(const WidgetScreen&) = default;
WidgetScreen::WidgetScreen(WidgetScreen&&) noexcept = default;
// The assignments replace the whole value: member-wise assignment would
// expand an assignment of every widget, input state and source alternative
// next to the constructors' own code.
WidgetScreen& WidgetScreen::operator=(const WidgetScreen& other) {
    return client_net::replace_by_copy(*this, other);
}
WidgetScreen& WidgetScreen::operator=(WidgetScreen&& other) noexcept {
    return client_net::replace_by_move(*this, other);
}
WidgetScreen::~WidgetScreen() = default;

}  // namespace client::menus
