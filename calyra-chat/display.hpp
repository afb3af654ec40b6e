#pragma once
// Plain text of a component: the own text of every part in reading order,
// translations resolved through the built-in language table with their
// arguments filled in. Styles, colours, click and hover events play no part.
// A translation that cannot be resolved shows its key; the only failure is
// the sink refusing a piece.

#include "calyra-chat/component.hpp"
#include "calyra-core/describe.hpp"

#include <optional>
#include <string>

namespace calyra_chat {

using calyra_core::TextSink;

SinkResult formatted_text_display(const FormattedText& text, TextSink& sink);
SinkResult display_text_plain(const TextComponent& component, TextSink& sink);
SinkResult translatable_text_display(const TranslatableComponent& component, TextSink& sink);

// The plain text as a string.
std::string formatted_text_to_string(const FormattedText& text);

// The component's own key and arguments resolved into a text component (its
// siblings and style are not used); none only for a malformed positional
// placeholder ("%" and a digit not followed by "$s").
std::optional<TextComponent> translate_component(const TranslatableComponent& component);

TextComponent translation_arg_to_text(PrimitiveOrComponent argument);
SinkResult translation_arg_display(const PrimitiveOrComponent& argument, TextSink& sink);

// Floats as translation arguments show them: the shortest digits that read
// back at the value's own precision, never with an exponent ("0.001", "1.5",
// "150", "NaN", "inf").
std::string display_float(float v);
std::string display_float(double v);

}  // namespace calyra_chat
