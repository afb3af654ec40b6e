/*
 * Turns a RichText tree into one string, so a test can compare a whole tree with a single expected
 * literal. The functions are mutually recursive: describe joins content, style and siblings, while
 * describe_content and describe_style call it back for texts nested in arguments, separators,
 * fallbacks and hover events. A style with nothing set and an empty sibling list add nothing, so a
 * plain text stays as short as 'x'.
 */
#pragma once
// A compact text form of a RichText tree for comparing in tests:
// 'a' a literal, tr(k|fallback)[args] a translation, {..} the style,
// +(..) the siblings.

#include "client-net/text/rich_text.hpp"

#include <fmt/format.h>

#include <string>

namespace client_net::testing {

// Declared ahead because describe_style and describe_content, defined before its body, call it.
std::string describe(const RichText& t);

// Parts come out in a fixed order, whichever are set, so equal styles give equal strings: colour
// 0xFF5555 with bold set gives {#FF5555,bold=1}.
inline std::string describe_style(const SpanStyle& s) {
    std::string out;
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : ",") + part; };
    if (s.colour) add(fmt::format("#{:06X}", *s.colour));
    if (s.shadow_colour) add(fmt::format("shadow={:08X}", *s.shadow_colour));
    const std::pair<const char*, const std::optional<bool>*> flags[] = {
        {"bold", &s.bold},
        {"italic", &s.italic},
        {"underlined", &s.underlined},
        {"strikethrough", &s.strikethrough},
        {"obfuscated", &s.obfuscated}};
    // f points at an optional: *f asks whether the flag is set, **f reads it. An explicit false
    // prints bold=0, while an unset flag prints nothing.
    for (const auto& [name, f] : flags)
        if (*f) add(fmt::format("{}={}", name, **f ? 1 : 0));
    if (s.hover) {
        if (const auto* show = std::get_if<hover::ShowText>(&*s.hover))
            add("hover=" + describe(*show->text));
        else
            add("hover=other");
    }
    // Prints the index of the variant's alternative and none of its data, so expected strings
    // depend on the order of the alternatives.
    if (s.click) add(fmt::format("click#{}", s.click->index()));
    if (s.insertion) add("insertion=" + *s.insertion);
    if (s.font) add("font=" + *s.font);
    return out.empty() ? "" : "{" + out + "}";
}

inline std::string describe_content(const RichTextContent& c) {
    if (const auto* l = std::get_if<content::Literal>(&c)) return "'" + l->text + "'";
    if (const auto* t = std::get_if<content::Translatable>(&c)) {
        std::string args;
        // A string argument goes in double quotes and a nested text in its own form, so "a" and
        // 'a' tell the two apart.
        for (const auto& a : t->args) {
            if (!args.empty()) args += ",";
            if (const auto* s = std::get_if<std::string>(&a))
                args += "\"" + *s + "\"";
            else
                args += describe(*std::get<Box<RichText>>(a));
        }
        return "tr(" + t->key + (t->fallback ? "|" + *t->fallback : "") + ")[" + args + "]";
    }
    if (const auto* k = std::get_if<content::Keybind>(&c)) return "kb(" + k->keybind + ")";
    if (const auto* s = std::get_if<content::Score>(&c))
        return "score(" + s->name + "," + s->objective + ")";
    if (const auto* s = std::get_if<content::Selector>(&c))
        return "sel(" + s->pattern + (s->separator ? ";" + describe(**s->separator) : "") + ")";
    if (const auto* n = std::get_if<content::Nbt>(&c)) return "nbt(" + n->path + ")";
    // std::get throws if the variant holds some other alternative, so a kind not handled above
    // fails the test.
    const auto& o = std::get<content::Object>(c);
    std::string out;
    if (const auto* a = std::get_if<text_object::AtlasSprite>(&o.object)) {
        out = "atlas(" + a->atlas + "," + a->sprite + ")";
    } else {
        const auto& p = std::get<text_object::Player>(o.object);
        // Both halves of the id are padded to 16 hex digits, which keeps leading zeros and makes
        // the id 32 digits long.
        out = "player(" + p.profile.name.value_or("") +
              (p.profile.id ? fmt::format(",{:016x}{:016x}", p.profile.id->most_significant(),
                                          p.profile.id->least_significant())
                            : "") +
              (p.hat ? ",hat" : "") + ")";
    }
    if (o.fallback) out += "|" + describe(**o.fallback);
    return out;
}

// A literal a with siblings b and c gives 'a'+('b','c').
inline std::string describe(const RichText& t) {
    std::string out = describe_content(t.content) + describe_style(t.style);
    if (!t.siblings.empty()) {
        out += "+(";
        for (std::size_t i = 0; i < t.siblings.size(); ++i)
            out += (i ? "," : "") + describe(t.siblings[i]);
        out += ")";
    }
    return out;
}

// An absent text gives none without quotes, which differs from the literal 'none'.
inline std::string describe(const std::optional<RichText>& t) {
    return t ? describe(*t) : "none";
}

}  // namespace client_net::testing
