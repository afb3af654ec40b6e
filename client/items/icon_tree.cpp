/*
 * Builds and evaluates the tree that decides which models an item's GUI icon shows. Compilation
 * runs bottom-up: a raw node arrives with its nested nodes already compiled, and its parts are
 * moved into one alternative of the IconNode variant. Evaluation then walks the finished tree
 * against one ItemView and appends a ModelUse for each model node it reaches. Selects on the
 * display context are settled during compilation, so the evaluator has no case for them. A list of
 * uses can finally be turned into a text key.
 */
#include "client/items/icon_tree.hpp"

#include "platform/base/numeric.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace client::items {

namespace json = platform::json;

namespace {

constexpr Rgb white{255, 255, 255};

// An absent node becomes an Empty one, not a null pointer. Evaluating Empty adds no model, so a
// missing branch simply shows nothing.
std::unique_ptr<IconNode> boxed(std::optional<IconNode> node) {
    return std::make_unique<IconNode>(node ? std::move(*node) : IconNode{});
}

// The narrowing casts keep the low eight bits of each shift, so bits 24 to 31 are dropped:
// 0xFF7CBD6B gives {124, 189, 107}.
Rgb rgb_of(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour)};
}

// Rounds to the nearest byte, halves away from zero: 0.5 gives 127.5 and so 128. Values outside 0
// to 1 are clamped first, which keeps the cast in range.
std::uint8_t unit_to_byte(double v) {
    const double scaled = std::round(std::clamp(v, 0.0, 1.0) * 255.0);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

// A missing member, a non-number and a negative or fractional number all give nothing, so the
// caller picks the substitute.
std::optional<std::uint64_t> non_negative_integer(const json::Value* value) {
    if (value == nullptr) return std::nullopt;
    const json::Number* n = value->if_number();
    if (n == nullptr || n->kind() != json::Number::Kind::Unsigned) return std::nullopt;
    return n->unsigned_value();
}

}  // namespace

std::optional<Rgb> color_from_json(const json::Value& value) {
    if (const json::Number* n = value.if_number()) {
        const auto i = n->as_i64();
        // Both tests must hold: the number has to be an integer and has to fit a signed 64-bit
        // value.
        if (!n->is_integer() || !i) return std::nullopt;
        // Negative integers pass through as two's complement: -1 has all low bits set and reads as
        // white.
        return rgb_of(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*i)));
    }
    if (const json::Array* a = value.if_array()) {
        // Elements after the third are ignored, but a shorter array is no colour at all.
        if (a->size() < 3) return std::nullopt;
        Rgb out{};
        for (std::size_t i = 0; i < 3; ++i) {
            const json::Number* n = (*a)[i].if_number();
            if (n == nullptr) return std::nullopt;
            out[i] = unit_to_byte(n->as_double());
        }
        return out;
    }
    return std::nullopt;
}

// Cannot fail: a tint that cannot be understood still yields a colour. Each model tint therefore
// keeps its position in the list, which the evaluator preserves.
IconTint compile_icon_tint(const json::Value& value) {
    IconTint tint;
    const json::Object* object = value.if_object();
    if (object == nullptr) return tint;
    const json::Value* default_member = object->find("default");
    const Rgb fallback = default_member ? color_from_json(*default_member).value_or(white) : white;
    // Set before the type is looked at, so that the early return and unknown kinds keep the
    // default.
    tint.colour = fallback;
    const json::Value* type = object->find("type");
    if (type == nullptr || !type->is_string()) return tint;
    const std::string_view kind = strip_minecraft_prefix(*type->if_string());
    if (kind == "constant") {
        const json::Value* v = object->find("value");
        // A constant without a readable value turns white; its "default" member is not consulted.
        tint.colour = v ? color_from_json(*v).value_or(white) : white;
    } else if (kind == "custom_model_data") {
        tint.kind = IconTint::custom_model_data;
        // The colour stays at the default set above, which the evaluator uses when the stack has
        // no colour at this index.
        tint.index = non_negative_integer(object->find("index")).value_or(0);
    } else if (kind == "grass") {
        tint.colour = {124, 189, 107};
    }
    return tint;
}

// Consumes the raw node, moving its strings and children into the result. An unknown or missing
// type leaves the result Empty.
IconNode compile_item_model_node(IconRawNode raw) {
    // These views point into raw, so its type and property strings must not be moved from while
    // they are still compared below.
    const std::string_view type = raw.type ? std::string_view(*raw.type) : std::string_view();
    const std::string_view property =
        raw.property ? std::string_view(*raw.property) : std::string_view();
    IconNode out;
    if (type == "model") {
        if (!raw.model) return out;
        IconNode::Model m{std::move(*raw.model), {}};
        m.tints.reserve(raw.tints.size());
        for (const json::Value& t : raw.tints) m.tints.push_back(compile_icon_tint(t));
        out.value = std::move(m);
    } else if (type == "special") {
        out.value = IconNode::Special{};
    } else if (type == "composite") {
        out.value = IconNode::Composite{std::move(raw.models)};
    } else if (type == "condition") {
        IconNode::Condition c;
        c.property = !raw.property                     ? IconCondition::Other
                     : property == "custom_model_data" ? IconCondition::CustomModelData
                     : property == "damaged"           ? IconCondition::Damaged
                     : property == "broken"            ? IconCondition::Broken
                                                       : IconCondition::Other;
        c.index = raw.index;
        c.on_true = boxed(std::move(raw.on_true));
        c.on_false = boxed(std::move(raw.on_false));
        out.value = std::move(c);
    } else if (type == "select") {
        // The first case listing "gui" wins, and its node takes the place of the whole select;
        // without one the fallback does, or Empty. The node is moved out because its unique_ptr
        // members make it impossible to copy.
        if (raw.property && property == "display_context") {
            // Icons are only ever drawn in the GUI: the select is settled here.
            for (auto& [when, node] : raw.cases)
                if (std::find(when.begin(), when.end(), "gui") != when.end())
                    return std::move(node);
            return raw.fallback ? std::move(*raw.fallback) : IconNode{};
        }
        IconNode::Select s;
        s.property = !raw.property                     ? IconSelect::Other
                     : property == "custom_model_data" ? IconSelect::CustomModelData
                     : property == "main_hand"         ? IconSelect::MainHand
                     : property == "charge_type"       ? IconSelect::ChargeType
                                                       : IconSelect::Other;
        s.index = raw.index;
        // With an unknown property the evaluator never has a value to match, so only the fallback
        // can be reached and the cases are dropped.
        if (s.property != IconSelect::Other) s.cases = std::move(raw.cases);
        s.fallback = boxed(std::move(raw.fallback));
        out.value = std::move(s);
    } else if (type == "range_dispatch") {
        IconNode::RangeDispatch r;
        r.entries = std::move(raw.entries);
        // The evaluator searches from the back and needs ascending thresholds. Stability decides
        // ties: 0.5 (A), 0.25, 0.5 (B) becomes 0.25, A, B, and a value of 0.5 picks B, the later
        // one in the file. Comparing floats directly with < would break the ordering the sort
        // requires once a NaN is among them.
        std::stable_sort(r.entries.begin(), r.entries.end(), [](const auto& a, const auto& b) {
            return platform::total_order_key(a.threshold) < platform::total_order_key(b.threshold);
        });
        r.property = !raw.property                     ? IconRange::Other
                     : property == "custom_model_data" ? IconRange::CustomModelData
                     : property == "damage"            ? IconRange::Damage
                     : property == "count"             ? IconRange::Count
                                                       : IconRange::Other;
        r.normalize = raw.normalize.value_or(true);
        r.index = raw.index;
        r.fallback = boxed(std::move(raw.fallback));
        r.scale = raw.scale.value_or(1.0f);
        out.value = std::move(r);
    }
    return out;
}

namespace {

// Lives for one evaluation and owns nothing. The condition, select and range methods only choose a
// branch; eval alone writes to out and special. The node pointers they return point into the tree,
// which must stay alive and unchanged meanwhile.
struct Evaluator {
    const client_net::ItemView& view;
    std::vector<ModelUse>& out;
    bool& special;

    // The casts make all later comparisons unsigned, so a damage of -1 would count as 4294967295.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> damage() const {
        if (!view.damage) return std::nullopt;
        return std::pair{static_cast<std::uint32_t>(view.damage->damage),
                         static_cast<std::uint32_t>(view.damage->max_damage)};
    }

    bool condition(const IconNode::Condition& c) const {
        switch (c.property) {
            case IconCondition::CustomModelData: {
                const auto& flags = view.custom_model_data.flags;
                // The size test has to come first; an index past the flags counts as false.
                return c.index < flags.size() && flags[c.index];
            }
            case IconCondition::Damaged:
                return damage() && damage()->first != 0;
            case IconCondition::Broken: {
                const auto d = damage();
                if (!d) return false;
                // Broken means that one more point of damage would reach the maximum: with a
                // maximum of 100, damage 99 is broken and 98 is not. The largest value is held
                // instead of increased, since wrapping to 0 would make it look unbroken.
                const std::uint32_t next =
                    d->first == std::numeric_limits<std::uint32_t>::max() ? d->first : d->first + 1;
                return next >= d->second;
            }
            case IconCondition::Other:
                break;
        }
        return false;
    }

    const IconNode* select(const IconNode::Select& s) const {
        // Stays empty for an unknown property or an index past the stack's strings, and the
        // fallback is then taken.
        std::optional<std::string_view> value;
        switch (s.property) {
            case IconSelect::MainHand:
                // An icon is evaluated without a holder, so the main hand and the charge type are
                // constants here.
                value = "right";
                break;
            case IconSelect::ChargeType:
                value = "none";
                break;
            case IconSelect::CustomModelData: {
                const auto& strings = view.custom_model_data.strings;
                if (s.index < strings.size()) value = strings[s.index];
                break;
            }
            case IconSelect::Other:
                break;
        }
        if (value)
            for (const IconCase& c : s.cases)
                if (std::find(c.when.begin(), c.when.end(), *value) != c.when.end()) return &c.node;
        return s.fallback.get();
    }

    const IconNode* range(const IconNode::RangeDispatch& r) const {
        float v = 0;
        switch (r.property) {
            case IconRange::CustomModelData: {
                const auto& floats = view.custom_model_data.floats;
                v = r.index < floats.size() ? floats[r.index] : 0.0f;
                break;
            }
            case IconRange::Damage:
                if (const auto d = damage()) {
                    // Damage is capped at the maximum, so 150 of 100 normalises to 1.0. The
                    // divisor is at least 1, so a maximum of 0 gives 0 and not a division by zero.
                    const std::uint32_t m = std::min(d->first, d->second);
                    v = r.normalize
                            ? static_cast<float>(m) / static_cast<float>(std::max(d->second, 1u))
                            : static_cast<float>(m);
                }
                break;
            case IconRange::Count: {
                // The count is held between 0 and 64 even when it is not normalised: 16 gives 0.25
                // or 16, and 99 gives 1.0 or 64.
                const auto c = static_cast<float>(std::min(std::max(view.count, 0), 64));
                v = r.normalize ? c / 64.0f : c;
                break;
            }
            case IconRange::Other:
                break;
        }
        // Thresholds are compared with the scaled value: a normalised 0.25 with scale 4 is tested
        // as 1.0.
        v *= r.scale;
        // Going down from the highest threshold, the first hit is the greatest one not above v: of
        // 0, 0.5 and 1, a value of 0.7 picks 0.5. A value below all of them takes the fallback.
        for (auto it = r.entries.rbegin(); it != r.entries.rend(); ++it)
            if (it->threshold <= v) return &it->node;  // never for a NaN
        return r.fallback.get();
    }

    // Nodes that choose one branch are followed in the loop; only composites recurse, so call
    // depth grows with nested composites alone. Children are visited in order, which fixes the
    // order of the appended models.
    void eval(const IconNode* node) {
        while (node != nullptr) {
            const IconNode& n = *node;
            // Cleared so that Empty, Special, Model and Composite end the loop; only the choosing
            // nodes set it again.
            node = nullptr;
            if (std::holds_alternative<IconNode::Special>(n.value)) {
                special = true;
            } else if (const auto* m = std::get_if<IconNode::Model>(&n.value)) {
                ModelUse use{m->model_id, {}};
                use.tints.reserve(m->tints.size());
                const auto& colours = view.custom_model_data.colors;
                // Pushes exactly one colour per tint, falling back to the compiled colour, so
                // positions match the model's tint list.
                for (const IconTint& t : m->tints)
                    use.tints.push_back(t.kind == IconTint::custom_model_data &&
                                                t.index < colours.size()
                                            ? rgb_of(static_cast<std::uint32_t>(colours[t.index]))
                                            : t.colour);
                out.push_back(std::move(use));
            } else if (const auto* c = std::get_if<IconNode::Composite>(&n.value)) {
                for (const IconNode& child : c->children) eval(&child);
            } else if (const auto* cond = std::get_if<IconNode::Condition>(&n.value)) {
                node = condition(*cond) ? cond->on_true.get() : cond->on_false.get();
            } else if (const auto* s = std::get_if<IconNode::Select>(&n.value)) {
                node = select(*s);
            } else if (const auto* r = std::get_if<IconNode::RangeDispatch>(&n.value)) {
                node = range(*r);
            }
        }
    }
};

}  // namespace

void eval_item_model_node(const IconNode& node, const client_net::ItemView& view,
                          std::vector<ModelUse>& out, bool& special) {
    Evaluator{view, out, special}.eval(&node);
}

// The order of models and tints counts, and an empty list gives an empty text. One model "stone"
// with a white tint gives "5:stone#ffffff;".
std::string model_use_key(const std::vector<ModelUse>& uses) {
    std::string key;
    for (const ModelUse& use : uses) {
        // The length first, so that no id can run into the next entry.
        key += fmt::format("{}:{}", use.model_id.size(), use.model_id);
        for (const Rgb& c : use.tints) key += fmt::format("#{:02x}{:02x}{:02x}", c[0], c[1], c[2]);
        key += ';';
    }
    return key;
}

}  // namespace client::items
