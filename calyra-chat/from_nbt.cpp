/*
 * Converts received NBT tags into FormattedText trees by recursive descent over a borrowed tape.
 * from_tag chooses by tag kind; from_compound picks the content, then adds the "extra" siblings,
 * then lays the compound's own style on top; from_list makes its first element the root and hangs
 * the rest on it. An empty optional means refusal and travels up through the callers, except that
 * a refused translation argument turns into "?". The public functions start the nesting count at
 * 0, and read_formatted_text_nbt turns a refusal into a read error.
 */
#include "calyra-chat/from_nbt.hpp"

#include "calyra-chat/style.hpp"
#include "calyra-core/describe_nbt.hpp"
#include "platform/log/log.hpp"

namespace calyra_chat {

namespace {

using nbt::TagKind;
using nbt::TapeCompound;
using nbt::TapeList;
using nbt::TapeTag;
using Opt = std::optional<FormattedText>;

// Passed to every bounded_description call here, so that one large received tag cannot fill the
// log.
constexpr std::size_t kLogBytes = 1024;

std::string readable(const TapeList& list) {
    return calyra_core::bounded_description(nbt::tape_list_to_owned(list), kLogBytes);
}
std::string readable(const TapeCompound& compound) {
    return calyra_core::bounded_description(nbt::tape_compound_to_owned(compound), kLogBytes);
}

// Gives an empty string where the tag yields no string value, so a caller that must refuse a
// non-string has to check the kind first, as from_compound does for "translate".
std::string decoded(const TapeTag& tag) {
    return nbt::nbt_string_value(tag).value_or(std::string());
}

// These three call one another, hence the declarations ahead of use. depth is the number of levels
// already entered: from_compound and from_list each add one to their own copy, so siblings do not
// count against each other, while from_tag passes it on unchanged.
Opt from_tag(const TapeTag& tag, std::size_t depth);
Opt from_compound(const TapeCompound& compound, std::size_t depth);
Opt from_list(const TapeList& list, std::size_t depth);

// A text component standing for a plain argument: no siblings, and no
// colour or decoration in its style.
bool is_plain_argument(const FormattedText& c) {
    const TextComponent* t = c.as_text();
    if (t == nullptr || !t->base.siblings.empty()) return false;
    const Style& s = *t->base.style;
    // These fields are optionals, so the test is for presence, not value: an argument with bold
    // set to 0 counts as styled and stays a component.
    return !s.color && !s.bold && !s.italic && !s.underlined && !s.strikethrough && !s.obfuscated;
}

// An entry with the empty name holds a bare value wrapped in a compound, so {"": 7} with an Int
// gives the number 7. It is looked for first, and other keys beside it are ignored. An element
// that cannot be read becomes "?" instead of none, which keeps the positions of the later
// arguments and the rest of the message.
PrimitiveOrComponent argument_from_compound(const TapeCompound& element, std::size_t depth) {
    if (auto wrapped = received_compound_entry(element, "")) {
        switch (wrapped->kind()) {
            case TagKind::Byte:
                // A Byte is passed on as a boolean: 0 gives false, any other value true.
                return *wrapped->as_byte() != 0;
            case TagKind::Short:
                return *wrapped->as_short();
            case TagKind::Int:
                return *wrapped->as_int();
            case TagKind::Long:
                return *wrapped->as_long();
            case TagKind::Float:
                return *wrapped->as_float();
            case TagKind::Double:
                return *wrapped->as_double();
            case TagKind::String:
                return decoded(*wrapped);
            default:
                QLOG_WARN(
                    kComponentLogTarget,
                    "couldn't parse {} as FormattedText because it has a disallowed primitive",
                    readable(element));
                return std::string("?");
        }
    }
    Opt c = from_compound(element, depth);
    if (!c) {
        QLOG_WARN(kComponentLogTarget, "couldn't parse {} as FormattedText", readable(element));
        return std::string("?");
    }
    // Reduces {"text": "abc"} to the bare string "abc", the same form a list of strings gives.
    if (is_plain_argument(*c)) return std::move(c->as_text()->text);
    return std::move(*c);
}

// The "with" list; none makes the whole component none.
std::optional<std::vector<PrimitiveOrComponent>> arguments(const TapeCompound& compound,
                                                           std::size_t depth) {
    std::vector<PrimitiveOrComponent> args;
    auto with = received_compound_entry(compound, "with");
    // An absent list is not an error, the translation just has no arguments; an entry that is not
    // a list refuses the component.
    if (!with) return args;
    auto list = with->as_list();
    if (!list) return std::nullopt;
    switch (list->element_kind()) {
        // An empty list carries End as its element kind.
        case TagKind::End:
            return args;
        case TagKind::String:
            for_each_list_string(
                *list, [&](const nbt::Utf8Text& s) { args.emplace_back(std::string(s.view())); });
            return args;
        case TagKind::Int: {
            const auto values = nbt::int_array_from_borrowed(nbt::tape_kind::kIntList, *list);
            // If the conversion gives nothing, the empty vector stands in and the translation has
            // no arguments.
            for (std::int32_t v : values.value_or(std::vector<std::int32_t>{}))
                args.emplace_back(v);
            return args;
        }
        case TagKind::Long: {
            const auto values = nbt::long_array_from_borrowed(nbt::tape_kind::kLongList, *list);
            for (std::int64_t v : values.value_or(std::vector<std::int64_t>{}))
                args.emplace_back(v);
            return args;
        }
        case TagKind::Compound:
            // The list's element kind is already known to be Compound, so as_compound can be
            // dereferenced without a test.
            for (const TapeTag& element : list->element_tags())
                args.push_back(argument_from_compound(*element.as_compound(), depth));
            return args;
        default:
            QLOG_WARN(kComponentLogTarget,
                      "couldn't parse {} as FormattedText because it's not a list of compounds",
                      readable(*list));
            return std::nullopt;
    }
}

// Step 3: content kinds that are not supported, and the wrapped value.
Opt refused_or_wrapped(const TapeCompound& compound, std::size_t depth) {
    // These checks come before the wrapped value, so a compound with both "selector" and an
    // empty-named entry is refused. A "score" that is not a compound is passed over and the later
    // keys are still tried.
    if (auto score = received_compound_entry(compound, "score"))
        if (auto sc = score->as_compound()) {
            // Only decides whether the trace line is written; the result is none in both cases.
            if (!received_compound_entry(*sc, "name") || !received_compound_entry(*sc, "objective"))
                QLOG_TRACE(kComponentLogTarget,
                           "A score component needs at least a name and an objective");
            return std::nullopt;
        }
    if (received_compound_entry(compound, "selector")) {
        QLOG_TRACE(kComponentLogTarget, "selector text components aren't supported");
        return std::nullopt;
    }
    if (received_compound_entry(compound, "keybind")) {
        QLOG_TRACE(kComponentLogTarget, "keybind text components aren't supported");
        return std::nullopt;
    }
    if (received_compound_entry(compound, "object")) {
        QLOG_TRACE(kComponentLogTarget, "object text components aren't supported");
        return std::nullopt;
    }
    // The wrapper's own "extra" and style keys are not read, because from_compound returns this
    // result before reaching them. The wrapper has already used one level of depth, so a chain of
    // wrappers ends at the limit too.
    if (auto wrapped = received_compound_entry(compound, "")) return from_tag(*wrapped, depth);
    if (received_compound_entry(compound, "nbt")) {
        // The separator is converted only to decide whether to log; the function ends in none
        // either way.
        if (auto separator = received_compound_entry(compound, "separator");
            separator && from_tag(*separator, depth))
            QLOG_TRACE(kComponentLogTarget, "nbt text components aren't yet supported");
    }
    return std::nullopt;
}

// Step 4; false makes the whole component none.
bool add_extra(FormattedText& component, const TapeCompound& compound, std::size_t depth) {
    auto extra = received_compound_entry(compound, "extra");
    if (!extra) return true;
    auto list = extra->as_list();
    if (!list) {
        // A single value is accepted in place of a list: "extra": "b" appends one sibling with the
        // text b.
        Opt sibling = from_tag(*extra, depth);
        if (!sibling) return false;
        append_sibling(component, std::move(*sibling));
        return true;
    }
    switch (list->element_kind()) {
        case TagKind::String:
            for_each_list_string(*list, [&](const nbt::Utf8Text& s) {
                append_sibling(component, new_text_component(std::string(s.view())));
            });
            return true;
        case TagKind::Compound:
        case TagKind::List:
            // An inner list becomes one sibling with siblings of its own: [["a","b"],["c"]]
            // appends a, which carries b, and then c.
            for (const TapeTag& element : list->element_tags()) {
                Opt sibling = element.kind() == TagKind::Compound
                                  ? from_compound(*element.as_compound(), depth)
                                  : from_list(*element.as_list(), depth);
                // One unreadable element refuses the whole component, including the siblings
                // appended before it.
                if (!sibling) return false;
                append_sibling(component, std::move(*sibling));
            }
            return true;
        default:
            QLOG_WARN(kComponentLogTarget,
                      "couldn't parse {} as FormattedText because it's not a list of compounds or "
                      "strings",
                      readable(*list));
            // The component goes on without these siblings, whereas arguments refuses a "with"
            // list of an unsuitable kind.
            return true;
    }
}

Opt from_compound(const TapeCompound& compound, std::size_t depth) {
    // The count is raised before the test, so an outermost compound is level 1, level 128 is still
    // read and level 129 is refused. This bounds the recursion, and with it the stack that nested
    // input can use.
    if (++depth > kMaxTextDepth) [[unlikely]] {
        QLOG_DEBUG(kComponentLogTarget, "text component nested deeper than {} levels",
                   kMaxTextDepth);
        return std::nullopt;
    }
    FormattedText component;
    // "text" wins when "translate" is present too.
    if (auto text = received_compound_entry(compound, "text")) {
        component = new_text_component(decoded(*text));
    } else if (auto translate = received_compound_entry(compound, "translate")) {
        if (translate->kind() != TagKind::String) return std::nullopt;
        auto args = arguments(compound, depth);
        if (!args) return std::nullopt;
        // The fallback is read as the JSON reader reads it, so a translation
        // that is missing from the language table still shows its text.
        std::optional<std::string> fallback;
        if (auto fb = received_compound_entry(compound, "fallback"))
            fallback = nbt::nbt_string_value(*fb);
        component =
            new_translatable_component(decoded(*translate), std::move(fallback), std::move(*args));
    } else {
        return refused_or_wrapped(compound, depth);
    }
    if (!add_extra(component, compound, depth)) return std::nullopt;
    // overlay_style builds a new Style before the assignment, so style can be both its base and
    // its target. Fields the compound does not set keep the component's present value.
    Style& style = component.style();
    style = overlay_style(style, style_from_nbt(compound));
    return component;
}

Opt from_list(const TapeList& list, std::size_t depth) {
    if (++depth > kMaxTextDepth) [[unlikely]]
        return std::nullopt;
    switch (list.element_kind()) {
        case TagKind::String: {
            // Stays unset until the first element, which becomes the root: ["a","b","c"] gives a
            // with b and c as its direct siblings, not a chain.
            Opt root;
            for_each_list_string(list, [&](const nbt::Utf8Text& s) {
                FormattedText c = new_text_component(std::string(s.view()));
                if (!root)
                    root = std::move(c);
                else
                    append_sibling(*root, std::move(c));
            });
            return root;
        }
        case TagKind::Compound: {
            Opt root;
            for (const TapeTag& element : list.element_tags()) {
                Opt c = from_compound(*element.as_compound(), depth);
                if (!c) return std::nullopt;
                if (!root)
                    root = std::move(c);
                else
                    append_sibling(*root, std::move(*c));
            }
            return root;
        }
        // An empty list, whose element kind is End, also comes here and is refused rather than
        // read as an empty text.
        default:
            QLOG_DEBUG(kComponentLogTarget, "couldn't parse {} as FormattedText", readable(list));
            return std::nullopt;
    }
}

Opt from_tag(const TapeTag& tag, std::size_t depth) {
    switch (tag.kind()) {
        case TagKind::Compound:
            return from_compound(*tag.as_compound(), depth);
        case TagKind::String:
            return FormattedText(new_text_component(decoded(tag)));
        case TagKind::List:
            return from_list(*tag.as_list(), depth);
        // Numbers and arrays give an empty text, not a refusal, so one of them under "extra" does
        // not cost the whole component.
        default:
            return FormattedText(new_text_component(std::string()));
    }
}

}  // namespace

std::optional<FormattedText> text_from_nbt_tag(const TapeTag& tag) {
    return from_tag(tag, 0);
}
std::optional<FormattedText> text_from_nbt_compound(const TapeCompound& compound) {
    return from_compound(compound, 0);
}
std::optional<FormattedText> text_from_nbt_list(const TapeList& list) {
    return from_list(list, 0);
}

std::optional<FormattedText> separator_from_nbt(const TapeCompound& compound) {
    // A missing entry and one that cannot be converted both give none; the caller cannot tell them
    // apart.
    if (auto separator = received_compound_entry(compound, "separator"))
        return from_tag(*separator, 0);
    return std::nullopt;
}

calyra_buf::BufResult<FormattedText> read_formatted_text_nbt(calyra_buf::Cursor& c) {
    auto tape = nbt::read_network_nbt_borrowed(c);
    if (!tape) return tl::unexpected(calyra_buf::BufReadError(tape.error()));
    // Checked first because the description needs an owned copy of the whole tag, wasted work when
    // tracing is off.
    if (platform::log::enabled(platform::log::Level::Trace, kComponentLogTarget)) {
        const std::string shown =
            *tape ? "Some(" +
                        calyra_core::bounded_description(nbt::tape_tag_to_owned((*tape)->root()),
                                                         kLogBytes) +
                        ")"
                  : std::string("None");
        QLOG_TRACE(kComponentLogTarget, "Reading NBT for FormattedText: {}", shown);
    }
    // The result has two layers: the outer one carries a read error, the inner one is empty when
    // there was no tag to convert.
    if (!*tape) return FormattedText{};
    Opt text = from_tag((*tape)->root(), 0);
    if (!text)
        return tl::unexpected(calyra_buf::custom_error("couldn't convert nbt to chat message"));
    return std::move(*text);
}

}  // namespace calyra_chat
