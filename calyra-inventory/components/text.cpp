/*
 * Turns a chat text into the hash form that item components use, and also reads, writes and
 * describes such texts as component values. The core is hash_formatted_text, which gives the
 * hasher either a bare string or a map. For a map it collects hashes of keys and values in a
 * PairList and finishes the list into the hasher it was handed. Nested texts, such as siblings,
 * hover texts and translation arguments, come back to hash_formatted_text with a new hasher each,
 * so the recursion follows the tree of texts. Pairs and elements must all be added before finish
 * is called.
 */
#include "calyra-inventory/components/text.hpp"

#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/to_nbt.hpp"
#include "nbt/write.hpp"

#include <fmt/format.h>

namespace calyra_inventory {

namespace {

using calyra_chat::ClickEvent;
using calyra_chat::HoverEvent;
using calyra_chat::PrimitiveOrComponent;
using calyra_chat::Style;
using calyra_chat::TextColor;

// A nested text needs a hasher of its own, because hash_formatted_text refuses one that is already
// in use. The number returned can then stand as a pair's value or a list element.
std::uint32_t text_hash(const FormattedText& text) {
    return *hash_fresh([&](ComponentHasher& h) { hash_formatted_text(h, text); });
}

// The same step for a value of any kind: the callback writes one value into a new hasher and the
// finished hash comes back. Numbers, flags, lists and inner maps pass through here before they
// enter a PairList.
template <class F>
std::uint32_t value_hash(F&& hash_value) {
    return *hash_fresh(std::forward<F>(hash_value));
}

// A named colour by its name in lower case, any other by "#" and at least
// six upper-case hexadecimal digits.
std::string color_text(const TextColor& color) {
    // The name wins over the number, so a colour that has both is hashed by its name alone.
    if (color.name) {
        std::string name = *color.name;
        // Only the ASCII letters A to Z change, whatever the locale; underscores and digits stay,
        // so "DARK_RED" becomes "dark_red".
        for (char& ch : name)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return name;
    }
    // Short values are padded with zeros: 0xFF gives "#0000FF".
    return fmt::format("#{:06X}", color.value);
}

// Builds a map of "action" and the fields of the active alternative. The key differs by kind, so
// the visitor picks it at compile time from the type.
std::uint32_t click_event_hash(const ClickEvent& event) {
    PairList pairs;
    pairs.add(string_hash("action"), string_hash(event.action()));
    std::visit(
        [&]<class V>(const V& v) {
            namespace click = calyra_chat::click;
            if constexpr (std::is_same_v<V, click::OpenUrl>) {
                pairs.add(string_hash("url"), string_hash(v.url));
            } else if constexpr (std::is_same_v<V, click::OpenFile>) {
                pairs.add(string_hash("path"), string_hash(v.path));
            } else if constexpr (std::is_same_v<V, click::RunCommand> ||
                                 std::is_same_v<V, click::SuggestCommand>) {
                // Running and suggesting a command share this key; only the "action" pair keeps
                // their hashes apart.
                pairs.add(string_hash("command"), string_hash(v.command));
            } else if constexpr (std::is_same_v<V, click::ChangePage>) {
                // The page is hashed as an int, not as its decimal text; the two would give
                // different hashes.
                pairs.add(string_hash("page"), value_hash([&](ComponentHasher& h) {
                              calyra_core::component_hash_int(h, v.page);
                          }));
            } else if constexpr (std::is_same_v<V, click::CopyToClipboard>) {
                pairs.add(string_hash("value"), string_hash(v.value));
            } else if constexpr (std::is_same_v<V, click::Custom>) {
                pairs.add(string_hash("id"), string_hash(v.id));
                // The "payload" pair is added even when there is no payload; its value is then the
                // hash of the empty value.
                pairs.add(string_hash("payload"), value_hash([&](ComponentHasher& h) {
                              if (!v.payload) return hash_empty(h);
                              calyra_core::component_hash_nbt_compound(h, v.payload->tag);
                          }));
            }
        },
        event.value);
    return value_hash([&](ComponentHasher& h) { pairs.finish(h); });
}

std::uint32_t hover_event_hash(const HoverEvent& event) {
    PairList pairs;
    pairs.add(string_hash("action"), string_hash(event.action()));
    if (const auto* text = std::get_if<calyra_chat::hover::ShowText>(&event.value)) {
        // A hover text is a full text with its own style and siblings, so it recurses through
        // text_hash.
        pairs.add(string_hash("value"), text_hash(*text->value));
    } else if (const auto* entity = std::get_if<calyra_chat::hover::ShowEntity>(&event.value)) {
        pairs.add(string_hash("id"), value_hash([&](ComponentHasher& h) {
                      calyra_core::component_hash_int(h, entity->id);
                  }));
        pairs.add(string_hash("name"), text_hash(*entity->name));
    }
    return value_hash([&](ComponentHasher& h) { pairs.finish(h); });
}

// An unset flag adds no pair, while a flag set to false adds one with the value false. A text that
// says "not bold" therefore hashes differently from one that leaves bold open.
void add_flag(PairList& pairs, std::string_view key, const std::optional<bool>& flag) {
    if (flag)
        pairs.add(string_hash(key), value_hash([&](ComponentHasher& h) {
                      calyra_core::component_hash_bool(h, *flag);
                  }));
}

// Adds a pair only for a field that is set, so an empty style leaves the list as it was. The
// colour goes in as text, the shadow colour as a number.
void add_style_fields(PairList& pairs, const Style& style) {
    if (style.color) pairs.add(string_hash("color"), string_hash(color_text(*style.color)));
    if (style.shadow_color)
        pairs.add(string_hash("shadow_color"), value_hash([&](ComponentHasher& h) {
                      // The hash takes a signed int, so a value with the top bit set turns
                      // negative: 0xFF000000 is hashed as -16777216.
                      calyra_core::component_hash_int(
                          h, static_cast<std::int32_t>(*style.shadow_color));
                  }));
    add_flag(pairs, "bold", style.bold);
    add_flag(pairs, "italic", style.italic);
    add_flag(pairs, "underlined", style.underlined);
    add_flag(pairs, "strikethrough", style.strikethrough);
    add_flag(pairs, "obfuscated", style.obfuscated);
    if (style.click_event)
        pairs.add(string_hash("click_event"), click_event_hash(*style.click_event));
    if (style.hover_event)
        pairs.add(string_hash("hover_event"), hover_event_hash(*style.hover_event));
    if (style.insertion) pairs.add(string_hash("insertion"), string_hash(*style.insertion));
    if (style.font) pairs.add(string_hash("font"), string_hash(*style.font));
}

// "extra" when there are siblings, then the style's fields.
void add_base_fields(PairList& pairs, const calyra_chat::BaseComponent& base) {
    // Without siblings the key is left out altogether; an empty list under "extra" would be a
    // different hash.
    if (!base.siblings.empty()) {
        // The list is given its size first, and one element per sibling follows in their order.
        ElementList extra(base.siblings.size());
        for (const FormattedText& sibling : base.siblings) extra.add(text_hash(sibling));
        pairs.add(string_hash("extra"), value_hash([&](ComponentHasher& h) { extra.finish(h); }));
    }
    add_style_fields(pairs, *base.style);
}

// Each primitive keeps its own type: an int 1 and a long 1 go through different hash functions and
// must not be merged into one branch.
std::uint32_t argument_hash(const PrimitiveOrComponent& argument) {
    return value_hash([&](ComponentHasher& h) {
        std::visit(
            [&]<class V>(const V& v) {
                // The tests compare exact types without conversion. What reaches the last branch
                // must be accepted by hash_formatted_text, so a new primitive in the variant needs
                // a branch here.
                if constexpr (std::is_same_v<V, bool>)
                    calyra_core::component_hash_bool(h, v);
                else if constexpr (std::is_same_v<V, std::int16_t>)
                    calyra_core::component_hash_short(h, v);
                else if constexpr (std::is_same_v<V, std::int32_t>)
                    calyra_core::component_hash_int(h, v);
                else if constexpr (std::is_same_v<V, std::int64_t>)
                    calyra_core::component_hash_long(h, v);
                else if constexpr (std::is_same_v<V, float>)
                    calyra_core::component_hash_float(h, v);
                else if constexpr (std::is_same_v<V, double>)
                    calyra_core::component_hash_double(h, v);
                else if constexpr (std::is_same_v<V, std::string>)
                    calyra_core::component_hash_str(h, v);
                else
                    hash_formatted_text(h, v);
            },
            argument.value);
    });
}

}  // namespace

FormattedText plain_text(std::string text) {
    calyra_chat::TextComponent component;
    component.text = std::move(text);
    return component;
}

// The text becomes the whole value of h, so h must be unused on entry. Callers that want a text
// inside a map or list go through text_hash instead.
void hash_formatted_text(ComponentHasher& h, const FormattedText& text) {
    calyra_core::require_fresh(h);
    PairList pairs;
    if (const auto* plain = text.as_text()) {
        // Both conditions are needed for the short form. An unstyled "Hi" is hashed as a string,
        // but a bold "Hi" as a map with "text" and "bold".
        if (plain->base.siblings.empty() && plain->base.style->is_empty())
            return calyra_core::component_hash_str(h, plain->text);
        pairs.add(string_hash("text"), string_hash(plain->text));
        add_base_fields(pairs, plain->base);
    } else {
        // A text that is not plain is taken to be translatable, and the pointer is not tested. A
        // third kind of text would need a branch before this one.
        const auto& translation = *text.as_translatable();
        pairs.add(string_hash("translate"), string_hash(translation.key));
        if (translation.fallback)
            pairs.add(string_hash("fallback"), string_hash(*translation.fallback));
        ElementList with(translation.args.size());
        for (const auto& argument : translation.args) with.add(argument_hash(argument));
        pairs.add(string_hash("with"), value_hash([&](ComponentHasher& lh) { with.finish(lh); }));
        add_base_fields(pairs, translation.base);
    }
    // Reached by both map forms, once the base fields are in; the short form has returned before.
    pairs.finish(h);
}

namespace form {

BufResult<FormattedText> Text::read(Cursor& c) {
    return calyra_chat::read_formatted_text_nbt(c);
}

// The text is first turned into an NBT tree and then written in the network form, whose root
// carries no name.
WriteResult Text::write(const FormattedText& v, WriteBuf& b) {
    return nbt::write_network_nbt(calyra_chat::formatted_text_to_nbt(v), b);
}

void Text::describe(Describer& d, const FormattedText& v) {
    d.value(v);
}

}  // namespace form

}  // namespace calyra_inventory
