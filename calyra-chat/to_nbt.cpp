/*
 * Builds NBT compounds from components by mutual recursion. formatted_text_to_nbt picks the writer
 * for the component's case; that writer adds its own entries, splices in the style and descends
 * into siblings, and for a translation into arguments as well. Hover events inside a style lead
 * back to formatted_text_to_nbt, so the recursion is as deep as the input is nested. No state is
 * shared: each step fills a local compound and hands it up, moving strings and subtrees where it
 * owns them.
 */
#include "calyra-chat/to_nbt.hpp"

#include <fmt/format.h>

namespace calyra_chat {

namespace {

using nbt::NbtCompound;
using nbt::NbtValue;
using nbt::TagKind;

NbtValue compound_value(NbtCompound c) {
    return NbtValue::of<TagKind::Compound>(std::move(c));
}

// Moves the style's entries directly into out instead of nesting a compound. Nothing here looks
// for an existing name, so style names must stay distinct from text, translate, fallback, with and
// extra.
void append_style(NbtCompound& out, const Style& style) {
    NbtCompound s = style_to_nbt(style);
    for (auto& entry : s.values) out.values.push_back(std::move(entry));
}

void append_extra(NbtCompound& out, std::vector<FormattedText> siblings) {
    if (siblings.empty()) return;
    out.append("extra", NbtValue::of<TagKind::List>(nbt::NbtList::of<TagKind::Compound>(
                            siblings_to_nbt(std::move(siblings)))));
}

// Unset adds nothing, while false adds byte 0 and so can still override a true flag when read back
// and overlaid.
void append_flag(NbtCompound& out, std::string_view name, const std::optional<bool>& flag) {
    if (flag) out.append(name, NbtValue::of<TagKind::Byte>(*flag ? 1 : 0));
}

}  // namespace

NbtCompound text_to_nbt(TextComponent component) {
    NbtCompound out;
    out.append("text", nbt::mutf8_encode_string(std::move(component.text)));
    // The style is dereferenced without a check, so base.style must hold one.
    append_style(out, *component.base.style);
    append_extra(out, std::move(component.base.siblings));
    return out;
}

NbtCompound serialize_translatable(TranslatableComponent component) {
    NbtCompound out;
    out.append("translate", nbt::mutf8_encode_string(std::move(component.key)));
    // The fallback and the siblings are written too, so that a component
    // read and written back loses nothing.
    if (component.fallback)
        out.append("fallback", nbt::mutf8_encode_string(std::move(*component.fallback)));
    append_style(out, *component.base.style);
    // The arguments may be of mixed kinds while a list takes one, so nbt_list_from_tags evens them
    // out: "s" beside a component becomes {"": "s"}.
    out.append("with", NbtValue::of<TagKind::List>(
                           nbt::nbt_list_from_tags(args_to_nbt_tags(std::move(component.args)))));
    append_extra(out, std::move(component.base.siblings));
    return out;
}

NbtCompound formatted_text_to_nbt(FormattedText component) {
    // as_text points into the local component and is null for the other case; what is not text
    // must therefore be a translation.
    if (auto* t = component.as_text()) return text_to_nbt(std::move(*t));
    return serialize_translatable(std::move(*component.as_translatable()));
}

std::vector<NbtCompound> siblings_to_nbt(std::vector<FormattedText> siblings) {
    std::vector<NbtCompound> out;
    out.reserve(siblings.size());
    for (auto& s : siblings) out.push_back(formatted_text_to_nbt(std::move(s)));
    return out;
}

std::vector<NbtValue> args_to_nbt_tags(std::vector<PrimitiveOrComponent> args) {
    std::vector<NbtValue> out;
    out.reserve(args.size());
    for (auto& arg : args) {
        out.push_back(std::visit(
            [](auto&& v) -> NbtValue {
                using T = std::decay_t<decltype(v)>;
                // T matches one branch at most. A new alternative in PrimitiveOrComponent needs
                // its own branch, or the lambda would reach its end without returning a value.
                if constexpr (std::is_same_v<T, bool>)
                    return NbtValue::of<TagKind::Byte>(v ? 1 : 0);
                if constexpr (std::is_same_v<T, std::int16_t>)
                    return NbtValue::of<TagKind::Short>(v);
                if constexpr (std::is_same_v<T, std::int32_t>) return NbtValue::of<TagKind::Int>(v);
                if constexpr (std::is_same_v<T, std::int64_t>)
                    return NbtValue::of<TagKind::Long>(v);
                if constexpr (std::is_same_v<T, float>) return NbtValue::of<TagKind::Float>(v);
                if constexpr (std::is_same_v<T, double>) return NbtValue::of<TagKind::Double>(v);
                if constexpr (std::is_same_v<T, std::string>)
                    return nbt::mutf8_encode_string(std::move(v));
                if constexpr (std::is_same_v<T, FormattedText>)
                    return compound_value(formatted_text_to_nbt(std::move(v)));
            },
            std::move(arg.value)));
    }
    return out;
}

NbtCompound click_event_to_nbt(ClickEvent event) {
    NbtCompound out;
    // Taken before the visit, which moves parts out of event.value, and placed first in the
    // compound.
    nbt_compound_insert(out, "action", event.action());
    // ShowDialog matches no branch, so only its action is written. A new kind that carries data
    // needs a branch, or the data is silently left out.
    std::visit(
        [&](auto&& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, click::OpenUrl>) nbt_compound_insert(out, "url", e.url);
            if constexpr (std::is_same_v<E, click::OpenFile>)
                nbt_compound_insert(out, "path", e.path);
            if constexpr (std::is_same_v<E, click::RunCommand> ||
                          std::is_same_v<E, click::SuggestCommand>)
                nbt_compound_insert(out, "command", e.command);
            if constexpr (std::is_same_v<E, click::ChangePage>)
                out.append("page", NbtValue::of<TagKind::Int>(e.page));
            if constexpr (std::is_same_v<E, click::CopyToClipboard>)
                nbt_compound_insert(out, "value", e.value);
            // An absent payload is written as an empty compound, because deserialize_click_event
            // drops a custom event without one. Only the tag is kept; the name in BaseNbt is not
            // written.
            if constexpr (std::is_same_v<E, click::Custom>) {
                nbt_compound_insert(out, "id", e.id);
                out.append("payload",
                           compound_value(e.payload ? std::move(e.payload->tag) : NbtCompound{}));
            }
        },
        std::move(event.value));
    return out;
}

NbtCompound hover_event_to_nbt(HoverEvent event) {
    NbtCompound out;
    nbt_compound_insert(out, "action", event.action());
    // ShowItem has no branch, so only its action is written, and style_from_nbt reads that back as
    // no hover event.
    std::visit(
        [&](auto&& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, hover::ShowText>)
                out.append("value", compound_value(formatted_text_to_nbt(std::move(*e.value))));
            if constexpr (std::is_same_v<E, hover::ShowEntity>) {
                out.append("id", NbtValue::of<TagKind::Int>(e.id));
                out.append("name", compound_value(formatted_text_to_nbt(std::move(*e.name))));
            }
        },
        std::move(event.value));
    return out;
}

// The style is left untouched: its events are copied into the by-value parameters of their insert
// functions and moved from there.
NbtCompound style_to_nbt(const Style& style) {
    NbtCompound out;
    if (style.color) insert_color_entry(out, "color", *style.color);
    // NBT ints are signed, so the cast keeps the bits: 0xFF000000 is written as -16777216.
    if (style.shadow_color)
        out.append("shadow_color",
                   NbtValue::of<TagKind::Int>(static_cast<std::int32_t>(*style.shadow_color)));
    append_flag(out, "bold", style.bold);
    append_flag(out, "italic", style.italic);
    append_flag(out, "underlined", style.underlined);
    append_flag(out, "strikethrough", style.strikethrough);
    append_flag(out, "obfuscated", style.obfuscated);
    if (style.click_event) insert_click_event_entry(out, "click_event", *style.click_event);
    if (style.hover_event) insert_hover_event_entry(out, "hover_event", *style.hover_event);
    if (style.insertion) nbt_compound_insert(out, "insertion", *style.insertion);
    if (style.font) nbt_compound_insert(out, "font", *style.font);
    return out;
}

NbtValue text_color_to_nbt(const TextColor& color) {
    if (color.name) {
        std::string lower = *color.name;
        // Only ASCII letters are changed, whatever the locale; Dark_Red gives dark_red.
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return nbt::mutf8_encode_string(std::move(lower));
    }
    // Six is the minimum width, not a cut: 0x12 gives #000012 and 0x1234567 gives #1234567.
    return nbt::mutf8_encode_string(fmt::format("#{:06X}", color.value));
}

// The value is re-encoded as modified UTF-8, where a zero byte takes two bytes and a character
// beyond U+FFFF takes six.
void nbt_compound_insert(NbtCompound& compound, std::string_view name, std::string_view value) {
    compound.append(name, nbt::to_mutf8_owned(value));
}

void insert_click_event_entry(NbtCompound& compound, std::string_view name, ClickEvent event) {
    compound.append(name, compound_value(click_event_to_nbt(std::move(event))));
}

void insert_hover_event_entry(NbtCompound& compound, std::string_view name, HoverEvent event) {
    compound.append(name, compound_value(hover_event_to_nbt(std::move(event))));
}

void insert_color_entry(NbtCompound& compound, std::string_view name, const TextColor& color) {
    compound.append(name, text_color_to_nbt(color));
}

}  // namespace calyra_chat
