/*
 * Builds literal texts and decides whether two server texts are equal by walking both trees in
 * step. The comparison takes content, style and siblings in turn, and comes back to itself through
 * siblings, hover texts, translation arguments, and the fallbacks and separators of contents.
 * Variants are compared by their alternative first, so the std::get calls that follow cannot
 * throw. Equality is about how a text is put together, not how it reads once flattened. No state
 * is kept, and the recursion goes as deep as the texts are nested.
 */
#include "client/gui/hud_text.hpp"

#include <type_traits>
#include <variant>

namespace client::gui {

namespace {

namespace cn = client_net;

bool same_style(const cn::SpanStyle& a, const cn::SpanStyle& b);

// The callback runs only when both sides hold a value, so the comparisons passed in need no empty
// case. Two empty optionals are equal; one empty side makes a difference.
template <class T>
bool same_optional(const std::optional<T>& a, const std::optional<T>& b, auto&& equal) {
    if (a.has_value() != b.has_value()) return false;
    return !a || equal(*a, *b);
}

// Compares the texts inside, not the boxes, so two separately received copies of one text match.
// Both boxes must hold a text.
bool same_boxed(const cn::Box<cn::RichText>& a, const cn::Box<cn::RichText>& b) {
    return same_text(*a, *b);
}

bool same_profile(const cn::TextPlayerProfile& a, const cn::TextPlayerProfile& b) {
    return a.id == b.id && a.name == b.name && a.skin_url == b.skin_url && a.texture == b.texture &&
           a.slim == b.slim;
}

bool same_object(const cn::TextObject& a, const cn::TextObject& b) {
    if (a.index() != b.index()) return false;
    if (const auto* p = std::get_if<cn::text_object::Player>(&a)) {
        const auto& q = std::get<cn::text_object::Player>(b);
        return p->hat == q.hat && same_profile(p->profile, q.profile);
    }
    const auto& s = std::get<cn::text_object::AtlasSprite>(a);
    const auto& t = std::get<cn::text_object::AtlasSprite>(b);
    return s.atlas == t.atlas && s.sprite == t.sprite;
}

bool same_click(const cn::SpanClickEvent& a, const cn::SpanClickEvent& b) {
    if (a.index() != b.index()) return false;
    // The alternative shared by both sides selects one branch at compile time. The chain has no
    // default result, so a new click kind needs a branch of its own.
    return std::visit(
        [&](const auto& x) {
            using C = std::decay_t<decltype(x)>;
            const C& y = std::get<C>(b);
            if constexpr (std::is_same_v<C, cn::click::OpenUrl>) return x.url == y.url;
            if constexpr (std::is_same_v<C, cn::click::RunCommand> ||
                          std::is_same_v<C, cn::click::SuggestCommand>)
                return x.command == y.command;
            if constexpr (std::is_same_v<C, cn::click::ChangePage>) return x.page == y.page;
            if constexpr (std::is_same_v<C, cn::click::CopyToClipboard>) return x.value == y.value;
            if constexpr (std::is_same_v<C, cn::click::ShowDialog>) return x.dialog == y.dialog;
            if constexpr (std::is_same_v<C, cn::click::Custom>)
                return x.id == y.id && x.payload == y.payload;
        },
        a);
}

bool same_hover(const cn::SpanHoverEvent& a, const cn::SpanHoverEvent& b) {
    if (a.index() != b.index()) return false;
    if (const auto* t = std::get_if<cn::hover::ShowText>(&a))
        return same_text(*t->text, *std::get<cn::hover::ShowText>(b).text);
    // Other hover kinds match on the kind alone; what they hold is not compared.
    return true;
}

bool same_style(const cn::SpanStyle& a, const cn::SpanStyle& b) {
    return a.colour == b.colour && a.shadow_colour == b.shadow_colour && a.bold == b.bold &&
           a.italic == b.italic && a.underlined == b.underlined &&
           a.strikethrough == b.strikethrough && a.obfuscated == b.obfuscated &&
           a.insertion == b.insertion && a.font == b.font &&
           same_optional(a.click, b.click, same_click) &&
           same_optional(a.hover, b.hover, same_hover);
}

// A plain string and a boxed text differ even when they read alike, because the alternatives are
// compared before the contents.
bool same_argument(const cn::TranslationArg& a, const cn::TranslationArg& b) {
    if (a.index() != b.index()) return false;
    if (const auto* s = std::get_if<std::string>(&a)) return *s == std::get<std::string>(b);
    return same_boxed(std::get<cn::Box<cn::RichText>>(a), std::get<cn::Box<cn::RichText>>(b));
}

bool same_content(const cn::RichTextContent& a, const cn::RichTextContent& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using C = std::decay_t<decltype(x)>;
            const C& y = std::get<C>(b);
            if constexpr (std::is_same_v<C, cn::content::Object>)
                return same_object(x.object, y.object) &&
                       same_optional(x.fallback, y.fallback, same_boxed);
            if constexpr (std::is_same_v<C, cn::content::Literal>) return x.text == y.text;
            if constexpr (std::is_same_v<C, cn::content::Translatable>) {
                // The sizes must match before the loop, which indexes both argument lists with one
                // counter.
                if (x.key != y.key || x.fallback != y.fallback || x.args.size() != y.args.size())
                    return false;
                for (std::size_t i = 0; i < x.args.size(); ++i)
                    if (!same_argument(x.args[i], y.args[i])) return false;
                return true;
            }
            if constexpr (std::is_same_v<C, cn::content::Keybind>) return x.keybind == y.keybind;
            if constexpr (std::is_same_v<C, cn::content::Score>)
                return x.name == y.name && x.objective == y.objective;
            if constexpr (std::is_same_v<C, cn::content::Selector>)
                return x.pattern == y.pattern &&
                       same_optional(x.separator, y.separator, same_boxed);
            if constexpr (std::is_same_v<C, cn::content::Nbt>) return x.path == y.path;
        },
        a);
}

}  // namespace

HudText literal_text(std::string text) {
    return HudText{cn::content::Literal{std::move(text)}, {}, {}};
}

// Sibling order counts, and the sibling counts are compared first so that one index serves both
// lists. A literal "AB" and a literal "A" with the sibling "B" read alike but differ here, already
// at the content.
bool same_text(const HudText& a, const HudText& b) {
    if (!same_content(a.content, b.content) || !same_style(a.style, b.style) ||
        a.siblings.size() != b.siblings.size())
        return false;
    for (std::size_t i = 0; i < a.siblings.size(); ++i)
        if (!same_text(a.siblings[i], b.siblings[i])) return false;
    return true;
}

}  // namespace client::gui
