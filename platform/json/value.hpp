#pragma once
// The JSON value tree. Numbers keep how they were written: an integer token
// stays an integer (non-negative ones as u64, negative ones as i64), anything
// with a fraction or exponent, or beyond the 64-bit ranges, is a double.
// A number is always finite: JSON has no NaN or infinity, so a tree that held
// one could not be written back. Objects keep their members in document order.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::json {

class Number {
public:
    enum class Kind : std::uint8_t { Unsigned, Signed, Float };

    constexpr Number() = default;
    template <std::signed_integral I>
    constexpr Number(I v) {  // NOLINT(google-explicit-constructor)
        if (v >= 0) {
            kind_ = Kind::Unsigned;
            u_ = static_cast<std::uint64_t>(v);
        } else {
            kind_ = Kind::Signed;
            i_ = static_cast<std::int64_t>(v);
        }
    }
    template <std::unsigned_integral U>
    requires(!std::same_as<U, bool>) constexpr Number(U v)
        : kind_(Kind::Unsigned), u_(v) {}  // NOLINT(google-explicit-constructor)
    // A float written in the code, checked for finiteness by the compiler.
    consteval Number(double v)
        : kind_(Kind::Float), d_(checked_literal(v)) {}  // NOLINT(google-explicit-constructor)
    // A float known only at run time; nullopt for NaN and the infinities.
    static std::optional<Number> from_double(double v);

    constexpr Kind kind() const { return kind_; }
    constexpr bool is_integer() const { return kind_ != Kind::Float; }
    constexpr bool is_float() const { return kind_ == Kind::Float; }

    // The value when it is an integer that fits the type.
    std::optional<std::int64_t> as_i64() const;
    std::optional<std::uint64_t> as_u64() const;
    // Any number as the nearest double.
    double as_double() const;

    // Raw access by kind.
    constexpr std::uint64_t unsigned_value() const { return u_; }
    constexpr std::int64_t signed_value() const { return i_; }
    constexpr double float_value() const { return d_; }

    // Same kind and same value (1 and 1.0 differ, as they were written differently).
    bool operator==(const Number& other) const;

private:
    struct Finite {};
    constexpr Number(Finite, double v) : kind_(Kind::Float), d_(v) {}
    // Not constexpr: reaching it makes a non-finite literal a compile error.
    static double non_finite_float_literal(double v);
    static constexpr double checked_literal(double v) {
        constexpr double max = std::numeric_limits<double>::max();
        return v >= -max && v <= max ? v : non_finite_float_literal(v);
    }

    Kind kind_ = Kind::Unsigned;
    std::uint64_t u_ = 0;
    std::int64_t i_ = 0;
    double d_ = 0.0;
};

class Value;
struct Member;

// An object: its members in document order. Lookups are linear; a key that
// occurs more than once (only with DuplicateKeys::KeepAll) is found at its
// last occurrence.
class Object {
public:
    using iterator = std::vector<Member>::iterator;
    using const_iterator = std::vector<Member>::const_iterator;

    // The special members are compiled once (value.cpp), where Member is complete.
    Object();
    Object(std::initializer_list<Member> members);
    explicit Object(std::vector<Member> members);
    Object(const Object&);
    Object(Object&&) noexcept;
    Object& operator=(const Object&);
    Object& operator=(Object&&) noexcept;
    ~Object();

    std::size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;
    iterator begin();
    iterator end();
    const Member& operator[](std::size_t i) const;
    Member& operator[](std::size_t i);

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // How often the key occurs (more than 1 only for KeepAll trees).
    std::size_t count(std::string_view key) const;

    // Replaces the value of an existing key in place, else appends.
    Value& insert_or_assign(std::string key, Value value);
    // Appends without looking for the key.
    Value& push_back(std::string key, Value value);
    // Removes every member with this key; returns how many were removed.
    std::size_t erase(std::string_view key);
    void reserve(std::size_t n);

    bool operator==(const Object& other) const;

private:
    std::vector<Member> members_;
};

using Array = std::vector<Value>;

class Value {
public:
    // GCC takes a scoped enumerator for a shadow of the namespace's Array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
#pragma GCC diagnostic pop

    // The constructors, copies, moves, destructor and comparison are
    // compiled once (value.cpp): each of them is a visit over every kind.
    Value() = default;
    Value(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Value(bool b);            // NOLINT(google-explicit-constructor)
    template <class N>
    requires(std::integral<N> && !std::same_as<N, bool>) Value(N n)
        : Value(Number(n)) {}  // NOLINT(google-explicit-constructor)
    // A float goes through Number (a literal, or Number::from_double), never
    // through the conversion to bool.
    template <std::floating_point F>
    Value(F) = delete;
    Value(Number n);            // NOLINT(google-explicit-constructor)
    Value(std::string s);       // NOLINT(google-explicit-constructor)
    Value(std::string_view s);  // NOLINT(google-explicit-constructor)
    Value(const char* s);       // NOLINT(google-explicit-constructor)
    Value(Array a);             // NOLINT(google-explicit-constructor)
    Value(Object o);            // NOLINT(google-explicit-constructor)
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Kind kind() const {
        return static_cast<Kind>(data_.index());
    }
    bool is_null() const {
        return kind() == Kind::Null;
    }
    bool is_bool() const {
        return kind() == Kind::Bool;
    }
    bool is_number() const {
        return kind() == Kind::Number;
    }
    bool is_string() const {
        return kind() == Kind::String;
    }
    bool is_array() const {
        return kind() == Kind::Array;
    }
    bool is_object() const {
        return kind() == Kind::Object;
    }

    // Typed access: nullptr / nullopt when the value is of another kind.
    const bool* if_bool() const {
        return std::get_if<bool>(&data_);
    }
    const Number* if_number() const {
        return std::get_if<Number>(&data_);
    }
    const std::string* if_string() const {
        return std::get_if<std::string>(&data_);
    }
    std::string* if_string() {
        return std::get_if<std::string>(&data_);
    }
    const Array* if_array() const {
        return std::get_if<Array>(&data_);
    }
    Array* if_array() {
        return std::get_if<Array>(&data_);
    }
    const Object* if_object() const {
        return std::get_if<Object>(&data_);
    }
    Object* if_object() {
        return std::get_if<Object>(&data_);
    }

    std::optional<std::int64_t> as_i64() const;
    std::optional<std::uint64_t> as_u64() const;
    std::optional<double> as_double() const;
    std::optional<std::string_view> as_string() const;

    // Member of an object (nullptr when this is no object or the key is absent).
    const Value* find(std::string_view key) const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, Number, std::string, Array, Object> data_;
};

struct Member {
    std::string key;
    Value value;
    bool operator==(const Member& other) const = default;
};

inline std::size_t Object::size() const {
    return members_.size();
}
inline bool Object::empty() const {
    return members_.empty();
}

// The kind's name in messages: "null", "boolean", "number", "string", "array", "object".
std::string_view kind_name(Value::Kind kind);

}  // namespace platform::json
