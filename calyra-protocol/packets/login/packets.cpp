/*
 * Turns the login refusal from string to JSON to formatted text, where a failure at one step
 * returns its error and skips the rest. Writing goes back with the plain text alone.
 */
#include "calyra-protocol/packets/login/packets.hpp"

#include "calyra-chat/display.hpp"
#include "calyra-chat/from_json.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/writer.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

namespace calyra_protocol::packets::login {

namespace {
constexpr std::string_view kDisconnectTarget =
    "calyra_protocol::packets::login::c_login_disconnect";
}

BufResult<FormattedText> JsonText::read(Cursor& c) {
    const std::string text = TRY(calyra_buf::read_string(c));
    // Asking for the level first saves building the message when trace is off.
    if (platform::log::enabled(platform::log::Level::Trace, kDisconnectTarget))
        platform::log::emit(
            platform::log::Level::Trace, kDisconnectTarget,
            fmt::format("Got disconnect packet with string: {}", platform::log::bounded(text)));
    // 127 levels of arrays and objects, the 128th refused.
    platform::json::ReadOptions options;
    options.max_depth = 128;
    auto json = platform::json::parse(text, options);
    if (!json) [[unlikely]]
        return tl::unexpected(calyra_buf::custom_error(
            fmt::format("Failed to deserialize disconnect JSON {}: {}",
                        platform::log::bounded(text), json.error().message)));
    auto formatted = calyra_chat::formatted_text_from_json(*json);
    if (!formatted) [[unlikely]]
        return tl::unexpected(BufReadError(calyra_buf::JsonError{formatted.error().message, {}}));
    // Moves the text out of the expected, which is a named object here and would otherwise be
    // copied.
    return std::move(*formatted);
}

WriteResult JsonText::write(const value_type& v, WriteBuf& b) {
    // Wraps the text as a JSON string: a red Full is written as "Full" in quotes, without its
    // colour.
    return calyra_buf::write_string(
        platform::json::write(platform::json::Value(calyra_chat::formatted_text_to_string(v))), b);
}

}  // namespace calyra_protocol::packets::login
