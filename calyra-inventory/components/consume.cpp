// The writing, hashing and description of consume effects, compiled apart
// from their reading (consume_read.cpp): each visits every kind of effect.
#include "calyra-inventory/components/effects.hpp"

#include <string_view>
#include <variant>
#include "calyra-inventory/field_variant_members.hpp"

namespace calyra_inventory::form {

// The kind goes out as a plain byte although read takes it back as a VarInt. Indices 0 to 4 are
// below 128, where both encodings give the same byte.
WriteResult Consume::write(const ConsumeEffect& v, WriteBuf& b) {
    const std::size_t mark = b.size();
    calyra_buf::write_u8(static_cast<std::uint8_t>(v.value.index()), b);
    auto r = std::visit([&](const auto& effect) { return calyra_buf::write_fields(effect, b); },
                        v.value);
    // When a field fails, the type byte is already in the buffer, so everything since entry is cut
    // off.
    if (!r) b.resize(mark);
    return r;
}

HashResult Consume::hash(ComponentHasher& h, const HashContext& ctx, const ConsumeEffect& v) {
    // Indexed by the alternative's position, so the names must keep the order of
    // ConsumeEffect::value: index 3 gives "teleport_randomly".
    static constexpr std::string_view kTypes[] = {
        "apply_effects", "remove_effects", "clear_all_effects", "teleport_randomly", "play_sound"};
    PairList pairs;
    pairs.add(string_hash("type"), string_hash(kTypes[v.value.index()]));
    // The effect's fields join the map that holds "type" instead of a nested one, so
    // ClearAllEffects hashes as "type" alone.
    TRY(std::visit([&](const auto& effect) { return add_record_fields(pairs, ctx, effect); },
                   v.value));
    pairs.finish(h);
    return {};
}

void Consume::describe(Describer& d, const ConsumeEffect& v) {
    std::visit([&](const auto& effect) { describe_record(d, effect); }, v.value);
}

}  // namespace calyra_inventory::form

namespace calyra_inventory {

template class FieldVariant<ApplyEffects, RemoveEffects, ClearAllEffects, TeleportRandomly,
                            PlaySound>;

}  // namespace calyra_inventory
