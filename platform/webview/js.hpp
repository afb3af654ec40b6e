#pragma once
// Text placed inside scripts that the window runs in the page.

#include <string>
#include <string_view>

namespace platform::webview {

// A JavaScript string literal holding `text` exactly: quotes, backslashes,
// control characters, the two line separators and "<" are escaped, so the
// text can never end the literal or the script it stands in. Bytes that are
// not UTF-8 become U+FFFD.
std::string js_string(std::string_view text);

}  // namespace platform::webview
