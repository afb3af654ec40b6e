#pragma once
// The registry holder with the enchantment records: the effects of each
// enchantment by kind, as the server sent them.

#include "calyra-core/effect_component.hpp"
#include "calyra-core/index_map.hpp"
#include "calyra-core/registry_holder_maps.hpp"
#include "registries/generated/effect_component_kinds.hpp"

#include <optional>
#include <vector>

namespace calyra_core {

struct Enchantment {
    using Effects = IndexMap<registries::EffectComponentKind, std::vector<EffectComponentValue>,
                             RegistryValueHasher>;
    // Each kind with its values, in the order in which the kinds first came;
    // keyed anew for each enchantment (enchantment.cpp).
    Effects effects;

    // Out of line (enchantment.cpp): copying the effects is much code.
    Enchantment();
    Enchantment(const Enchantment&);
    Enchantment(Enchantment&&) noexcept;
    Enchantment& operator=(const Enchantment&);
    Enchantment& operator=(Enchantment&&) noexcept;
    ~Enchantment();
};

DeResult<Enchantment> read_enchantment(const nbt::TapeCompound& compound);

// The values stored under a kind, as that kind's value type (T is the
// alternative of EffectComponentValue the kind holds), or none when the
// enchantment lacks the kind.
template <class T>
std::optional<std::vector<const T*>> lookup_effect_list(const Enchantment::Effects& effects,
                                                        registries::EffectComponentKind kind) {
    const auto* values = effects.find(kind);
    if (!values) return std::nullopt;
    std::vector<const T*> out;
    out.reserve(values->size());
    for (const auto& v : *values)
        if (const T* t = std::get_if<T>(&v.value)) out.push_back(t);
    return out;
}

}  // namespace calyra_core
