/*
 * Renders components to plain text and resolves translations. A part's own text goes to the sink
 * first, then display_parts recurses through its siblings, stopping at the first refused write.
 * For a translation, walk_template splits the template into pieces and arguments; translated_plain
 * joins them into one string without formatting codes, while translate_component makes them
 * siblings and lets the codes become styles. Component arguments re-enter through
 * formatted_text_to_string, so translations nested in them resolve the same way.
 */
#include "calyra-chat/display.hpp"

#include "calyra-chat/language.hpp"
#include "platform/base/text.hpp"

namespace calyra_chat {

namespace {

using calyra_core::StringSink;

constexpr std::string_view kSection = "\xC2\xA7";

std::size_t char_len(std::string_view s, std::size_t i) {
    return platform::text::decode_utf8(s.substr(i)).length;
}

// The plain text of new_text_component(s): s without its formatting
// sequences, which are dropped exactly as the legacy-code conversion drops
// them.
void append_plain(std::string& out, std::string_view s) {
    if (s.find(kSection) == std::string_view::npos) {
        out.append(s);
        return;
    }
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = char_len(s, i);
        if (s.substr(i, len) != kSection) {
            out.append(s, i, len);
            i += len;
            continue;
        }
        i += len;
        // A sign at the very end has nothing to take with it and is dropped alone: "a§" gives "a".
        if (i >= s.size()) break;
        // "§#" and six more characters go, whatever they are; "§" and any
        // other character go together.
        const std::size_t skip = s[i] == '#' ? 7 : 1;
        // Counts characters, not bytes, and stops at the end of the text: "§#ff0000Hi" loses the
        // sign and seven characters, "§cHi" the sign and one, and both leave "Hi".
        for (std::size_t k = 0; k < skip && i < s.size(); ++k) i += char_len(s, i);
    }
}

// Keeps the argument's own type: 0.1f widened to double would show as 0.10000000149011612 instead
// of 0.1.
template <class T>
std::string display_float_of(T v) {
    return calyra_core::float_text(v, calyra_core::FloatLayout::Display);
}

void append_argument(std::string& out, const PrimitiveOrComponent& argument);

// The text of one argument before any formatting sequence is dropped.
void append_argument_raw(std::string& out, const PrimitiveOrComponent& argument) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                out += v ? "true" : "false";
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                out += display_float_of(v);
            else if constexpr (std::is_same_v<T, std::string>)
                out += v;
            else if constexpr (std::is_same_v<T, FormattedText>)
                out += formatted_text_to_string(v);
            else
                fmt::format_to(std::back_inserter(out), "{}", v);
        },
        argument.value);
}

// A missing argument reads as an empty string, so a template with more "%s" than arguments still
// resolves. The empty value is static because a reference to it is returned.
const PrimitiveOrComponent& argument_at(const TranslatableComponent& c, std::size_t i) {
    static const PrimitiveOrComponent empty{std::string()};
    return i < c.args.size() ? c.args[i] : empty;
}

// Walks the template, handing each finished piece and each "%s" argument to
// the callbacks; positional arguments are pasted into the piece. False for a
// malformed positional placeholder.
template <class OnPiece, class OnArgument>
bool walk_template(const TranslatableComponent& c, std::string_view tmpl, OnPiece&& on_piece,
                   OnArgument&& on_argument) {
    std::string piece;
    // Only "%s" advances this count, so in "%1$s %s" both placeholders show the first argument.
    std::size_t next_arg = 0;
    std::size_t i = 0;
    while (i < tmpl.size()) {
        const char ch = tmpl[i];
        if (ch != '%') {
            const std::size_t len = char_len(tmpl, i);
            piece.append(tmpl, i, len);
            i += len;
            continue;
        }
        // A percent sign that ends the template stands for itself, as in "100%"; the check also
        // keeps the read of the next character in bounds.
        if (i + 1 == tmpl.size()) {
            piece += '%';
            break;
        }
        const char next = tmpl[i + 1];
        if (next == '%') {
            piece += '%';
            i += 2;
        } else if (next == 's') {
            // The piece goes out even when empty, so each argument callback directly follows a
            // piece callback; translate_component relies on that pairing.
            on_piece(piece);
            piece.clear();
            on_argument(argument_at(c, next_arg++));
            i += 2;
        } else if (next >= '0' && next <= '9') {
            // Exactly one digit is accepted: "%10$s" fails because a 0 stands where the "$" must
            // be. The length test comes first to keep both reads in bounds.
            if (i + 3 >= tmpl.size() || tmpl[i + 2] != '$' || tmpl[i + 3] != 's') return false;
            const int d = next - '0';
            // "%1$s" reads index 0. "%0$s" and a number past the last argument add nothing and are
            // no error.
            if (d > 0) {
                const auto index = static_cast<std::size_t>(d - 1);
                if (index < c.args.size()) append_argument_raw(piece, c.args[index]);
            }
            i += 4;
        } else {
            piece += '%';
            i += 1;
        }
    }
    on_piece(piece);
    return true;
}

// Tries the table, then the fallback, then the key itself. A view of the fallback or key points
// into c, which must outlive it.
std::string_view template_of(const TranslatableComponent& c) {
    if (auto text = get_translation(c.key)) return *text;
    if (c.fallback) return *c.fallback;
    return c.key;
}

// The plain text of one translatable part (its siblings not included).
std::string translated_plain(const TranslatableComponent& c) {
    std::string out;
    const bool ok = walk_template(
        c, template_of(c), [&](const std::string& piece) { append_plain(out, piece); },
        [&](const PrimitiveOrComponent& arg) { append_argument(out, arg); });
    // A malformed placeholder discards what was already collected: "%s %1" gives the bare key
    // although the first argument had been added.
    if (!ok) return c.key;
    return out;
}

void append_argument(std::string& out, const PrimitiveOrComponent& argument) {
    if (const auto* s = std::get_if<std::string>(&argument.value)) {
        append_plain(out, *s);
        return;
    }
    std::string raw;
    append_argument_raw(raw, argument);
    append_plain(out, raw);
}

SinkResult display_parts(const FormattedText& part, TextSink& sink) {
    if (const auto* t = part.as_text()) {
        if (auto r = sink.write(t->text); !r) return r;
    } else {
        if (auto r = sink.write(translated_plain(*part.as_translatable())); !r) return r;
    }
    for (const auto& sibling : part.siblings())
        if (auto r = display_parts(sibling, sink); !r) return r;
    return {};
}

}  // namespace

std::string display_float(float v) {
    return display_float_of(v);
}
std::string display_float(double v) {
    return display_float_of(v);
}

SinkResult formatted_text_display(const FormattedText& text, TextSink& sink) {
    return display_parts(text, sink);
}

SinkResult display_text_plain(const TextComponent& component, TextSink& sink) {
    if (auto r = sink.write(component.text); !r) return r;
    for (const auto& sibling : component.base.siblings)
        if (auto r = display_parts(sibling, sink); !r) return r;
    return {};
}

SinkResult translatable_text_display(const TranslatableComponent& component, TextSink& sink) {
    if (auto r = sink.write(translated_plain(component)); !r) return r;
    for (const auto& sibling : component.base.siblings)
        if (auto r = display_parts(sibling, sink); !r) return r;
    return {};
}

std::string formatted_text_to_string(const FormattedText& text) {
    std::string out;
    StringSink sink(out);
    platform::must(formatted_text_display(text, sink));
    return out;
}

std::optional<TextComponent> translate_component(const TranslatableComponent& component) {
    std::vector<FormattedText> parts;
    std::string last;
    bool made = false;
    const bool ok = walk_template(
        component, template_of(component), [&](const std::string& piece) { last = piece; },
        [&](const PrimitiveOrComponent& arg) {
            // For "%s joined" with the argument "Bob" the siblings become "", "Bob" and " joined"
            // under a root with empty text.
            parts.emplace_back(new_text_component(last));
            parts.emplace_back(translation_arg_to_text(arg));
            made = true;
        });
    if (!ok) return std::nullopt;
    if (!made) return new_text_component(std::move(last));
    parts.emplace_back(new_text_component(std::move(last)));
    TextComponent result;
    result.base.siblings = std::move(parts);
    return result;
}

// A component argument is reduced to its plain text, so its style and events are lost; codes left
// in that text still become styled siblings.
TextComponent translation_arg_to_text(PrimitiveOrComponent argument) {
    if (auto* s = std::get_if<std::string>(&argument.value))
        return new_text_component(std::move(*s));
    std::string raw;
    append_argument_raw(raw, argument);
    return new_text_component(std::move(raw));
}

SinkResult translation_arg_display(const PrimitiveOrComponent& argument, TextSink& sink) {
    std::string raw;
    append_argument_raw(raw, argument);
    // Formatting codes in a string argument stay in here, unlike in append_argument.
    return sink.write(raw);
}

}  // namespace calyra_chat
