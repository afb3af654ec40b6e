#pragma once
// The values of a server dialog's inputs as a command template writes them
// and as a custom action's payload carries them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client::menus {

// A number as the server's own float printing writes it: whole numbers
// without a fraction, "NaN", "Infinity", plain decimals from 0.001 up to
// ten million, and "1.0E-4" style outside that.
std::string format_float_text(float x);

// A text input's value inside a command: backslash, quotes and control
// characters escaped, everything else as typed.
std::string escape_dialog_text(std::string_view text);

struct NumberRange {
    float start = 0, end = 0;
    std::optional<float> step, initial;
};
// The number a number-range slider at `position` (0..1) stands for, on the
// input's steps when it has them and never a step past its ends.
float number_range_value(const NumberRange& range, double position);

}  // namespace client::menus
