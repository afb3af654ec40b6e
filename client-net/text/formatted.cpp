/*
 * Turns the chat library's component tree into a RichText tree, one node at a time.
 * rich_text_from_formatted builds the content, then the siblings, then the style, and is called
 * again by arg_of and style_of for texts nested in arguments and hovers. The depth travels along
 * each of these paths, so one limit covers them all, and a part that lies too deep is left out
 * while the node holding it is kept.
 */
#include "calyra-chat/component.hpp"
#include "calyra-chat/style.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/helpers.hpp"

namespace client_net {

namespace {

namespace chat = calyra_chat;

// A name decides even when a value is set beside it. A value such as 0x1000000 needs 25 bits and
// gives nothing, so the span takes its parent's colour.
std::optional<std::uint32_t> colour_of(const chat::TextColor& c) {
    if (c.name) return chat::named_color_value(*c.name);
    // The "#" form holds 24 bits.
    if (c.value > 0xFFFFFF) return std::nullopt;
    return c.value;
}

// Nothing returned leaves the style's click unset, just as for a text without a click event. A
// custom click with no payload gets an empty compound, so its payload is set either way.
std::optional<SpanClickEvent> click_of(const chat::ClickEvent& event) {
    return std::visit(
        [](const auto& e) -> std::optional<SpanClickEvent> {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, chat::click::OpenUrl>)
                return click::OpenUrl{e.url};
            else if constexpr (std::is_same_v<E, chat::click::RunCommand>)
                return click::RunCommand{e.command};
            else if constexpr (std::is_same_v<E, chat::click::SuggestCommand>)
                return click::SuggestCommand{e.command};
            else if constexpr (std::is_same_v<E, chat::click::CopyToClipboard>)
                return click::CopyToClipboard{e.value};
            else if constexpr (std::is_same_v<E, chat::click::ChangePage>)
                return click::ChangePage{e.page};
            else if constexpr (std::is_same_v<E, chat::click::Custom>)
                return click::Custom{
                    text::with_default_namespace(e.id),
                    nbt::NbtValue{e.payload ? e.payload->tag : nbt::NbtCompound{}}};
            else
                // A local file is never offered, and a dialog to show comes
                // with no dialog here.
                return std::nullopt;
        },
        event.value);
}

SpanStyle style_of(const chat::Style& s, std::uint32_t depth) {
    SpanStyle style;
    if (s.color) style.colour = colour_of(*s.color);
    style.shadow_colour = s.shadow_color;
    style.bold = s.bold;
    style.italic = s.italic;
    style.underlined = s.underlined;
    style.strikethrough = s.strikethrough;
    style.obfuscated = s.obfuscated;
    if (s.click_event) style.click = click_of(*s.click_event);
    if (s.hover_event) {
        // A hover text beyond the depth limit leaves the hover unset, which lets an inherited one
        // apply.
        if (const auto* show = std::get_if<chat::hover::ShowText>(&s.hover_event->value)) {
            if (auto t = rich_text_from_formatted(*show->value, depth + 1))
                style.hover = hover::ShowText{std::move(*t)};
        } else {
            style.hover = hover::Other{};
        }
    }
    style.insertion = s.insertion;
    if (s.font) style.font = text::with_default_namespace(*s.font);
    return style;
}

// Numbers and booleans become plain strings: true gives "1" and an int 7 gives "7". Floats go
// through game_float_text because std::to_string would write 1.5 as "1.500000".
std::optional<TranslationArg> arg_of(const chat::PrimitiveOrComponent& arg, std::uint32_t depth) {
    return std::visit(
        [depth](const auto& v) -> std::optional<TranslationArg> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return std::string(v ? "1" : "0");
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                return game_float_text(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, chat::FormattedText>) {
                auto t = rich_text_from_formatted(v, depth + 1);
                if (!t) return std::nullopt;
                return Box<RichText>(std::move(*t));
            } else
                return std::to_string(v);
        },
        arg.value);
}

}  // namespace

std::optional<RichText> rich_text_from_formatted(const chat::FormattedText& text,
                                                 std::uint32_t depth) {
    // A node at exactly max_text_depth is still converted; its children are not.
    if (depth > max_text_depth) return std::nullopt;
    RichText node;
    if (const auto* t = text.as_text()) {
        node.content = content::Literal{t->text};
    } else {
        const auto& tr = *text.as_translatable();
        content::Translatable out{tr.key, tr.fallback, {}};
        // An argument that gives nothing is skipped, so the ones after it move up a place.
        for (const auto& arg : tr.args)
            if (auto a = arg_of(arg, depth)) out.args.push_back(std::move(*a));
        node.content = std::move(out);
    }
    for (const auto& sibling : text.siblings())
        if (auto s = rich_text_from_formatted(sibling, depth + 1))
            node.siblings.push_back(std::move(*s));
    // The node's own depth is passed here, since style_of adds the level for a hover text itself.
    node.style = style_of(text.style(), depth);
    return node;
}

}  // namespace client_net
