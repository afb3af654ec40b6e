// The readers of the two entity effects whose fields are nested records:
// sounds and particles. They are the longest readers, so they are compiled
// apart from the others.

#include "calyra-core/entity_effect.hpp"
#include "calyra-core/entity_effect_readers.hpp"

namespace calyra_core {

namespace {

namespace ee = entity_effect;

// Only "type" can make this fail. The offset and scale are taken without TRY, so whatever happens
// to them, the position is still returned and they are simply left empty.
DeResult<SpawnParticlesPosition> read_position(const nbt::TapeCompound& c) {
    SpawnParticlesPosition p;
    p.kind = TRY(read_required_field(c, "type", read_identifier_tag));
    p.offset = read_optional_field(c, "offset", read_float_tag);
    p.scale = read_optional_field(c, "scale", read_float_tag);
    return p;
}

// Returns a plain record rather than a DeResult because both fields are optional: a compound with
// neither gives an empty velocity, not an error.
SpawnParticlesVelocity read_velocity(const nbt::TapeCompound& c) {
    SpawnParticlesVelocity v;
    v.movement_scale = read_optional_field(c, "movement_scale", read_float_tag);
    v.base = read_optional_field(c, "base", read_float_provider);
    return v;
}

// A compound field read as a nested record whose own error is dropped.
template <class F>
auto record(const nbt::TapeCompound& c, std::string_view key, std::string_view context, F&& read) {
    // The callback gives an empty optional both for a tag that is not a compound and for a record
    // whose reader failed, so the caller cannot tell the two apart. R comes from dereferencing the
    // result of read, which may therefore return a DeResult or an optional.
    return read_field(c, key, context, [&](const nbt::TapeTag& t) {
        using R = std::decay_t<decltype(*read(std::declval<nbt::TapeCompound>()))>;
        std::optional<R> out;
        if (auto inner = t.as_compound()) {
            auto r = read(*inner);
            if (r) out = std::move(*r);
        }
        return out;
    });
}

DeResult<std::vector<SoundEventHolder>> play_sound_sounds(const nbt::TapeCompound& c) {
    auto t = nbt::tape_compound_get(c, "sound");
    // The tag's own type picks the form. Once it is a list, a failing list is an error and is not
    // tried again as a single sound.
    if (t && t->as_list()) {
        auto list = read_sound_reference_list(*t);
        if (!list) return tl::unexpected(DeserializeError::missing_field());
        return std::move(*list);
    }
    // A single sound becomes a list of one, so PlaySound holds the same type for both forms.
    auto one = TRY(read_sound_event_holder_field(c, "sound"));
    return std::vector<SoundEventHolder>{std::move(one)};
}

}  // namespace

namespace detail {

DeResult<EntityEffect> read_play_sound(const nbt::TapeCompound& c) {
    // Every failure of this effect is MissingField.
    auto sound = TRY(play_sound_sounds(c));
    auto volume = TRY(read_required_field(c, "volume", read_float_provider));
    auto pitch = TRY(read_required_field(c, "pitch", read_float_provider));
    // Volume and pitch have the same type, so swapping them here would still compile; the order
    // must follow the members of PlaySound.
    return EntityEffect{ee::PlaySound{std::move(sound), std::move(volume), std::move(pitch)}};
}

DeResult<EntityEffect> read_spawn_particles(const nbt::TapeCompound& c) {
    ee::SpawnParticles e;
    // Just the particle's "type" is read from its compound; other entries in it are not kept.
    e.particle =
        TRY(record(c, "particle", "SpawnParticles::particle", [](const nbt::TapeCompound& p) {
            return read_required_field(p, "type", registries::read_particle_kind_nbt)
                .map([](registries::ParticleKind k) { return ParticleKindCodec{k}; });
        }));
    e.horizontal_position =
        TRY(record(c, "horizontal_position", "SpawnParticles::horizontal_position", read_position));
    e.vertical_position =
        TRY(record(c, "vertical_position", "SpawnParticles::vertical_position", read_position));
    // read_velocity cannot fail, but record tests and dereferences what its reader returns, hence
    // the optional that is always filled.
    auto velocity = [](const nbt::TapeCompound& v) { return std::optional(read_velocity(v)); };
    e.horizontal_velocity =
        TRY(record(c, "horizontal_velocity", "SpawnParticles::horizontal_velocity", velocity));
    e.vertical_velocity =
        TRY(record(c, "vertical_velocity", "SpawnParticles::vertical_velocity", velocity));
    // Unlike the five records above, a missing speed does not fail the effect.
    e.speed = read_optional_field(c, "speed", read_float_provider);
    return EntityEffect{std::move(e)};
}

}  // namespace detail

}  // namespace calyra_core
