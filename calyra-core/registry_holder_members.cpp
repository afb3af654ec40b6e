// The registry holder's copies, moves and destructor: each walks the three
// maps of records, which is much code, so it is compiled apart from the
// holder's readers.

#include "calyra-core/registry_holder.hpp"

namespace calyra_core {

RegistryHolder::RegistryHolder()
    : dimension_type(make_identifier_map<DimensionKindElement>()),
      enchantment(make_identifier_map<Enchantment>()),
      other_registries(make_identifier_map<IdentifierMap<nbt::NbtCompound>>()) {}
RegistryHolder::RegistryHolder(const RegistryHolder&) = default;
RegistryHolder::RegistryHolder(RegistryHolder&&) noexcept = default;
RegistryHolder& RegistryHolder::operator=(const RegistryHolder&) = default;
RegistryHolder& RegistryHolder::operator=(RegistryHolder&&) noexcept = default;
RegistryHolder::~RegistryHolder() = default;

}  // namespace calyra_core
