/*
 * Converts sounds between wire, hash and text, keeps one Identifier per registry name, and
 * instantiates the variants behind the holders and holder sets. A sound is either a registered
 * event or an inline CustomSound, and write, hash and describe test for the event first and take
 * the rest as inline. On the wire the two share one number: 0 announces an inline sound, and event
 * ids are shifted up by one to leave it free.
 */
#include "calyra-inventory/components/holder.hpp"

#include <map>
#include <mutex>
#include "calyra-inventory/field_variant_members.hpp"

namespace calyra_inventory {

namespace form {

// The reference stays valid after the lock is released: inserting into a std::map does not move
// its other entries, and none is erased here.
const Identifier& registry_identifier(std::string_view name) {
    // Built once per registry name and kept: the names are the constants of
    // server_registry.
    static std::mutex mutex;
    // std::less<> lets find compare a string_view directly, so a std::string is built only when a
    // name is first added.
    static std::map<std::string, Identifier, std::less<>> known;
    // Held over both the search and the insertion, as another thread may be changing the map.
    std::lock_guard lock(mutex);
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(std::string(name), Identifier(name)).first;
    return it->second;
}

BufResult<SoundEventHolder> Sound::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n == 0) return SoundEventHolder{TRY(calyra_core::read_custom_sound_wire(c))};
    const std::uint32_t id = n - 1;
    // Checked before the cast, so no SoundEvent outside the registry is made. With 1968 events, n
    // = 1968 gives id 1967 and passes, while n = 1969 gives id 1968 and is refused.
    if (id >= registries::RegistryTraits<registries::SoundEvent>::count) [[unlikely]]
        return tl::unexpected(BufReadError(
            calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<std::int32_t>(id)}));
    return SoundEventHolder{static_cast<registries::SoundEvent>(id)};
}

WriteResult Sound::write(const SoundEventHolder& v, WriteBuf& b) {
    // The event with id 0 is written as 1, the reverse of the subtraction in read.
    if (const auto* ref = std::get_if<registries::SoundEvent>(&v.value))
        return calyra_buf::write_varint_u32(registries::registry_id(*ref) + 1, b), WriteResult{};
    const auto& custom = std::get<CustomSound>(v.value);
    const std::size_t mark = b.size();
    calyra_buf::write_varint_u32(0, b);
    if (auto r = registries::write_identifier(custom.sound_id, b); !r) {
        // Also removes the 0 already written, which would otherwise announce an inline sound that
        // does not follow.
        b.resize(mark);
        return r;
    }
    return Optional<F32>::write(custom.range, b);
}

HashResult Sound::hash(ComponentHasher& h, const HashContext&, const SoundEventHolder& v) {
    if (const auto* ref = std::get_if<registries::SoundEvent>(&v.value))
        return calyra_core::component_hash_str(h, registries::registry_text(*ref)), HashResult{};
    const auto& custom = std::get<CustomSound>(v.value);
    PairList pairs;
    pairs.add(string_hash("sound_id"), *hash_fresh([&](ComponentHasher& vh) {
                  calyra_core::component_hash_identifier(vh, custom.sound_id);
              }));
    // The key is added whether or not there is a range, so the map of an inline sound has two
    // entries in both cases.
    pairs.add(string_hash("range"), *hash_fresh([&](ComponentHasher& vh) {
                  if (custom.range)
                      calyra_core::component_hash_float(vh, *custom.range);
                  else
                      hash_empty(vh);
              }));
    pairs.finish(h);
    return {};
}

void Sound::describe(Describer& d, const SoundEventHolder& v) {
    // Uses registry_value_name where hash uses registry_text; the two are separate lookups, so a
    // change to the described name leaves the hash alone.
    if (const auto* ref = std::get_if<registries::SoundEvent>(&v.value))
        return describe_tuple(
            d, "Reference", [&](Describer& id) { id.put(registries::registry_value_name(*ref)); });
    const auto& custom = std::get<CustomSound>(v.value);
    describe_tuple(d, "Direct", [&](Describer& id) {
        RecordDescriber r(id, "CustomSound");
        r.field("sound_id", [&](Describer& fd) { fd.putf("{}", custom.sound_id); });
        r.field("range", [&](Describer& fd) { Optional<F32>::describe(fd, custom.range); });
        r.finish();
    });
}

}  // namespace form

}  // namespace calyra_inventory

namespace calyra_inventory {

// One instantiation for each element type that a holder set is used with; the std::uint32_t one
// serves sets of bare ids such as DamageKindSet.
template class FieldVariant<std::vector<registries::BlockKind>,
                            HolderSet<registries::BlockKind>::Named>;
template class FieldVariant<std::vector<registries::EntityKind>,
                            HolderSet<registries::EntityKind>::Named>;
template class FieldVariant<std::vector<registries::Item>, HolderSet<registries::Item>::Named>;
template class FieldVariant<std::vector<registries::MobEffect>,
                            HolderSet<registries::MobEffect>::Named>;
template class FieldVariant<std::vector<std::uint32_t>, HolderSet<std::uint32_t>::Named>;

// The variants of the four Holder aliases in holder.hpp: an id on one side, the inline record on
// the other.
template class FieldVariant<std::uint32_t, InstrumentData>;
template class FieldVariant<std::uint32_t, JukeboxSongData>;
template class FieldVariant<std::uint32_t, DirectTrimMaterial>;
template class FieldVariant<std::uint32_t, PaintingVariantData>;

}  // namespace calyra_inventory
