/*
 * Builds component trees from parsed JSON by recursive descent. from_value branches on the kind of
 * JSON value and hands objects to from_object, which reads siblings through from_value and
 * translation arguments through argument; that in turn falls back to from_value for nested
 * components. Only from_value raises the depth, and the others pass it on, so nesting through
 * arguments, siblings and arrays counts against one limit. The first error ends the whole read and
 * no partial tree is returned.
 */
#include "calyra-chat/from_json.hpp"

#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/style.hpp"
#include "platform/base/try.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/writer.hpp"

#include <cmath>
#include <limits>

namespace calyra_chat {

namespace {

using platform::json::Error;
using platform::json::Number;
using platform::json::Object;
using platform::json::Value;

tl::unexpected<Error> fail(std::string message) {
    return tl::unexpected(Error::custom(std::move(message)));
}

JsonResult<FormattedText> from_value(const Value& value, std::size_t depth);

// The nearest float; magnitudes past the float range become infinities.
float to_float(double d) {
    // FLT_MAX plus half a unit in the last place: from here on the nearest
    // float is the infinity.
    constexpr double kRoundsToInfinity = 3.4028235677973366e38;
    // Handled before the cast because converting a double beyond the float range is undefined in
    // C++: 1e39 becomes infinity and -1e39 negative infinity.
    if (std::fabs(d) >= kRoundsToInfinity)
        return std::signbit(d) ? -std::numeric_limits<float>::infinity()
                               : std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

JsonResult<PrimitiveOrComponent> argument(const Value& value, std::size_t depth) {
    if (const bool* b = value.if_bool()) return PrimitiveOrComponent{*b};
    if (const Number* n = value.if_number()) {
        if (auto i = n->as_i64()) {
            // The narrowest type that holds the value wins: 100 becomes 16-bit, 40000 exceeds
            // 32767 and becomes 32-bit, 3000000000 stays 64-bit.
            if (*i >= INT16_MIN && *i <= INT16_MAX)
                return PrimitiveOrComponent{static_cast<std::int16_t>(*i)};
            if (*i >= INT32_MIN && *i <= INT32_MAX)
                return PrimitiveOrComponent{static_cast<std::int32_t>(*i)};
            return PrimitiveOrComponent{*i};
        }
        return PrimitiveOrComponent{to_float(n->as_double())};
    }
    if (const std::string* s = value.if_string()) return PrimitiveOrComponent{*s};
    // What remains is null, an array or an object; null comes back as an empty component, not as
    // an error.
    auto component = from_value(value, depth);
    if (!component) {
        // Only the nesting limit passes through; the attempts' own reasons
        // are not reported.
        if (component.error().message == "recursion limit exceeded")
            return tl::unexpected(component.error());
        return fail("data did not match any variant of untagged enum PrimitiveOrComponent");
    }
    return PrimitiveOrComponent{std::move(*component)};
}

JsonResult<FormattedText> from_object(const Value& value, const Object& o, std::size_t depth) {
    FormattedText component;
    // "text" wins when "translate" is present too, and a "text" that is not a string counts as
    // empty. Legacy codes in it already create siblings here, so those of "extra" come after them.
    if (const Value* text = o.find("text")) {
        const std::string* s = text->if_string();
        component = new_text_component(s ? *s : std::string());
    } else if (const Value* translate = o.find("translate")) {
        const std::string* key = translate->if_string();
        if (key == nullptr) return fail(R"("translate" must be a string)");
        std::optional<std::string> fallback;
        if (const Value* fb = o.find("fallback")) {
            const std::string* s = fb->if_string();
            if (s == nullptr) return fail(R"("fallback" must be a string)");
            fallback = *s;
        }
        std::vector<PrimitiveOrComponent> args;
        if (const Value* with = o.find("with")) {
            const auto* list = with->if_array();
            if (list == nullptr) return fail(R"("with" must be an array)");
            args.reserve(list->size());
            for (const Value& element : *list) args.push_back(TRY(argument(element, depth)));
        }
        component = new_translatable_component(*key, std::move(fallback), std::move(args));
    } else {
        // Every path through this branch returns an error, so the code below it runs only for text
        // and translatable components.
        if (const Value* score = o.find("score")) {
            const Object* so = score->if_object();
            if (so != nullptr && so->contains("name") && so->contains("objective"))
                return fail("score text components aren't yet supported");
            return tl::unexpected(
                Error::missing_field("A score component needs at least a name and an objective"));
        }
        if (o.contains("selector")) return fail("selector text components aren't yet supported");
        if (o.contains("keybind")) return fail("keybind text components aren't yet supported");
        if (o.contains("object")) return fail("object text components aren't yet supported");
        if (!o.contains("nbt"))
            return fail(fmt::format("Don't know how to turn {} into a FormattedText",
                                    platform::json::write(value)));
        // The separator is read only for its errors, which take precedence over the refusal below;
        // the component itself is dropped.
        if (const Value* separator = o.find("separator")) TRY(from_value(*separator, depth));
        return fail("nbt text components aren't yet supported");
    }
    if (const Value* extra = o.find("extra")) {
        const auto* list = extra->if_array();
        if (list == nullptr) return fail("Extra isn't an array");
        if (list->empty()) return fail("Unexpected empty array of components");
        for (const Value& element : *list)
            append_sibling(component, TRY(from_value(element, depth)));
    }
    // Has to follow the assignments to component above, since each of them replaces the style as
    // well. Siblings keep their own styles.
    component.style() = style_from_value(value);
    return component;
}

JsonResult<FormattedText> from_value(const Value& value, std::size_t depth) {
    // depth is a copy, so elements side by side do not add up, only nesting does. The check
    // precedes any further descent, which bounds the recursion.
    if (++depth > kMaxTextDepth) [[unlikely]]
        return fail("recursion limit exceeded");
    if (const auto* s = value.if_string()) return FormattedText(new_text_component(*s));
    if (const auto* list = value.if_array()) {
        if (list->empty()) return FormattedText{};
        // The first element becomes the root and the rest its siblings: ["a","b","c"] gives "a"
        // followed by "b" and "c". If the first has an "extra" of its own, the rest come after it.
        FormattedText root = TRY(from_value(list->front(), depth));
        for (std::size_t i = 1; i < list->size(); ++i)
            append_sibling(root, TRY(from_value((*list)[i], depth)));
        return root;
    }
    if (const auto* o = value.if_object()) return from_object(value, *o, depth);
    // Null, booleans and numbers give an empty component without an error.
    return FormattedText{};
}

}  // namespace

JsonResult<FormattedText> formatted_text_from_json(const Value& value) {
    return from_value(value, 0);
}

JsonResult<FormattedText> formatted_text_from_json_text(std::string_view text) {
    const Value value = TRY(platform::json::parse(text));
    return from_value(value, 0);
}

JsonResult<std::optional<FormattedText>> separator_from_value(const Value& value) {
    const Object* o = value.if_object();
    if (o == nullptr) return std::optional<FormattedText>{};
    const Value* separator = o->find("separator");
    if (separator == nullptr) return std::optional<FormattedText>{};
    // Starts a fresh depth count, whatever the nesting of the object that holds the separator.
    return std::optional<FormattedText>{TRY(from_value(*separator, 0))};
}

JsonResult<PrimitiveOrComponent> deserialize_primitive_or_component(const Value& value) {
    return argument(value, 0);
}

}  // namespace calyra_chat
