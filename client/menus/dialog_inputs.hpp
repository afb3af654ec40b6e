#pragma once
// A server dialog's inputs on its widget screen: the states they open with,
// the values they hold, and the actions and commands those values fill in.

#include "client/menus/widget_screen.hpp"

#include "nbt/value.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::menus {

// The dialog a dialog screen shows; none on other screens.
const client_net::Dialog* screen_dialog(const WidgetScreen& screen);

// The inputs' states as the dialog opens: initial texts, ticks, options
// and slider positions.
std::vector<InputState> dialog_input_states(const client_net::Dialog& dialog, FontContext font);
// A text input's height: one line, or the lines a multiline input asks for.
std::int32_t text_input_height(const client_net::dialog_input::Text& input);

struct InputValue {
    std::string key;
    std::string text;     // as a command template writes it
    nbt::NbtValue value;  // as a custom action's payload carries it
};
std::vector<InputValue> collect_dialog_input_values(const WidgetScreen& screen);

// A template's "$(key)" placeholders replaced by the values' texts.
std::string expand_command_template(std::string_view template_text,
                                    const std::vector<InputValue>& values);
std::optional<client_net::SpanClickEvent> expand_button_action(const WidgetScreen& screen,
                                                               const ButtonAction& action);
// A custom action's payload bytes: 0 without a payload, else the tag id
// and the payload. None when the payload has no wire form (a string past
// 65535 bytes).
std::optional<std::vector<std::uint8_t>> custom_payload_bytes(
    const std::optional<nbt::NbtValue>& payload);

}  // namespace client::menus
