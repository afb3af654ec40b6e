// The kind list and the inline storage of a value are declared without the
// records (component_value_core.hpp); here, where every record is complete,
// they are checked against them.
#include "calyra-inventory/component_value.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <variant>

namespace calyra_inventory {
namespace {

template <std::size_t... I>
constexpr bool kinds_in_order(std::index_sequence<I...>) {
    return (
        (static_cast<std::size_t>(std::variant_alternative_t<I, ComponentRecords>::kind) == I) &&
        ...);
}
static_assert(kinds_in_order(std::make_index_sequence<kComponentKindCount>{}),
              "alternative k of ComponentRecords must be the record of kind k");

template <class List>
struct StorageOf;
template <class... T>
struct StorageOf<std::variant<T...>> {
    static constexpr std::size_t size = std::max({sizeof(T)...});
    static constexpr std::size_t align = std::max({alignof(T)...});
};
static_assert(StorageOf<ComponentRecords>::size <= detail::kComponentStorageSize &&
                  StorageOf<ComponentRecords>::align <= detail::kComponentStorageAlign,
              "a record does not fit the inline storage of a value");

}  // namespace
}  // namespace calyra_inventory
