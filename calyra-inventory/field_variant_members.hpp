#pragma once
// The members of FieldVariant, for the library files that instantiate it:
// each one names its alternatives in an explicit instantiation
// (`template class FieldVariant<...>;`) after including this.

#include "calyra-inventory/field_variant.hpp"

namespace calyra_inventory {

template <class... Ts>
FieldVariant<Ts...>::FieldVariant() = default;
template <class... Ts>
FieldVariant<Ts...>::FieldVariant(const FieldVariant&) = default;
template <class... Ts>
FieldVariant<Ts...>::FieldVariant(FieldVariant&&) noexcept(
    std::is_nothrow_move_constructible_v<Base>) = default;
template <class... Ts>
FieldVariant<Ts...>& FieldVariant<Ts...>::operator=(const FieldVariant&) = default;
template <class... Ts>
FieldVariant<Ts...>& FieldVariant<Ts...>::operator=(FieldVariant&&) noexcept(
    std::is_nothrow_move_assignable_v<Base>) = default;
template <class... Ts>
FieldVariant<Ts...>::~FieldVariant() = default;

template <class... Ts>
bool FieldVariant<Ts...>::same_as(const FieldVariant& other) const {
    return static_cast<const Base&>(*this) == static_cast<const Base&>(other);
}

}  // namespace calyra_inventory
