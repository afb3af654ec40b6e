/*
 * Turns server text trees into flat lists of styled spans, and spans into styled characters. The
 * public flattening calls set up one byte budget from what the output list already holds;
 * flatten_within then resolves a text's style against its parent's, emit_within writes its
 * content, and the two recurse into each other for translation arguments and siblings, all drawing
 * on that budget. Section-sign codes pass through flattening untouched and take effect only when
 * apply_section_codes runs over the finished spans. The keybind functions build and search the
 * table that emit_within consults for key names.
 */
#include "client/gui/styled_text.hpp"

#include "platform/base/text.hpp"

#include <algorithm>
#include <array>

namespace client::gui {

namespace {

// Bounds the recursion between flatten_within and emit_within. The test is depth > 64, so with the
// root at depth 0 a text at depth 64 is still shown and one at 65 is not.
constexpr std::uint32_t max_component_depth = 64;

// Tests whether fields are set, not whether they are on: a bold of false counts as set. It must
// cover each field that merge_style inherits, because flatten_within shares the parent's style
// when this returns true and a field missing here would be lost.
bool is_default(const client_net::SpanStyle& s) {
    return !s.colour && !s.shadow_colour && !s.bold && !s.italic && !s.underlined &&
           !s.strikethrough && !s.obfuscated && !s.click && !s.hover && !s.insertion && !s.font;
}

// Fills a field only when it is unset, so an explicit false in a child survives and switches off a
// format its parent has on.
template <class T>
void inherit(std::optional<T>& field, const std::optional<T>& parent) {
    if (!field) field = parent;
}

// Starts from the text's own fields and fills the gaps from the parent. The object is left empty
// and not inherited, since it belongs to a single U+FFFC character and not to the text around or
// below it.
SpanStyle merge_style(const client_net::SpanStyle& own, const SpanStyle& parent) {
    TextStyle merged{own, std::nullopt};
    client_net::SpanStyle& m = merged.span;
    const client_net::SpanStyle& p = parent.span();
    inherit(m.colour, p.colour);
    inherit(m.shadow_colour, p.shadow_colour);
    inherit(m.bold, p.bold);
    inherit(m.italic, p.italic);
    inherit(m.underlined, p.underlined);
    inherit(m.strikethrough, p.strikethrough);
    inherit(m.obfuscated, p.obfuscated);
    inherit(m.click, p.click);
    inherit(m.hover, p.hover);
    inherit(m.insertion, p.insertion);
    inherit(m.font, p.font);
    return SpanStyle(std::move(merged));
}

// `argument` is a zero-based index and has meaning only when is_argument is true; otherwise the
// piece is its literal.
struct FormatPiece {
    std::string literal;
    std::size_t argument = 0;
    bool is_argument = false;
};

// A translation format's literal pieces and argument references; nothing
// when the format is malformed (it is then shown as it stands).
std::optional<std::vector<FormatPiece>> parse_format(std::string_view format,
                                                     std::size_t arguments) {
    std::vector<FormatPiece> pieces;
    std::string literal;
    // Counts plain %s references only; numbered ones neither use nor advance it. "%s %2$s %s"
    // therefore refers to arguments 0, 1 and 1.
    std::size_t implicit = 0;
    // Empty literals make no piece, so "%s%s" gives two argument pieces and nothing between them.
    // The clear is needed after the move, which leaves the string in an unspecified state.
    auto close_literal = [&] {
        if (!literal.empty()) pieces.push_back({std::move(literal), 0, false});
        literal.clear();
    };
    std::size_t i = 0;
    while (i < format.size()) {
        const auto d = platform::text::decode_utf8(format.substr(i));
        i += d.length;
        if (d.code_point != U'%') {
            platform::text::append_utf8(literal, d.code_point);
            continue;
        }
        // Looks ahead over digits without moving i. They count as a position only when a '$'
        // follows; in "%5s" i stays on the '5', which is then read as the kind and rejected.
        std::size_t j = i;
        std::optional<std::size_t> position;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
        if (j > i && j < format.size() && format[j] == '$') {
            std::size_t n = 0;
            for (std::size_t k = i; k < j; ++k) {
                n = n * 10 + static_cast<std::size_t>(format[k] - '0');
                // Checked after each digit, so n cannot grow far enough to overflow however many
                // digits there are. With 3 arguments, "%12$s" passes at 1 and stops at 12.
                if (n > arguments) return std::nullopt;  // beyond any argument
            }
            position = n;
            i = j + 1;
        }
        // The format ended after the percent sign or after its position, as in "50%".
        if (i >= format.size()) return std::nullopt;
        const char kind = format[i++];
        if (kind == '%') {
            // An escaped percent takes no position: "%%" is a literal percent sign, while "%1$%"
            // makes the format malformed.
            if (position) return std::nullopt;
            literal += '%';
        } else if (kind == 's') {
            std::size_t index;
            if (position) {
                // Positions count from 1. Without this test, "%0$s" would wrap the unsigned index
                // below zero.
                if (*position == 0) return std::nullopt;
                index = *position - 1;
            } else {
                index = implicit++;
            }
            // Catches plain references that run past the arguments: a second %s with one argument
            // rejects the whole format.
            if (index >= arguments) return std::nullopt;
            close_literal();
            pieces.push_back({{}, index, true});
        } else {
            return std::nullopt;
        }
    }
    close_literal();
    return pieces;
}

}  // namespace

namespace {

// What the flattening may still append, in bytes of text.
struct TextBudget {
    std::size_t left = max_display_text_bytes;

    // The part of `text` that fits, cut where no code point is split.
    std::string_view take(std::string_view text) {
        // The cut moves back to a code point boundary, so it can leave a few bytes of the budget
        // unspent.
        if (text.size() > left) text = text.substr(0, platform::text::utf8_floor(text, left));
        left -= text.size();
        return text;
    }
};

std::size_t text_bytes(std::span<const StyledSpan> spans) {
    std::size_t n = 0;
    for (const StyledSpan& span : spans) n += span.text.size();
    return n;
}

// The min keeps the unsigned subtraction from wrapping when the list is already over the limit. A
// list holding 16000 bytes leaves 384; one holding 20000 leaves 0.
TextBudget budget_after(std::span<const StyledSpan> spans) {
    return {max_display_text_bytes - std::min(text_bytes(spans), max_display_text_bytes)};
}

// Once the budget is spent, take() returns empty text and push_styled_span drops it, so no empty
// spans are added.
void push_within(std::vector<StyledSpan>& out, std::string_view text, const SpanStyle& style,
                 TextBudget& budget) {
    push_styled_span(out, std::string(budget.take(text)), style);
}

// Declared ahead because emit_within calls it for translation arguments that are whole texts.
void flatten_within(const TextContext& context, const client_net::RichText& text,
                    const SpanStyle& parent, std::vector<StyledSpan>& out, std::uint32_t depth,
                    TextBudget& budget);

// Writes one text's own content in `style`, which must already be resolved: the text's own style
// and its siblings are not looked at here.
void emit_within(const TextContext& context, const client_net::RichText& text,
                 const SpanStyle& style, std::vector<StyledSpan>& out, std::uint32_t depth,
                 TextBudget& budget) {
    if (budget.left == 0) return;
    namespace content = client_net::content;
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, content::Literal>) {
                push_within(out, c.text, style, budget);
            } else if constexpr (std::is_same_v<C, content::Selector>) {
                push_within(out, c.pattern, style, budget);
            } else if constexpr (std::is_same_v<C, content::Keybind>) {
                // The bound key's display name comes first, then a translation of the keybind's
                // id, then the id itself. The language function is tested before use because
                // calling an empty std::function throws.
                if (auto name = find_keybind_name(context.keybinds, c.keybind)) {
                    push_within(out, *name, style, budget);
                } else if (const std::string* t =
                               context.language ? context.language(c.keybind) : nullptr) {
                    push_within(out, *t, style, budget);
                } else {
                    push_within(out, c.keybind, style, budget);
                }
            } else if constexpr (std::is_same_v<C, content::Object>) {
                constexpr std::string_view replacement = "\xEF\xBF\xBC";
                // The placeholder character takes 3 bytes and is written whole or not at all,
                // since the object in its style has to belong to exactly one character.
                if (budget.left < replacement.size()) return;
                budget.left -= replacement.size();
                // Shared styles are immutable, so the object goes into a copy that becomes a style
                // of its own.
                TextStyle with_object = *style;
                with_object.object = c.object;
                push_styled_span(out, std::string(replacement), SpanStyle(std::move(with_object)));
            } else if constexpr (std::is_same_v<C, content::Translatable>) {
                const std::string* translated =
                    context.language ? context.language(c.key) : nullptr;
                std::string_view format = translated != nullptr ? std::string_view(*translated)
                                          : c.fallback          ? std::string_view(*c.fallback)
                                                                : std::string_view(c.key);
                // No more of the format than could be shown is parsed; a
                // reference cut in two shows the format as it stands.
                format = format.substr(0, platform::text::utf8_floor(format, budget.left));
                const auto pieces = parse_format(format, c.args.size());
                // A malformed format is shown as plain text with its percent signs, and none of
                // the arguments appear.
                if (!pieces) {
                    push_within(out, format, style, budget);
                    return;
                }
                for (const FormatPiece& piece : *pieces) {
                    if (budget.left == 0) return;
                    if (!piece.is_argument) {
                        push_within(out, piece.literal, style, budget);
                        continue;
                    }
                    // An argument referenced twice is written twice and charged to the budget both
                    // times. Plain strings take the translation's style; nested texts use it as
                    // their parent and go one level deeper.
                    const auto& arg = c.args[piece.argument];
                    if (const auto* plain = std::get_if<std::string>(&arg))
                        push_within(out, *plain, style, budget);
                    else
                        flatten_within(context,
                                       *std::get<client_net::Box<client_net::RichText>>(arg), style,
                                       out, depth + 1, budget);
                }
            }
            // Scores and NBT paths show nothing.
        },
        text.content);
}

void flatten_within(const TextContext& context, const client_net::RichText& text,
                    const SpanStyle& parent, std::vector<StyledSpan>& out, std::uint32_t depth,
                    TextBudget& budget) {
    if (depth > max_component_depth || budget.left == 0) return;
    // A text that sets no style shares its parent's reference, which avoids an allocation and
    // keeps SpanStyle::same() true between the two.
    const SpanStyle style = is_default(text.style) ? parent : merge_style(text.style, parent);
    emit_within(context, text, style, out, depth, budget);
    for (const client_net::RichText& sibling : text.siblings) {
        if (budget.left == 0) return;
        // Siblings inherit from this text, not from the sibling before them.
        flatten_within(context, sibling, style, out, depth + 1, budget);
    }
}

}  // namespace

// Only nested arguments are tested against the depth limit, at depth + 1; this text itself is not.
// The budget is worked out again from `out` on each call, so successive calls on one list share
// the same limit.
void emit_component_content(const TextContext& context, const client_net::RichText& text,
                            const SpanStyle& style, std::vector<StyledSpan>& out,
                            std::uint32_t depth) {
    TextBudget budget = budget_after(out);
    emit_within(context, text, style, out, depth, budget);
}

namespace {

// Indexed by the code read as a hexadecimal digit: 'c' is entry 12, 0xFF5555.
constexpr std::array<std::uint32_t, 16> colour_table{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xFFAA00, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

using KeyList = std::span<const std::string_view>;
// Grouped by action in binding order. Adding or removing a key shifts the later starts in
// action_key_start, whose last entry, 21, must stay the length of this list.
constexpr std::string_view action_keys[] = {
    "key.forward",
    "key.back",
    "key.left",
    "key.right",
    "key.jump",
    "key.sneak",
    "key.sprint",
    "key.attack",
    "key.use",
    "key.drop",
    "key.drovstrike.reload",
    "key.swapOffhand",
    "key.drovstrike.use",
    "key.drovstrike.drop",
    "key.drovstrike.inspect",
    "key.drovstrike.buy",
    "key.drovstrike.lastWeapon",
    "key.inventory",
    "key.chat",
    "key.command",
    "key.togglePerspective",
};
// Where each action's keys start in action_keys: actions 9 and 10 have two.
constexpr std::array<std::size_t, keybind_action_count + 1> action_key_start{
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21};

}  // namespace

// A function-local static, so the reference that a null SpanStyle hands out stays valid after the
// call and is the same object each time.
const TextStyle& SpanStyle::default_style() {
    static const TextStyle style{};
    return style;
}

void push_styled_span(std::vector<StyledSpan>& list, std::string text, SpanStyle style) {
    if (text.empty()) return;
    list.push_back({std::move(text), std::move(style)});
}

std::vector<StyledSpan> spans_from_str(std::string_view text) {
    std::vector<StyledSpan> out;
    // Pushed directly, as push_styled_span would drop an empty text and the caller would get no
    // span.
    out.push_back({std::string(text), SpanStyle()});
    return out;
}

std::vector<StyledChar> spans_from_chars(std::span<const char32_t> chars) {
    std::vector<StyledChar> out;
    out.reserve(chars.size());
    const SpanStyle style;
    for (char32_t c : chars) out.push_back({c, style});
    return out;
}

// Matches lower case only; section_code_style folds its code before asking.
std::optional<std::uint32_t> section_colour(char32_t code) {
    if (code >= U'0' && code <= U'9') return colour_table[code - U'0'];
    if (code >= U'a' && code <= U'f') return colour_table[10 + (code - U'a')];
    return std::nullopt;
}

std::optional<SpanStyle> section_code_style(const SpanStyle& current, char32_t code) {
    if (code >= U'A' && code <= U'Z') code += U'a' - U'A';
    const auto colour = section_colour(code);
    const bool format =
        code == U'k' || code == U'l' || code == U'm' || code == U'n' || code == U'o';
    if (!colour && !format) return std::nullopt;
    TextStyle changed = *current;
    client_net::SpanStyle& s = changed.span;
    if (colour) {
        s.colour = *colour;
        // The formats become an explicit false, not unset. Shadow colour, click, hover, insertion,
        // font and object are kept.
        s.bold = s.italic = s.underlined = s.strikethrough = s.obfuscated = false;
    } else if (code == U'k') {
        s.obfuscated = true;
    } else if (code == U'l') {
        s.bold = true;
    } else if (code == U'm') {
        s.strikethrough = true;
    } else if (code == U'n') {
        s.underlined = true;
    } else {
        s.italic = true;
    }
    return SpanStyle(std::move(changed));
}

std::vector<StyledChar> apply_section_codes(std::span<const StyledSpan> spans) {
    std::vector<StyledChar> out;
    for (const StyledSpan& span : spans) {
        // Each span starts afresh from its own style, which is also what the reset code returns
        // to. In a span reading "§cA§lB§rC", A is red, B is red and bold, and C has the span's
        // style.
        SpanStyle current = span.style;
        std::string_view rest = span.text;
        while (!rest.empty()) {
            const auto d = platform::text::decode_utf8(rest);
            rest.remove_prefix(d.length);
            if (d.code_point != U'\u00A7') {
                out.push_back({d.code_point, current});
                continue;
            }
            // A sign that ends a span is dropped, and the next span's first character is not taken
            // as its code.
            if (rest.empty()) break;
            const auto code = platform::text::decode_utf8(rest);
            rest.remove_prefix(code.length);
            // Handled here because section_code_style sees only the current style and cannot know
            // the span's own.
            if (code.code_point == U'r' || code.code_point == U'R') {
                current = span.style;
                continue;
            }
            // The code has already been removed from `rest`, so an unknown one disappears along
            // with its sign and the style stays as it was.
            if (auto changed = section_code_style(current, code.code_point))
                current = std::move(*changed);
        }
    }
    return out;
}

std::string id_without_minecraft_prefix(std::string_view id) {
    constexpr std::string_view prefix = "minecraft:";
    if (id.substr(0, prefix.size()) == prefix) return std::string(id.substr(prefix.size()));
    return std::string(id);
}

std::span<const std::string_view> keybind_action_keys(std::size_t action) {
    // An action out of range has no keys. The end marker makes action + 1 a valid index for the
    // last action too; action 10 runs from 11 to 13 and gives two keys.
    if (action >= keybind_action_count) return {};
    return KeyList(action_keys)
        .subspan(action_key_start[action], action_key_start[action + 1] - action_key_start[action]);
}

std::vector<KeybindName> keybind_translations(std::span<const std::string> key_names,
                                              std::span<const std::size_t> actions) {
    std::vector<KeybindName> out;
    for (std::size_t action : actions) {
        // Actions without a key name are skipped, so the result can cover fewer actions than were
        // asked for.
        if (action >= key_names.size()) continue;
        for (std::string_view key : keybind_action_keys(action))
            out.push_back({std::string(key), key_names[action]});
    }
    return out;
}

std::optional<std::string> find_keybind_name(std::span<const KeybindName> table,
                                             std::string_view translation_key) {
    for (const KeybindName& entry : table)
        if (entry.translation_key == translation_key) return entry.key_name;
    return std::nullopt;
}

std::vector<StyledSpan> flatten_component(const TextContext& context,
                                          const client_net::RichText& text) {
    std::vector<StyledSpan> out;
    flatten_component_into(context, text, SpanStyle(), out, 0);
    return out;
}

// Appends to `out`, whose existing text counts against the byte limit. `depth` is the level this
// text sits at, so a caller already inside a nested text passes its own depth to keep the nesting
// limit.
void flatten_component_into(const TextContext& context, const client_net::RichText& text,
                            const SpanStyle& parent, std::vector<StyledSpan>& out,
                            std::uint32_t depth) {
    TextBudget budget = budget_after(out);
    flatten_within(context, text, parent, out, depth, budget);
}

}  // namespace client::gui
