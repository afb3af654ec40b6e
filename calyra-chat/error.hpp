#pragma once
// The error value of the text library: a click event whose action is not
// known, and the faults of a language table that does not parse. All of the
// library's texts are in error.cpp.

#include "platform/json/error.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace calyra_chat {

struct ChatError {
    enum class Kind : std::uint8_t {
        UnknownClickAction,  // text: the action as received
        LanguageJson,        // json: the reader's fault
        LanguageNotObject,
        LanguageTextNotString  // text: the key whose value is not a string
    };
    Kind kind = Kind::UnknownClickAction;
    std::string text;
    platform::json::Error json;

    static ChatError unknown_click_action(std::string action) {
        return {Kind::UnknownClickAction, std::move(action), {}};
    }
    static ChatError language_json(platform::json::Error error) {
        return {Kind::LanguageJson, {}, std::move(error)};
    }
    static ChatError language_not_object() { return {Kind::LanguageNotObject, {}, {}}; }
    static ChatError language_text_not_string(std::string key) {
        return {Kind::LanguageTextNotString, std::move(key), {}};
    }

    std::string display() const;
    bool operator==(const ChatError&) const = default;
};

}  // namespace calyra_chat

template <>
struct fmt::formatter<calyra_chat::ChatError> : fmt::formatter<std::string_view> {
    auto format(const calyra_chat::ChatError& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
