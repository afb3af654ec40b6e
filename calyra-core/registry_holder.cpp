/*
 * Merges received registry entries into the holder's maps and looks entries up by position.
 * store_of sends a registry to one of two typed maps or to the map of untyped registries, and both
 * the append and the name lookup branch on it, so they agree on where an entry lives. Each
 * compound is written to bytes and parsed into a tape, because the readers work on tapes. A
 * position doubles as the entry's numeric id, so the order of insertions and removals matters.
 * Lookups return pointers into the holder's maps, which must not be used once the entry has moved
 * or gone.
 */
#include "calyra-core/registry_holder.hpp"

#include "nbt/mutf8.hpp"
#include "nbt/tape.hpp"
#include "nbt/write.hpp"
#include "platform/base/text.hpp"
#include "platform/log/log.hpp"
#include "registries/siphash.hpp"

namespace calyra_core {

namespace {

constexpr std::string_view log_target = "calyra_core::registry_holder";

using registries::Identifier;

enum class Store { DimensionType, Enchantment, Other };

Store store_of(const Identifier& registry) {
    // The namespace is tested first, so a registry called "enchantment" in another namespace is
    // kept untyped instead of being read as enchantments.
    if (!registry.in_default_namespace()) return Store::Other;
    if (registry.path() == "enchantment") return Store::Enchantment;
    if (registry.path() == "dimension_type") return Store::DimensionType;
    return Store::Other;
}

// The log is the one trace of a failed entry, since the append returns nothing; the dump of the
// compound is given a size limit.
void log_failure(const Identifier& registry, const Identifier& entry,
                 const RegistryEntryError& error, const nbt::NbtCompound& data) {
    QLOG_ERROR(log_target, "Error deserializing {} entry {}: {}\n{}", registry, entry,
               error.debug(), nbt::debug(data, max_logged_nbt_bytes));
}

// The compound's body written out and parsed back into a tape over `bytes`.
tl::expected<nbt::NbtTape, nbt::NbtReadError> reparse(const nbt::NbtCompound& data,
                                                      calyra_buf::WriteBuf& bytes) {
    // A compound that came from the NBT reader always has a wire form; one
    // that has none reads as cut short.
    if (!nbt::write_nbt_compound(data, bytes))
        return tl::unexpected(nbt::NbtReadError::unexpected_eof());
    // The tape refers to `bytes`, so the caller owns the buffer and must keep it for as long as it
    // uses the tape.
    calyra_buf::Cursor cur(bytes);
    return nbt::read_compound_body_borrowed(cur);
}

// Applies the entries in order, so a later entry with the same name wins. One that fails is
// skipped before the map is touched, and a value already stored under its name stays.
template <class T, class Read>
void append_typed(IdentifierMap<T>& map, const Identifier& registry,
                  std::vector<RegistryDataEntry>& entries, Read&& read) {
    for (auto& [name, data] : entries) {
        if (!data) {
            map.shift_remove_deferred(name);
            continue;
        }
        // Declared before the tape so that it is destroyed after it. The typed value outlives both
        // in the map, so a reader must return data that does not point into the buffer.
        calyra_buf::WriteBuf bytes;
        auto tape = reparse(*data, bytes);
        if (!tape) {
            log_failure(registry, name, RegistryEntryError{tape.error()}, *data);
            continue;
        }
        auto typed = read(nbt::TapeCompound(tape->root()));
        if (!typed) {
            log_failure(registry, name, RegistryEntryError{std::move(typed).error()}, *data);
            continue;
        }
        // The name is moved out only here, after the failure paths that still need it for the log.
        map.insert_or_assign(std::move(name), std::move(*typed));
    }
    // Runs once for the whole batch, after the deferred removals and before anyone can look up a
    // position; the `continue` paths above skip an entry, not this call.
    map.compact();
}

void append_other(IdentifierMap<nbt::NbtCompound>& map, const Identifier& registry,
                  std::vector<RegistryDataEntry>& entries) {
    // Registries without a typed record keep their entries as owned compounds.
    append_typed(map, registry, entries,
                 [](const nbt::TapeCompound& compound) -> DeResult<nbt::NbtCompound> {
                     return nbt::tape_compound_to_owned(compound);
                 });
}

template <class T>
const Identifier* key_at(const IdentifierMap<T>& map, std::uint32_t index) {
    const auto* entry = map.at_position(index);
    return entry ? &entry->first : nullptr;
}

// The type T has already fixed the map, so a wrong name is logged and the lookup goes on
// regardless. Names are compared as plain text: one with a namespace prefix does not match the
// bare expected name.
template <class T>
std::optional<TypedEntry<T>> typed_at(const IdentifierMap<T>& map, std::string_view expected,
                                      std::string_view name, std::uint32_t id) {
    if (name != expected)
        QLOG_ERROR(log_target,
                   "called RegistryDeserializesTo::get_for_registry with the wrong registry: {}",
                   platform::log::bounded(name));
    const auto* entry = map.at_position(id);
    if (!entry) return std::nullopt;
    return TypedEntry<T>{&entry->first, &entry->second};
}

}  // namespace

RegistryValueHasher RegistryValueHasher::random() {
    // The same keys a text hasher draws.
    const auto keys = registries::KeyedTextHasher::random();
    return RegistryValueHasher{keys.k0, keys.k1};
}

// The id is fed in lowest byte first whatever the machine's byte order: 258 is hashed as 2, 1, 0,
// 0.
std::size_t RegistryValueHasher::hash_id(std::uint32_t id) const noexcept {
    registries::SipHasher13 h(k0, k1);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
        static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
    h.write(bytes);
    return static_cast<std::size_t>(h.finish());
}

void registry_holder_append(RegistryHolder& holder, Identifier registry,
                            std::vector<RegistryDataEntry> entries) {
    switch (store_of(registry)) {
        case Store::DimensionType:
            append_typed(holder.dimension_type, registry, entries, read_dimension_kind_element);
            return;
        case Store::Enchantment:
            append_typed(holder.enchantment, registry, entries, read_enchantment);
            return;
        case Store::Other:
            break;
    }
    // The registry is listed before any of its entries is looked at.
    auto* map = holder.other_registries.find(registry);
    if (!map) {
        // The registry is copied, not moved, since the second find and the log messages still need
        // it. With no entries, or with none that decode, it remains as an empty map.
        holder.other_registries.insert_or_assign(registry, make_identifier_map<nbt::NbtCompound>());
        map = holder.other_registries.find(registry);
    }
    append_other(*map, registry, entries);
}

const Identifier* registry_holder_get(const RegistryHolder& holder, const Identifier& registry,
                                      std::uint32_t index) {
    switch (store_of(registry)) {
        case Store::DimensionType:
            return key_at(holder.dimension_type, index);
        case Store::Enchantment:
            return key_at(holder.enchantment, index);
        case Store::Other:
            break;
    }
    const auto* map = holder.other_registries.find(registry);
    // An unlisted registry and a position that holds no entry both give null, so callers cannot
    // tell them apart.
    return map ? key_at(*map, index) : nullptr;
}

std::optional<TypedEntry<DimensionKindElement>>
RegistryDeserializesTo<DimensionKindElement>::get_for_registry(const RegistryHolder& holder,
                                                               std::string_view name,
                                                               std::uint32_t id) {
    return typed_at(holder.dimension_type, expected_name, name, id);
}

std::optional<TypedEntry<Enchantment>> RegistryDeserializesTo<Enchantment>::get_for_registry(
    const RegistryHolder& holder, std::string_view name, std::uint32_t id) {
    return typed_at(holder.enchantment, expected_name, name, id);
}

}  // namespace calyra_core
