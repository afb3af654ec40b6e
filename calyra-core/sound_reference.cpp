/*
 * Reads sounds out of NBT tags and out of network bytes. TRY leaves a reader at the first error,
 * so a caller gets a complete sound or a failure, not a half-filled one. The field reader hands
 * compounds to read_custom_sound for the direct form, whereas the list reader resolves names to
 * known events and has no custom form.
 */
#include "calyra-core/sound_reference.hpp"

#include "calyra-buf/primitives.hpp"

namespace calyra_core {

DeResult<CustomSound> read_custom_sound(const nbt::TapeCompound& compound) {
    CustomSound s;
    s.sound_id =
        TRY(read_field(compound, "sound_id", "CustomSound::sound_id", read_identifier_tag));
    s.range = read_optional_field(compound, "range", read_float_tag);
    return s;
}

DeResult<SoundEventHolder> read_sound_event_holder_field(const nbt::TapeCompound& compound,
                                                         std::string_view name) {
    return read_required_field(compound, name,
                               [](const nbt::TapeTag& t) -> std::optional<SoundEventHolder> {
                                   if (auto event = registries::sound_event_from_nbt(t))
                                       return SoundEventHolder{*event};
                                   if (auto c = t.as_compound()) {
                                       // A custom sound that fails to read drops its own error
                                       // here and ends in nullopt, so the caller sees the same
                                       // failure as for a wrong tag type.
                                       if (auto custom = read_custom_sound(*c))
                                           return SoundEventHolder{std::move(*custom)};
                                   }
                                   return std::nullopt;
                               });
}

calyra_buf::BufResult<CustomSound> read_custom_sound_wire(calyra_buf::Cursor& cur) {
    CustomSound s;
    s.sound_id = TRY(registries::read_identifier(cur));
    if (TRY(calyra_buf::read_bool(cur))) s.range = TRY(calyra_buf::read_f32_be(cur));
    return s;
}

std::optional<std::vector<SoundEventHolder>> read_sound_reference_list(const nbt::TapeTag& tag) {
    auto names = read_string_list(tag);
    if (!names) return std::nullopt;
    std::vector<SoundEventHolder> out;
    out.reserve(names->size());
    for (const auto& name : *names) {
        auto event = registries::sound_event_from_identifier(registries::Identifier(name));
        // One unknown name discards the events already gathered.
        if (!event) return std::nullopt;
        out.emplace_back().value.emplace<registries::SoundEvent>(*event);
    }
    return out;
}

}  // namespace calyra_core
