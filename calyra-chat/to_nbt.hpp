#pragma once
// Text components written as owned NBT, for outgoing packets and item data.
// A component is always a compound (never the plain-string short form), and
// entries keep the order in which they are appended:
//   text:        "text", the style's entries, "extra" (only with siblings)
//   translation: "translate", "fallback" (when present), the style's entries,
//                "with" (always), "extra" (only with siblings)
// The writers take their input by value; a caller that keeps the component
// writes a copy.

#include "calyra-chat/component.hpp"
#include "nbt/value.hpp"

#include <string_view>
#include <vector>

namespace calyra_chat {

nbt::NbtCompound text_to_nbt(TextComponent component);
nbt::NbtCompound serialize_translatable(TranslatableComponent component);
// The writer of the component's case.
nbt::NbtCompound formatted_text_to_nbt(FormattedText component);

std::vector<nbt::NbtCompound> siblings_to_nbt(std::vector<FormattedText> siblings);
std::vector<nbt::NbtValue> args_to_nbt_tags(std::vector<PrimitiveOrComponent> args);

nbt::NbtCompound click_event_to_nbt(ClickEvent event);
nbt::NbtCompound hover_event_to_nbt(HoverEvent event);
// Only the fields that are set, in field order; a false flag is written.
nbt::NbtCompound style_to_nbt(const Style& style);
// The name when the colour has one, else "#" and at least six upper-case
// hexadecimal digits.
nbt::NbtValue text_color_to_nbt(const TextColor& color);

void nbt_compound_insert(nbt::NbtCompound& compound, std::string_view name, std::string_view value);
void insert_click_event_entry(nbt::NbtCompound& compound, std::string_view name, ClickEvent event);
void insert_hover_event_entry(nbt::NbtCompound& compound, std::string_view name, HoverEvent event);
void insert_color_entry(nbt::NbtCompound& compound, std::string_view name, const TextColor& color);

inline nbt::Mutf8String nbt_name_from_str(std::string_view text) {
    return nbt::to_mutf8(text);
}

}  // namespace calyra_chat
