#pragma once
// Text components in their JSON form: the login disconnect reason and the
// components nested in JSON. Unlike the NBT reader this one reports every
// refusal as an error with its message, reads "fallback" and refuses an
// empty "extra".

#include "calyra-chat/component.hpp"
#include "platform/json/error.hpp"
#include "platform/json/value.hpp"

#include <tl/expected.hpp>

#include <optional>
#include <string_view>

namespace calyra_chat {

template <class T>
using JsonResult = tl::expected<T, platform::json::Error>;

JsonResult<FormattedText> formatted_text_from_json(const platform::json::Value& value);

// Parses the text first; text that is not JSON fails with the JSON reader's
// own error.
JsonResult<FormattedText> formatted_text_from_json_text(std::string_view text);

// None when the value is no object or has no "separator"; else the
// separator read as a text, its error included.
JsonResult<std::optional<FormattedText>> separator_from_value(const platform::json::Value& value);

// Boolean, then the integers by range (Short, Integer, Long), then any other
// number as Float, then String, then a component.
JsonResult<PrimitiveOrComponent> deserialize_primitive_or_component(
    const platform::json::Value& value);

}  // namespace calyra_chat
