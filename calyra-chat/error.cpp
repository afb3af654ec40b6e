/*
 * Turns an error value into its message by kind, passing on the nested reader error's own text for
 * a JSON fault.
 */
#include "calyra-chat/error.hpp"

#include "platform/base/text.hpp"

namespace calyra_chat {

std::string ChatError::display() const {
    switch (kind) {
        case Kind::UnknownClickAction:
            return fmt::format("unknown click event action {}", platform::text::quoted(text));
        case Kind::LanguageJson:
            return json.display();
        case Kind::LanguageNotObject:
            return "the language file is not a JSON object";
        case Kind::LanguageTextNotString:
            return "the text of \"" + text + "\" is not a string";
    }
    // Reached only by a value outside the four enumerators.
    return {};
}

}  // namespace calyra_chat
