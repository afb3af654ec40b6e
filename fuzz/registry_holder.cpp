// Registry data as the server sends it, fed into the registry holder: each
// record is a registry identifier, a VarInt entry count and the entries
// (identifier, presence byte, network NBT compound). Afterwards every
// position of every stored registry is looked up.
#include "calyra-core/registry_holder.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "nbt/read.hpp"
#include "platform/log/log.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace calyra_core;
    // Failed entries are logged; the log is not what is being tested.
    static const bool quiet =
        (platform::log::set_filter(platform::log::Filter(platform::log::Level::Off)), true);
    (void)quiet;
    calyra_buf::Cursor cur(data, size);
    RegistryHolder holder;
    std::vector<registries::Identifier> seen;
    while (!cur.at_end()) {
        auto registry = registries::read_identifier(cur);
        if (!registry) break;
        auto count = calyra_buf::read_varint_u32(cur);
        if (!count) break;
        std::vector<RegistryDataEntry> entries;
        for (std::uint32_t i = 0; i < *count && i < 4096; ++i) {
            auto name = registries::read_identifier(cur);
            if (!name) break;
            auto present = calyra_buf::read_bool(cur);
            if (!present) break;
            std::optional<nbt::NbtCompound> compound;
            if (*present) {
                auto c = nbt::read_nbt_compound(cur);
                if (!c) break;
                compound = std::move(*c);
            }
            entries.emplace_back(std::move(*name), std::move(compound));
        }
        seen.push_back(*registry);
        registry_holder_append(holder, std::move(*registry), std::move(entries));
    }
    for (const auto& registry : seen)
        for (std::uint32_t i = 0; registry_holder_get(holder, registry, i) != nullptr; ++i) {
        }
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (auto d = RegistryDeserializesTo<DimensionKindElement>::get_for_registry(
                holder, "dimension_type", i))
            (void)d->second->height;
        if (auto e =
                RegistryDeserializesTo<Enchantment>::get_for_registry(holder, "enchantment", i)) {
            if (auto attrs = lookup_effect_list<AttributeEffect>(
                    e->second->effects, registries::EffectComponentKind::Attributes))
                for (const AttributeEffect* a : *attrs)
                    (void)level_based_value_eval(a->amount, static_cast<std::int32_t>(i) - 1);
        }
    }
    return 0;
}
