#pragma once
// Styled text as the GUI draws it: runs of text with a shared, immutable
// style (StyledSpan), one code point with its style (StyledChar), the
// section-sign formatting codes that turn spans into characters, and the
// flattening of a server text into spans.

#include "client-net/text/rich_text.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::gui {

// The resolved style of a run of text, and the object (an atlas sprite or
// a player's head) that its one U+FFFC character stands for, if any.
struct TextStyle {
    client_net::SpanStyle span;
    std::optional<client_net::TextObject> object;
};

// A shared reference to one immutable TextStyle; copying shares it. The
// default (null) reference is the default style, every field unset, so
// making one allocates nothing.
class SpanStyle {
public:
    SpanStyle() = default;
    explicit SpanStyle(TextStyle style)
        : style_(std::make_shared<const TextStyle>(std::move(style))) {}

    const TextStyle& operator*() const { return style_ ? *style_ : default_style(); }
    const TextStyle* operator->() const { return &**this; }
    const client_net::SpanStyle& span() const { return (**this).span; }

    // A format is on only when its flag is true; unset and false are off.
    bool bold() const { return span().bold.value_or(false); }
    bool italic() const { return span().italic.value_or(false); }
    bool underlined() const { return span().underlined.value_or(false); }
    bool strikethrough() const { return span().strikethrough.value_or(false); }
    bool obfuscated() const { return span().obfuscated.value_or(false); }

    // The same shared style (not merely equal fields).
    bool same(const SpanStyle& other) const { return style_ == other.style_; }

    static const TextStyle& default_style();

private:
    std::shared_ptr<const TextStyle> style_;
};

struct StyledSpan {
    std::string text;  // may still hold section-sign codes
    SpanStyle style;
};

struct StyledChar {
    char32_t ch = 0;
    SpanStyle style;
};

// Appends a span of non-empty text; empty text appends nothing.
void push_styled_span(std::vector<StyledSpan>& list, std::string text, SpanStyle style);
// One span with a copy of the text (even when empty) and the default style.
std::vector<StyledSpan> spans_from_str(std::string_view text);
// One character per code point, all in one default style.
std::vector<StyledChar> spans_from_chars(std::span<const char32_t> chars);

// The spans' characters with the section-sign codes applied and removed:
// k, l, m, n, o switch obfuscated, bold, strikethrough, underlined, italic
// on; 0-9 and a-f set a colour and switch the five formats off; r returns
// to the span's own style; any other character after the sign is dropped
// with it. Codes never reach across spans.
std::vector<StyledChar> apply_section_codes(std::span<const StyledSpan> spans);
// The style after a section-sign code other than r (either case): a
// format switched on, or a colour with the five formats off; nothing for a
// code that changes nothing.
std::optional<SpanStyle> section_code_style(const SpanStyle& current, char32_t code);
// The RGB colour of a section-sign colour code ('0'-'9', 'a'-'f').
std::optional<std::uint32_t> section_colour(char32_t code);

// "minecraft:stone" -> "stone"; any other text unchanged.
std::string id_without_minecraft_prefix(std::string_view id);

// ---- keys and languages ------------------------------------------------------

// A translation key and the display name of the key bound to its action.
struct KeybindName {
    std::string translation_key;
    std::string key_name;
};

inline constexpr std::size_t keybind_action_count = 19;
// The translation keys that name each bindable action, in binding order.
std::span<const std::string_view> keybind_action_keys(std::size_t action);

// For each action in order, the display name of its key (`key_names`,
// indexed by action) paired with each of the action's translation keys.
std::vector<KeybindName> keybind_translations(std::span<const std::string> key_names,
                                              std::span<const std::size_t> actions);
// The key name of the first entry with this translation key, byte for byte.
std::optional<std::string> find_keybind_name(std::span<const KeybindName> table,
                                             std::string_view translation_key);

// The language table: a translation key's text, or nothing.
using LanguageLookup = std::function<const std::string*(std::string_view key)>;

struct TextContext {
    LanguageLookup language;  // may be empty: no translations
    std::span<const KeybindName> keybinds;
};

// Texts from servers and packs are cut to this many bytes as they are
// flattened, before any layout: far more than a screen shows, and the
// glyphs, quads and vertex bytes that follow stay bounded.
inline constexpr std::size_t max_display_text_bytes = 16384;

// The server text as spans in reading order, each with its resolved style;
// components nested deeper than 64 levels are left out, and the text
// (with what `out` holds already) is cut to max_display_text_bytes.
std::vector<StyledSpan> flatten_component(const TextContext& context,
                                          const client_net::RichText& text);
void flatten_component_into(const TextContext& context, const client_net::RichText& text,
                            const SpanStyle& parent, std::vector<StyledSpan>& out,
                            std::uint32_t depth);
// The spans of the text's own content alone, without its siblings.
void emit_component_content(const TextContext& context, const client_net::RichText& text,
                            const SpanStyle& style, std::vector<StyledSpan>& out,
                            std::uint32_t depth);

}  // namespace client::gui
