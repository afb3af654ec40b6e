#pragma once
// The variant that holds a choice inside a component record (a holder, a
// holder set, a consume effect, a property matcher, a modifier's display).
//
// Records are built, copied and destroyed in many files; a plain
// std::variant member would expand its copy, move and destroy code into each
// of them. FieldVariant declares those members here and defines them once,
// in the library file that instantiates it for its alternatives (see
// field_variant_members.hpp), so the files that use a record only call them.
// It is a std::variant in every other respect: std::visit, std::get,
// std::get_if and index() take it as one.

#include <type_traits>
#include <variant>

namespace calyra_inventory {

template <class... Ts>
class FieldVariant : public std::variant<Ts...> {
public:
    using Base = std::variant<Ts...>;
    using Base::Base;
    using Base::operator=;

    FieldVariant();
    FieldVariant(const FieldVariant& other);
    FieldVariant(FieldVariant&& other) noexcept(std::is_nothrow_move_constructible_v<Base>);
    FieldVariant& operator=(const FieldVariant& other);
    FieldVariant& operator=(FieldVariant&& other) noexcept(std::is_nothrow_move_assignable_v<Base>);
    ~FieldVariant();

    bool same_as(const FieldVariant& other) const;
    friend bool operator==(const FieldVariant& a, const FieldVariant& b) { return a.same_as(b); }
};

}  // namespace calyra_inventory
