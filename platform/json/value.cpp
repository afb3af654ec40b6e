/*
 * Implements the numbers, objects and values of the JSON tree. A number's kind tag decides which
 * of its fields counts, and conversions and comparison switch on it first. An object is a plain
 * vector of members searched from the back, and its mutators build on that search or on a plain
 * append. A value's typed accessors test the held kind and then hand over to the number or object
 * inside, giving an empty result for another kind.
 */
#include "platform/json/value.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::json {

std::optional<Number> Number::from_double(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    // The Finite tag picks the private run-time constructor, because the public one taking a
    // double is evaluated only at compile time.
    return Number(Finite{}, v);
}

double Number::non_finite_float_literal(double v) {
    return v;
}

std::optional<std::int64_t> Number::as_i64() const {
    switch (kind_) {
        case Kind::Unsigned:
            // From 9223372036854775808 up, the cast would wrap to a negative number, so there is
            // no result.
            if (u_ > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return std::nullopt;
            return static_cast<std::int64_t>(u_);
        case Kind::Signed:
            return i_;
        case Kind::Float:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Number::as_u64() const {
    // The integer constructors use Signed only for negative values, so nothing of that kind could
    // fit. A Float gives nullopt even when it is whole, such as 2.0.
    if (kind_ == Kind::Unsigned) return u_;
    return std::nullopt;
}

double Number::as_double() const {
    switch (kind_) {
        case Kind::Unsigned:
            // Integers above 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
            return static_cast<double>(u_);
        case Kind::Signed:
            return static_cast<double>(i_);
        case Kind::Float:
            return d_;
    }
    return d_;
}

bool Number::operator==(const Number& other) const {
    // Each kind keeps its value in its own field, so fields are comparable only once the kinds
    // agree.
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Unsigned:
            return u_ == other.u_;
        case Kind::Signed:
            return i_ == other.i_;
        case Kind::Float:
            return d_ == other.d_;
    }
    return false;
}

Object::Object() = default;
Object::Object(std::initializer_list<Member> members) : members_(members) {}
Object::Object(std::vector<Member> members) : members_(std::move(members)) {}
Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

Object::const_iterator Object::begin() const {
    return members_.begin();
}
Object::const_iterator Object::end() const {
    return members_.end();
}
Object::iterator Object::begin() {
    return members_.begin();
}
Object::iterator Object::end() {
    return members_.end();
}
const Member& Object::operator[](std::size_t i) const {
    return members_[i];
}
Member& Object::operator[](std::size_t i) {
    return members_[i];
}

const Value* Object::find(std::string_view key) const {
    // Walking backwards makes the last duplicate win: with a=1 followed by a=2, the result points
    // at 2. The pointer goes stale when the vector reallocates or the member is erased.
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

Value* Object::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Object*>(this)->find(key));
}

std::size_t Object::count(std::string_view key) const {
    return static_cast<std::size_t>(std::count_if(members_.begin(), members_.end(),
                                                  [&](const Member& m) { return m.key == key; }));
}

Value& Object::insert_or_assign(std::string key, Value value) {
    // With duplicate keys only the last occurrence is overwritten; the earlier ones stay as they
    // are.
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    return push_back(std::move(key), std::move(value));
}

Value& Object::push_back(std::string key, Value value) {
    members_.push_back(Member{std::move(key), std::move(value)});
    // The reference holds only until a later append makes the vector grow.
    return members_.back().value;
}

std::size_t Object::erase(std::string_view key) {
    const auto before = members_.size();
    // Removal moves later members forward while keys are still being compared, so the argument
    // must not be a view of a key stored in this object.
    std::erase_if(members_, [&](const Member& m) { return m.key == key; });
    return before - members_.size();
}

void Object::reserve(std::size_t n) {
    members_.reserve(n);
}

bool Object::operator==(const Object& other) const {
    // Order counts: the same members in another order make a different object.
    return members_ == other.members_;
}

Value::Value(bool b) : data_(b) {}
Value::Value(Number n) : data_(n) {}
Value::Value(std::string s) : data_(std::move(s)) {}
Value::Value(std::string_view s) : data_(std::string(s)) {}
// Needs a non-null, NUL-terminated string. Without this overload a string literal would convert to
// bool, which the language prefers over a conversion to std::string.
Value::Value(const char* s) : data_(std::string(s)) {}
Value::Value(Array a) : data_(std::move(a)) {}
Value::Value(Object o) : data_(std::move(o)) {}
Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

bool Value::operator==(const Value& other) const {
    // The variant compares the held kind first, then the contents, recursing through arrays and
    // objects.
    return data_ == other.data_;
}

std::optional<std::int64_t> Value::as_i64() const {
    if (const Number* n = if_number()) return n->as_i64();
    return std::nullopt;
}

std::optional<std::uint64_t> Value::as_u64() const {
    if (const Number* n = if_number()) return n->as_u64();
    return std::nullopt;
}

std::optional<double> Value::as_double() const {
    if (const Number* n = if_number()) return n->as_double();
    return std::nullopt;
}

std::optional<std::string_view> Value::as_string() const {
    // The view points into this value's own string, so it must not outlive or survive a change of
    // it.
    if (const std::string* s = if_string()) return std::string_view(*s);
    return std::nullopt;
}

const Value* Value::find(std::string_view key) const {
    if (const Object* o = if_object()) return o->find(key);
    return nullptr;
}

std::string_view kind_name(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Bool:
            return "boolean";
        case Value::Kind::Number:
            return "number";
        case Value::Kind::String:
            return "string";
        case Value::Kind::Array:
            return "array";
        case Value::Kind::Object:
            return "object";
    }
    return "value";
}

}  // namespace platform::json
