#pragma once
// Splitting one fuzz input into several fields at NUL bytes.

#include <string_view>

namespace fuzz {

// The text up to the next NUL (or the end), which it removes from `rest`.
inline std::string_view take_field(std::string_view& rest) {
    auto end = rest.find('\0');
    auto field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

}  // namespace fuzz
