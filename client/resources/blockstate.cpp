/*
 * Turns a parsed block-state document into variants or multipart cases, and later picks the model
 * references that draw one state. Parsing runs downwards from the document to entries, conditions
 * and model references, and the first error met at any depth ends it with no partial definition.
 * Selection only reads the finished definition and answers with pointers and spans into it. It
 * leans on two things parsing sets up: model lists that are never empty, and variants sorted by
 * key.
 */
#include "client/resources/blockstate.hpp"

#include "client/resources/layers.hpp"
#include "platform/json/writer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace client::resources {

namespace json = platform::json;

namespace {

using K = BlockStateError::Kind;

// The subject is the key or property name that the error's text quotes; it stays empty for kinds
// whose text quotes nothing.
tl::unexpected<BlockStateError> fail(K kind, std::string subject = {}) {
    return tl::unexpected(BlockStateError{kind, std::move(subject)});
}

// An object's members in byte-wise ascending key order.
std::vector<const json::Member*> sorted_members(const json::Object& object) {
    // Holds pointers into the object, so sorting moves no members and the result must not outlive
    // the object.
    std::vector<const json::Member*> out;
    out.reserve(object.size());
    for (const json::Member& m : object) out.push_back(&m);
    std::sort(out.begin(), out.end(),
              [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
    return out;
}

// A weight written as a non-negative integer: 0 counts as 1, and anything
// above 65536 as 65536. Every other value is 1.
std::uint32_t model_weight(const json::Value* value) {
    if (value == nullptr) return 1;
    const json::Number* n = value->if_number();
    if (n == nullptr || n->kind() != json::Number::Kind::Unsigned) return 1;
    const std::uint64_t w = n->unsigned_value();
    if (w == 0) return 1;
    // The clamp is done in 64 bits, before narrowing: 4294967297 becomes 65536 here, while
    // narrowing it first would wrap it to 1.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(w, 65536));
}

// The first property of that name, or nothing.
const std::string* find_property(const ConditionList& properties, std::string_view name) {
    for (const auto& [key, value] : properties)
        if (key == name) return &value;
    return nullptr;
}

// Every condition must find its property with exactly that value. Properties the key leaves out
// are ignored, and an entry without conditions matches every state.
bool entry_matches(const VariantEntry& entry, const ConditionList& properties) {
    for (const auto& [name, value] : entry.conditions) {
        const std::string* actual = find_property(properties, name);
        if (actual == nullptr || *actual != value) return false;
    }
    return true;
}

// A property the state lacks fails the test even when it is negated. Otherwise negation flips the
// result: with the values north and south negated, facing=north gives true != true, so false, and
// facing=east gives true.
bool test_holds(const PropertyTest& test, const ConditionList& properties) {
    const std::string* actual = find_property(properties, test.property);
    if (actual == nullptr) return false;
    const bool in = std::find(test.values.begin(), test.values.end(), *actual) != test.values.end();
    return in != test.negate;
}

}  // namespace

std::uint8_t quarter_turns_down(std::int64_t degrees) {
    // The remainder keeps the sign of its left side in C++, so 360 is added and the remainder
    // taken again: -45 stays -45, becomes 315, and divides down to 3. The second remainder brings
    // angles that were already positive back below 360.
    return static_cast<std::uint8_t>((((degrees % 360) + 360) % 360) / 90);
}

std::uint8_t quarter_turns(double degrees) {
    const double t = std::round(degrees / 90.0);
    std::int64_t turns = 0;
    // Converting a double outside the 64-bit range, or NaN, to an integer is undefined, so those
    // cases are settled before the cast. The upper literal rounds to 2^63 as a double, one past
    // the largest integer, which is why the test is >= and not >.
    if (std::isnan(t))
        turns = 0;
    else if (t >= 9223372036854775807.0)
        turns = std::numeric_limits<std::int64_t>::max();
    else if (t <= -9223372036854775808.0)
        turns = std::numeric_limits<std::int64_t>::min();
    else
        turns = static_cast<std::int64_t>(t);
    // Masking the unsigned form counts modulo 4 for negative turns too: -45 degrees rounds to -1,
    // whose two low bits give 3.
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(turns) & 3);
}

tl::expected<ConditionList, BlockStateError> parse_variant_key(std::string_view key) {
    ConditionList out;
    std::size_t start = 0;
    // The bound is inclusive, and start moves to size + 1 after the last piece, which ends the
    // loop. Empty pieces are skipped, so the empty key gives no conditions and a doubled or
    // trailing comma does no harm.
    while (start <= key.size()) {
        const auto comma = key.find(',', start);
        const auto end = comma == std::string_view::npos ? key.size() : comma;
        const auto piece = key.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const auto eq = piece.find('=');
        if (eq == std::string_view::npos) return fail(K::KeyWithoutEquals, std::string(key));
        // Only the first equals sign splits the piece: a=b=c gives the name a and the value b=c.
        out.emplace_back(std::string(piece.substr(0, eq)), std::string(piece.substr(eq + 1)));
    }
    return out;
}

// Only the model name is required. A missing or wrongly typed weight, x, y or uvlock falls back to
// its default instead of failing the file.
tl::expected<ModelRef, BlockStateError> parse_model_ref(const json::Value& value) {
    const json::Object* object = value.if_object();
    if (object == nullptr) return fail(K::NoModel);
    const json::Value* model = object->find("model");
    const std::string* name = model != nullptr ? model->if_string() : nullptr;
    if (name == nullptr) return fail(K::NoModel);
    ModelRef ref;
    ref.model = resource_location_parse(*name);
    ref.weight = model_weight(object->find("weight"));
    const auto turns = [&](std::string_view key) {
        const json::Value* v = object->find(key);
        const json::Number* n = v != nullptr ? v->if_number() : nullptr;
        return n != nullptr ? quarter_turns(n->as_double()) : std::uint8_t{0};
    };
    ref.x = turns("x");
    ref.y = turns("y");
    const json::Value* uvlock = object->find("uvlock");
    const bool* lock = uvlock != nullptr ? uvlock->if_bool() : nullptr;
    ref.uvlock = lock != nullptr && *lock;
    return ref;
}

// Accepts one reference or an array of them. Refusing the empty array keeps the result non-empty,
// which select_blockstate_models needs when it takes the front element.
tl::expected<std::vector<ModelRef>, BlockStateError> parse_model_refs(const json::Value& value) {
    std::vector<ModelRef> out;
    if (const json::Array* list = value.if_array()) {
        if (list->empty()) return fail(K::EmptyModelList);
        out.reserve(list->size());
        for (const json::Value& element : *list) out.push_back(TRY(parse_model_ref(element)));
        return out;
    }
    out.push_back(TRY(parse_model_ref(value)));
    return out;
}

tl::expected<StateCondition, BlockStateError> parse_state_condition(const json::Value& value) {
    const json::Object* object = value.if_object();
    if (object == nullptr) return fail(K::WhenNotObject);
    // AND is looked up before OR, and the first one present decides the whole condition: any other
    // keys beside it are not read. Its members are parsed by the same function, so lists can nest.
    for (const auto& [key, kind] : {std::pair{std::string_view("AND"), StateCondition::Kind::All},
                                    std::pair{std::string_view("OR"), StateCondition::Kind::Any}}) {
        const json::Value* list = object->find(key);
        if (list == nullptr) continue;
        const json::Array* members = list->if_array();
        if (members == nullptr) return fail(K::ListNotArray, std::string(key));
        StateCondition out;
        out.kind = kind;
        out.members.reserve(members->size());
        for (const json::Value& member : *members)
            out.members.push_back(TRY(parse_state_condition(member)));
        return out;
    }
    StateCondition out;
    out.kind = StateCondition::Kind::Properties;
    for (const json::Member* member : sorted_members(*object)) {
        std::string text;
        // State properties are compared as text, so a JSON true matches the property value "true"
        // and a number matches its written form. Null, arrays and objects have no such form and
        // are refused.
        if (const bool* b = member->value.if_bool())
            text = *b ? "true" : "false";
        else if (member->value.is_number())
            text = json::write(member->value);
        else if (const std::string* s = member->value.if_string())
            text = *s;
        else
            return fail(K::UnreadableWhenValue, member->key);
        PropertyTest test;
        test.property = member->key;
        std::string_view rest = text;
        // One leading exclamation mark negates the whole list, not just its first value:
        // !north|south means neither of the two. A later mark is part of the value it stands in.
        if (rest.starts_with('!')) {
            test.negate = true;
            rest.remove_prefix(1);
        }
        // Adds a value before testing for the end, so each test holds at least one; a trailing bar
        // adds an empty value.
        for (;;) {
            const auto bar = rest.find('|');
            test.values.emplace_back(rest.substr(0, bar));
            if (bar == std::string_view::npos) break;
            rest.remove_prefix(bar + 1);
        }
        out.tests.push_back(std::move(test));
    }
    return out;
}

tl::expected<BlockStateDefinition, BlockStateError> parse_blockstate_definition(
    const json::Value& document) {
    const json::Object* object = document.if_object();
    if (object == nullptr || object->empty()) return fail(K::NoDefinition);
    // When both keys are present, variants wins and multipart is not looked at, even if variants
    // then turns out to be faulty.
    if (const json::Value* variants = object->find("variants")) {
        const json::Object* entries = variants->if_object();
        if (entries == nullptr) return fail(K::VariantsNotObject);
        Variants out;
        out.entries.reserve(entries->size());
        // This order decides which variant is taken when several match or none does.
        for (const json::Member* member : sorted_members(*entries)) {
            VariantEntry entry;
            entry.conditions = TRY(parse_variant_key(member->key));
            entry.models = TRY(parse_model_refs(member->value));
            out.entries.push_back(std::move(entry));
        }
        return out;
    }
    if (const json::Value* multipart = object->find("multipart")) {
        const json::Array* parts = multipart->if_array();
        if (parts == nullptr) return fail(K::MultipartNotArray);
        Multipart out;
        out.cases.reserve(parts->size());
        for (const json::Value& part : *parts) {
            const json::Object* fields = part.if_object();
            const json::Value* apply = fields != nullptr ? fields->find("apply") : nullptr;
            if (apply == nullptr) return fail(K::PartWithoutApply);
            MultipartCase c;
            c.apply = TRY(parse_model_refs(*apply));
            // Without a when, the condition keeps its default kind, Always, and the case applies
            // to every state.
            if (const json::Value* when = fields->find("when"))
                c.when = TRY(parse_state_condition(*when));
            out.cases.push_back(std::move(c));
        }
        return out;
    }
    return fail(K::NoDefinition);
}

bool condition_holds(const StateCondition& condition, const ConditionList& properties) {
    switch (condition.kind) {
        case StateCondition::Kind::Always:
            return true;
        case StateCondition::Kind::All:
            // With no members, an AND list holds and an OR list does not, as all_of and any_of
            // define for an empty range.
            return std::all_of(
                condition.members.begin(), condition.members.end(),
                [&](const StateCondition& m) { return condition_holds(m, properties); });
        case StateCondition::Kind::Any:
            return std::any_of(
                condition.members.begin(), condition.members.end(),
                [&](const StateCondition& m) { return condition_holds(m, properties); });
        case StateCondition::Kind::Properties:
            if (condition.tests.empty()) return true;
            return std::all_of(condition.tests.begin(), condition.tests.end(),
                               [&](const PropertyTest& t) { return test_holds(t, properties); });
    }
    return false;
}

ModelSelection select_blockstate_models(const BlockStateDefinition& definition,
                                        const ConditionList& properties) {
    ModelSelection out;
    if (const auto* multipart = std::get_if<Multipart>(&definition)) {
        // Cases do not exclude one another: each one that holds adds a reference, in file order.
        for (const MultipartCase& c : multipart->cases)
            if (condition_holds(c.when, properties)) out.fixed.push_back(&c.apply.front());
        return out;
    }
    const auto& entries = std::get<Variants>(definition).entries;
    if (entries.empty()) return out;
    // The first match in key order wins. For facing=north,half=top, an entry keyed facing=north is
    // taken before one keyed half=top.
    const auto match = std::find_if(entries.begin(), entries.end(), [&](const VariantEntry& e) {
        return entry_matches(e, properties);
    });
    // When nothing matches, the first entry stands in and no_match tells the caller so. The empty
    // check above makes front() valid here.
    const VariantEntry& taken = match != entries.end() ? *match : entries.front();
    out.no_match = match == entries.end();
    // A single model needs no choice by weight, so it goes to fixed; longer lists are passed on as
    // a span over the definition's own vector.
    if (taken.models.size() == 1)
        out.fixed.push_back(&taken.models.front());
    else
        out.weighted = taken.models;
    return out;
}

}  // namespace client::resources
