/*
 * Turns NBT text components into RichText trees, with the styles, click events, inline objects and
 * player profiles that hang off them. proxy_nbt_text_convert is the way in: it bounds the depth
 * and, at the root, the number of values, then splits by string, list or compound.
 * convert_compound and the style readers call back into it for nested texts with a depth one
 * greater, which is what keeps the recursion finite. Unreadable optional parts are left out, while
 * a missing required field loses the node it belongs to.
 */
#include "client-net/text/convert.hpp"

#include "calyra-chat/style.hpp"

#include "client-net/skin/textures.hpp"
#include "client-net/text/dialog.hpp"
#include "client-net/text/helpers.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>

namespace client_net {

using text::with_default_namespace;

namespace {

// Chooses a rule, builds the content for it, then adds siblings and style, which are read the same
// way whatever the rule. Returning early for a missing required field drops the siblings as well.
std::optional<RichText> convert_compound(NbtRef v, std::uint32_t depth) {
    enum class Rule { Literal, Translatable, Keybind, Score, Selector, Nbt, Object, Other };
    std::optional<Rule> rule;
    // A type string settles the rule alone. Without one the first key present wins, in the order
    // below: a compound with both "translate" and "keybind" becomes a translatable.
    if (std::optional<std::string> type = text::compound_get_string(v, "type")) {
        if (*type == "text")
            rule = Rule::Literal;
        else if (*type == "translatable")
            rule = Rule::Translatable;
        else if (*type == "keybind")
            rule = Rule::Keybind;
        else if (*type == "score")
            rule = Rule::Score;
        else if (*type == "selector")
            rule = Rule::Selector;
        else if (*type == "nbt")
            rule = Rule::Nbt;
        else if (*type == "object")
            rule = Rule::Object;
        else
            rule = Rule::Other;
    } else if (v.get("text")) {
        rule = Rule::Literal;
    } else if (v.get("translate")) {
        rule = Rule::Translatable;
    } else if (v.get("keybind")) {
        rule = Rule::Keybind;
    } else if (v.get("score")) {
        rule = Rule::Score;
    } else if (v.get("selector")) {
        rule = Rule::Selector;
    } else if (v.get("nbt")) {
        rule = Rule::Nbt;
    } else if (v.get("object") || v.get("sprite") || v.get("player")) {
        rule = Rule::Object;
    } else {
        return std::nullopt;
    }

    RichText node;
    std::optional<std::string> text_value = text::compound_get_string(v, "text");
    switch (*rule) {
        case Rule::Literal:
            // The node is kept even when no text could be read, as an empty literal, so that its
            // style and its "extra" children survive.
            node.content.emplace<content::Literal>(
                content::Literal{text_value ? std::move(*text_value) : std::string()});
            break;
        case Rule::Other:
            // An unknown type is shown by its "text" if it has one and is dropped otherwise.
            if (!text_value) return std::nullopt;
            node.content.emplace<content::Literal>(content::Literal{std::move(*text_value)});
            break;
        case Rule::Translatable: {
            std::optional<std::string> key = text::compound_get_string(v, "translate");
            if (!key) return std::nullopt;
            // The arguments get `depth` as it is, because read_translation_arg adds the one itself
            // when it has to convert a nested text.
            content::Translatable t{*key, std::nullopt, {}};
            if (std::optional<std::string> f = text::compound_get_string(v, "fallback"))
                t.fallback = *f;
            if (auto with = v.get("with"))
                if (auto list = with->list())
                    for (NbtRef arg : *list)
                        if (auto a = read_translation_arg(arg, depth))
                            t.args.push_back(std::move(*a));
            node.content.emplace<content::Translatable>(std::move(t));
            break;
        }
        case Rule::Keybind: {
            std::optional<std::string> k = text::compound_get_string(v, "keybind");
            if (!k) return std::nullopt;
            node.content.emplace<content::Keybind>(content::Keybind{std::move(*k)});
            break;
        }
        case Rule::Score: {
            std::optional<NbtRef> score = v.get("score");
            // The name must be present but need not be a string: any other type gives an empty
            // name. A missing objective loses the node.
            if (!score || !score->compound() || score->compound()->values.empty())
                return std::nullopt;
            std::optional<NbtRef> name = score->get("name");
            std::optional<std::string> objective = text::compound_get_string(*score, "objective");
            if (!name || !objective) return std::nullopt;
            node.content.emplace<content::Score>(content::Score{
                name->string() ? *name->string() : std::string(), std::move(*objective)});
            break;
        }
        case Rule::Selector: {
            content::Selector s;
            // An unreadable separator is left unset, but a missing pattern loses the node.
            if (auto sep = v.get("separator"))
                if (auto t = proxy_nbt_text_convert(*sep, depth + 1)) s.separator = std::move(*t);
            std::optional<std::string> pattern = text::compound_get_string(v, "selector");
            if (!pattern) return std::nullopt;
            s.pattern = *pattern;
            node.content.emplace<content::Selector>(std::move(s));
            break;
        }
        case Rule::Nbt: {
            std::optional<std::string> path = text::compound_get_string(v, "nbt");
            if (!path) return std::nullopt;
            node.content.emplace<content::Nbt>(content::Nbt{std::move(*path)});
            break;
        }
        case Rule::Object: {
            auto object = read_text_object(v);
            if (!object) return std::nullopt;
            content::Object o{std::move(*object), std::nullopt};
            if (auto fb = v.get("fallback"))
                if (auto t = proxy_nbt_text_convert(*fb, depth + 1)) o.fallback = std::move(*t);
            node.content.emplace<content::Object>(std::move(o));
            break;
        }
    }
    // A sibling that does not convert is skipped and the rest are kept. This differs from a text
    // given as a list, where one bad element fails the whole.
    if (auto extra = v.get("extra"))
        if (auto list = extra->list())
            for (NbtRef e : *list)
                if (auto t = proxy_nbt_text_convert(e, depth + 1))
                    node.siblings.push_back(std::move(*t));
    // Passed on without adding one: read_span_style raises the depth itself for the texts inside
    // click and hover events.
    node.style = read_span_style(v, depth);
    return node;
}

// Dashes are dropped wherever they stand, so the dashed and the bare form read alike. Exactly 32
// hex digits of either case must remain.
std::optional<Uuid> uuid_from_text(std::string_view s) {
    std::string digits;
    for (const char c : s)
        if (c != '-') digits.push_back(c);
    if (digits.size() != 32) return std::nullopt;
    std::uint64_t halves[2] = {0, 0};
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = digits[i];
        std::uint64_t d;
        if (c >= '0' && c <= '9')
            d = static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<std::uint64_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<std::uint64_t>(c - 'A' + 10);
        else
            return std::nullopt;
        // Digits 0 to 15 go into the first half and 16 to 31 into the second. Sixteen shifts of
        // four bits fill the 64 bits exactly, so no digit is pushed out.
        std::uint64_t& half = halves[i / 16];
        half = (half << 4) | d;
    }
    return Uuid::from_halves(halves[0], halves[1]);
}

// Takes the digits without their '#'. FF0000 gives 0xFF0000, and a value that needs more than 24
// bits gives no colour.
std::optional<std::uint32_t> hex_colour(std::string_view s) {
    const auto v = calyra_chat::parse_hex_u32(s);
    if (!v || *v > 0xFFFFFF) return std::nullopt;
    return v;
}

std::optional<std::uint32_t> named_colour(std::string_view s) {
    return calyra_chat::named_color_value(s);
}

// Gives the colour as 0xAARRGGBB. An int is taken bit for bit, so -1 is opaque white. Other
// numbers keep the low 32 bits of their 64-bit value, so a long of 4294967295 gives the same
// colour.
std::optional<std::uint32_t> shadow_colour(NbtRef v) {
    if (const auto i = v.as<std::int32_t>()) return static_cast<std::uint32_t>(*i);
    if (auto n = v.number()) {
        const std::int64_t wide =
            v.as<std::int64_t>() ? *v.as<std::int64_t>() : text::saturating_i64(*n);
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide));
    }
    std::optional<NbtListRef> list = v.list();
    if (!list || list->size() != 4) return std::nullopt;
    std::array<std::uint32_t, 4> ch{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto n = (*list)[i].unwrapped().number();
        if (!n) return std::nullopt;
        // The list holds red, green, blue, alpha as fractions, with alpha last although it ends up
        // in the top byte. [1, 0.5, 0, 1] becomes 255, 127, 0, 255 and so 0xFFFF7F00. The mask
        // keeps a channel from spilling into its neighbour: 2.0 scales to 510 and is cut to 254.
        const float scaled = std::floor(static_cast<float>(*n) * 255.0f);
        ch[i] = static_cast<std::uint32_t>(text::saturating_i32(scaled)) & 0xFF;
    }
    return ch[3] << 24 | ch[0] << 16 | ch[1] << 8 | ch[2];
}

// Shortest round-trip text of either width.
template <class F>
std::string float_text(F x) {
    // Handled first, because to_chars would write "nan" and "inf".
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    std::array<char, 64> buf{};
    const F a = std::fabs(x);
    // Zero and sizes from 0.001 up to, but not including, 10000000 are written without an
    // exponent. A whole number gets ".0" added, so 1 becomes "1.0" and cannot be mistaken for an
    // integer.
    if (x == 0 || (a >= F(0.001) && a < F(10000000))) {
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
        std::string s(buf.data(), r.ptr);
        if (s.find('.') == std::string::npos) s += ".0";
        return s;
    }
    // to_chars writes 1e10 as "1e+10" and 0.000015 as "1.5e-05". Reading the exponent as an int
    // removes the plus sign and the leading zero, giving "1.0E10" and "1.5E-5".
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific);
    const std::string s(buf.data(), r.ptr);
    const auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    if (mantissa.find('.') == std::string::npos) mantissa += ".0";
    const int exponent = std::stoi(s.substr(e + 1));
    return fmt::format("{}E{}", mantissa, exponent);
}

}  // namespace

// Float has an overload of its own because the digits depend on the width: 0.1f gives "0.1", but
// widened to double it would give "0.10000000149011612".
std::string game_float_text(float x) {
    return float_text(x);
}
std::string game_float_text(double x) {
    return float_text(x);
}

std::optional<RichText> proxy_nbt_text_convert(NbtRef value, std::uint32_t depth) {
    if (depth > max_text_depth) return std::nullopt;
    // Counted at depth 0 only, since that one count covers the whole tree. A caller that starts a
    // text of its own must pass 0, or this limit is skipped.
    if (depth == 0 && value.count_values(max_text_values) > max_text_values) return std::nullopt;
    NbtRef v = value.unwrapped();
    if (std::optional<std::string> s = v.string()) return RichText{content::Literal{*s}, {}, {}};
    if (std::optional<NbtListRef> list = v.list()) {
        if (list->empty()) return std::nullopt;
        // The first element becomes the parent and the others follow as its siblings, after those
        // it brought along in its own "extra". ["a", "b"] is thus "a" with the sibling "b". An
        // empty list has no parent to offer and gives nothing.
        auto first = proxy_nbt_text_convert(list->front(), depth + 1);
        if (!first) return std::nullopt;
        for (std::size_t i = 1; i < list->size(); ++i) {
            auto next = proxy_nbt_text_convert((*list)[i], depth + 1);
            if (!next) return std::nullopt;
            first->siblings.push_back(std::move(*next));
        }
        return first;
    }
    if (v.compound()) return convert_compound(v, depth);
    return std::nullopt;
}

// An error means the bytes could not be read. An absent value and a value that is no text both
// give an empty optional, so a caller cannot tell these two apart.
nbt::NbtResult<std::optional<RichText>> proxy_read_optional_nbt_text(calyra_buf::Cursor& c) {
    auto value = read_optional_nbt_value(c);
    if (!value) return tl::unexpected(value.error());
    if (!*value) return std::optional<RichText>();
    return proxy_nbt_text_convert(**value, 0);
}

// Numbers and strings become plain strings, and anything else must convert as a text. Since
// integers and floating values are printed differently, 1 gives "1" and 1.0 gives "1.0".
std::optional<TranslationArg> read_translation_arg(NbtRef value, std::uint32_t depth) {
    NbtRef v = value.unwrapped();
    if (const auto b = v.as<std::int8_t>()) return std::to_string(*b);
    if (const auto s = v.as<std::int16_t>()) return std::to_string(*s);
    if (const auto i = v.as<std::int32_t>()) return std::to_string(*i);
    if (const auto l = v.as<std::int64_t>()) return std::to_string(*l);
    if (const auto f = v.as<float>()) return game_float_text(*f);
    if (const auto d = v.as<double>()) return game_float_text(*d);
    if (const auto s = v.string()) return *s;
    if (auto t = proxy_nbt_text_convert(v, depth + 1)) return Box<RichText>(std::move(*t));
    return std::nullopt;
}

// An "object" string decides the kind alone, and an unknown one gives nothing. Without it "sprite"
// is tried before "player", so a compound with both is a sprite.
std::optional<TextObject> read_text_object(NbtRef c) {
    bool atlas;
    if (std::optional<std::string> object = text::compound_get_string(c, "object")) {
        if (*object == "atlas")
            atlas = true;
        else if (*object == "player")
            atlas = false;
        else
            return std::nullopt;
    } else if (c.get("sprite")) {
        atlas = true;
    } else if (c.get("player")) {
        atlas = false;
    } else {
        return std::nullopt;
    }
    if (atlas) {
        std::optional<std::string> sprite = text::compound_get_string(c, "sprite");
        if (!sprite) return std::nullopt;
        std::optional<std::string> a = text::compound_get_string(c, "atlas");
        return text_object::AtlasSprite{a ? with_default_namespace(*a) : "minecraft:blocks",
                                        with_default_namespace(*sprite)};
    }
    std::optional<NbtRef> player = c.get("player");
    if (!player) return std::nullopt;
    auto profile = read_text_player_profile(*player);
    if (!profile) return std::nullopt;
    // The hat shows unless a number says 0; a value of another type leaves it on.
    bool hat = true;
    if (auto h = c.get("hat"))
        if (auto n = h->number()) hat = *n != 0;
    return text_object::Player{std::move(*profile), hat};
}

// A bare string is a player name. In a compound no field is required, so an empty one still gives
// a profile with nothing filled in.
std::optional<TextPlayerProfile> read_text_player_profile(NbtRef v) {
    TextPlayerProfile p;
    if (std::optional<std::string> s = v.string()) {
        p.name = *s;
        return p;
    }
    if (!v.compound()) return std::nullopt;
    if (std::optional<std::string> name = text::compound_get_string(v, "name")) p.name = *name;
    if (auto id = v.get("id")) {
        if (const nbt::IntArray* ints = id->int_array(); ints && ints->size() == 4) {
            // The cast to unsigned comes before the widening. A negative int would otherwise
            // extend its sign over the upper word: the ints 0, -1, 0, 1 must give the halves
            // 0x00000000FFFFFFFF and 1.
            auto u = [&](std::size_t i) { return static_cast<std::uint32_t>((*ints)[i]); };
            p.id = Uuid::from_halves(std::uint64_t{u(0)} << 32 | u(1),
                                     std::uint64_t{u(2)} << 32 | u(3));
        } else if (std::optional<std::string> s = id->string()) {
            p.id = uuid_from_text(*s);
        }
    }
    if (std::optional<std::string> t = text::compound_get_string(v, "texture"))
        p.texture = with_default_namespace(*t);
    std::optional<std::string> skin;
    // Properties come in two shapes: a list of compounds with "name" and "value", or a compound
    // that maps "textures" to a string or a list of strings. The first usable value is taken in
    // either case.
    if (auto props = v.get("properties")) {
        if (std::optional<NbtListRef> list = props->list()) {
            for (const auto& e : *list) {
                NbtRef u = e.unwrapped();
                std::optional<std::string> name = text::compound_get_string(u, "name");
                std::optional<std::string> value = text::compound_get_string(u, "value");
                if (u.compound() && name && *name == "textures" && value) {
                    skin = value;
                    break;
                }
            }
        } else if (auto textures = props->get("textures")) {
            if (textures->string()) {
                skin = textures->string();
            } else if (std::optional<NbtListRef> l = textures->list()) {
                // The assignment is the test: the loop stops at the first string, and `skin` stays
                // empty if there is none.
                for (const auto& e : *l)
                    if ((skin = e.unwrapped().string())) break;
            }
        }
    }
    if (skin)
        if (auto decoded = decode_textures_property(*skin)) {
            p.skin_url = std::move(decoded->url);
            p.slim = decoded->slim;
        }
    // Read after the skin so that an explicit model overrides the one from the textures property.
    // A model other than "slim" sets false.
    if (std::optional<std::string> model = text::compound_get_string(v, "model"))
        p.slim = *model == "slim";
    return p;
}

// Fields that are missing or do not read stay unset, which is not the same as false: a flag of 0
// is stored as an explicit false. A value that is no compound gives a style with nothing set.
SpanStyle read_span_style(NbtRef v, std::uint32_t depth) {
    SpanStyle style;
    if (!v.compound()) return style;
    // A leading '#' means hex digits and anything else a colour name. A text that is neither
    // leaves the colour unset.
    if (std::optional<std::string> c = text::compound_get_string(v, "color"); c && !c->empty())
        style.colour =
            c->front() == '#' ? hex_colour(std::string_view(*c).substr(1)) : named_colour(*c);
    if (auto s = v.get("shadow_color")) style.shadow_colour = shadow_colour(*s);
    const std::pair<const char*, std::optional<bool>*> flags[] = {
        {"bold", &style.bold},
        {"italic", &style.italic},
        {"underlined", &style.underlined},
        {"strikethrough", &style.strikethrough},
        {"obfuscated", &style.obfuscated}};
    for (const auto& [key, field] : flags)
        if (auto f = v.get(key))
            if (auto n = f->number()) *field = *n != 0;  // NaN counts as true
    if (auto click = v.get("click_event"))
        if (auto event = read_click_event(*click, depth)) style.click.emplace(std::move(*event));
    // "show_text" needs a value that converts, or no hover is set. Other actions are recorded as
    // present without their contents.
    if (auto h = v.get("hover_event"); h && h->compound() && !h->compound()->values.empty())
        if (std::optional<std::string> action = text::compound_get_string(*h, "action")) {
            if (*action == "show_text") {
                if (auto value = h->get("value"))
                    if (auto t = proxy_nbt_text_convert(*value, depth + 1))
                        style.hover.emplace(std::in_place_type<hover::ShowText>,
                                            hover::ShowText{std::move(*t)});
            } else {
                style.hover.emplace(std::in_place_type<hover::Other>, hover::Other{});
            }
        }
    if (std::optional<std::string> ins = text::compound_get_string(v, "insertion"))
        style.insertion = *ins;
    if (std::optional<std::string> font = text::compound_get_string(v, "font"))
        style.font = with_default_namespace(*font);
    return style;
}

// Each action reads its value from a key of its own. If that value is missing or has the wrong
// type, control falls through to the end and the text has no click event.
std::optional<SpanClickEvent> read_click_event(NbtRef v, std::uint32_t depth) {
    if (!v.compound() || v.compound()->values.empty()) return std::nullopt;
    std::optional<std::string> action = text::compound_get_string(v, "action");
    if (!action) return std::nullopt;
    auto str = [&](const char* key) { return text::compound_get_string(v, key); };
    if (*action == "open_url") {
        if (auto u = str("url")) return click::OpenUrl{*u};
    } else if (*action == "run_command") {
        if (auto c = str("command")) return click::RunCommand{*c};
    } else if (*action == "suggest_command") {
        if (auto c = str("command")) return click::SuggestCommand{*c};
    } else if (*action == "copy_to_clipboard") {
        if (auto c = str("value")) return click::CopyToClipboard{*c};
    } else if (*action == "change_page") {
        if (auto p = text::compound_get_int(v, "page")) return click::ChangePage{*p};
    } else if (*action == "show_dialog") {
        // The dialog must stand in the event as a compound. It gets a raised depth because it
        // continues the same nesting, so texts and dialogs inside one another still count towards
        // one limit.
        if (auto d = v.get("dialog"); d && d->compound())
            if (auto dialog = parse_dialog(*d, depth + 1))
                return click::ShowDialog{std::make_shared<const Dialog>(std::move(*dialog))};
    } else if (*action == "custom") {
        if (auto id = str("id")) {
            click::Custom c{with_default_namespace(*id), std::nullopt};
            if (auto payload = v.get("payload")) c.payload = payload->to_owned();
            return c;
        }
    }
    // "open_file" among them: a server never gets to point the player at
    // a local file.
    return std::nullopt;
}

}  // namespace client_net
