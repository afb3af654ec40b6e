/*
 * Reads the entity effects of enchantments from tape compounds into the EntityEffect variant.
 * read_entity_effect takes the kind from the "type" key, and a table indexed by registry id leads
 * to that kind's reader, which takes its fields from the same compound. A required field that
 * fails ends the read through TRY, while an optional one stays empty. AllOf holds further effects,
 * so its reader comes back to read_entity_effect through the list reader.
 */
#include "calyra-core/entity_effect.hpp"

#include "calyra-core/entity_effect_readers.hpp"

#include "platform/log/log.hpp"

#include <fmt/format.h>

#include <iterator>

namespace calyra_core {

namespace {

namespace ee = entity_effect;
using registries::EntityEffectKind;

// A kind added to the registry stops the build here until the variant has an alternative for it.
static_assert(std::variant_size_v<decltype(EntityEffect::value)> ==
              registries::RegistryTraits<EntityEffectKind>::count);

DeResult<LevelBasedValue> level_value(const nbt::TapeCompound& c, std::string_view key,
                                      std::string_view context) {
    return read_field(c, key, context, read_level_based_value);
}

DeResult<Vec3> vector(const nbt::TapeCompound& c, std::string_view key, std::string_view context) {
    return read_field(c, key, context, [](const nbt::TapeTag& t) { return read_nbt_vec3(t); });
}

std::optional<registries::GameEvent> game_event(const nbt::TapeCompound& c) {
    return read_optional_field(c, "trigger_game_event", registries::read_game_event_nbt);
}

std::optional<BlockPos> offset(const nbt::TapeCompound& c) {
    return read_optional_field(c, "offset", read_block_offset);
}

// Tells only whether the key holds a compound. The content is not kept, and a value of another tag
// counts as absent.
bool presence(const nbt::TapeCompound& c, std::string_view key) {
    auto t = nbt::tape_compound_get(c, key);
    return t && t->as_compound();
}

// A compound whose content is not read.
DeResult<bool> block_state(const nbt::TapeCompound& c, std::string_view context) {
    // The true carries no information beyond success; nullopt is what makes the field an error. An
    // empty compound passes.
    return read_field(c, "block_state", context, [](const nbt::TapeTag& t) -> std::optional<bool> {
        if (t.as_compound()) return true;
        return std::nullopt;
    });
}

DeResult<EntityEffect> read_all_of(const nbt::TapeCompound& c) {
    // Effects may nest to further levels this way, and one unreadable element fails the whole
    // AllOf.
    auto effects = TRY(read_field(c, "effects", "AllOf::effects", read_entity_effect_list));
    return EntityEffect{ee::AllOf{std::move(effects)}};
}

DeResult<EntityEffect> read_apply_mob_effect(const nbt::TapeCompound& c) {
    ee::ApplyMobEffect e;
    e.to_apply = TRY(read_field(c, "to_apply", "ApplyMobEffect::to_apply", read_identifier_list));
    // The bounds stay level based values rather than numbers, and the order of min and max is not
    // checked here.
    e.min_duration = TRY(level_value(c, "min_duration", "ApplyMobEffect::min_duration"));
    e.max_duration = TRY(level_value(c, "max_duration", "ApplyMobEffect::max_duration"));
    e.min_amplifier = TRY(level_value(c, "min_amplifier", "ApplyMobEffect::min_amplifier"));
    e.max_amplifier = TRY(level_value(c, "max_amplifier", "ApplyMobEffect::max_amplifier"));
    return EntityEffect{std::move(e)};
}

DeResult<EntityEffect> read_change_item_damage(const nbt::TapeCompound& c) {
    return EntityEffect{
        ee::ChangeItemDamage{TRY(level_value(c, "amount", "ChangeItemDamage::amount"))}};
}

DeResult<EntityEffect> read_damage_entity(const nbt::TapeCompound& c) {
    // Each TRY may return, so the parts are gathered in locals and the effect is built only when
    // all three are there.
    auto min = TRY(level_value(c, "min_damage", "DamageEntity::min_damage"));
    auto max = TRY(level_value(c, "max_damage", "DamageEntity::max_damage"));
    // Key and context differ on purpose of naming: the NBT key is damage_type, the struct's field
    // damage_kind.
    auto damage = TRY(read_field(c, "damage_type", "DamageEntity::damage_kind",
                                 registries::read_damage_kind_nbt));
    return EntityEffect{ee::DamageEntity{std::move(min), std::move(max), std::move(damage)}};
}

DeResult<EntityEffect> read_explode(const nbt::TapeCompound& c) {
    // Every field here is optional, so this reader returns no error: an empty compound gives an
    // Explode with none of the five set.
    ee::Explode e;
    e.attribute_to_user = read_optional_field(c, "attribute_to_user", read_byte_flag);
    e.damage_kind = read_optional_field(c, "damage_type", registries::read_damage_kind_nbt);
    e.knockback_multiplier = read_optional_field(c, "knockback_multiplier", read_level_based_value);
    e.immune_blocks = read_optional_field(c, "immune_blocks", read_identifier_list);
    // Read as a Vec3, unlike the helper offset(), which reads the same key as a BlockPos.
    e.offset =
        read_optional_field(c, "offset", [](const nbt::TapeTag& t) { return read_nbt_vec3(t); });
    return EntityEffect{std::move(e)};
}

DeResult<EntityEffect> read_ignite(const nbt::TapeCompound& c) {
    return EntityEffect{ee::Ignite{TRY(level_value(c, "duration", "Ignite::duration"))}};
}

DeResult<EntityEffect> read_apply_impulse(const nbt::TapeCompound& c) {
    auto direction = TRY(vector(c, "direction", "ApplyEntityImpulse::direction"));
    auto scale = TRY(vector(c, "coordinate_scale", "ApplyEntityImpulse::coordinate_scale"));
    auto magnitude = TRY(level_value(c, "magnitude", "ApplyEntityImpulse::magnitude"));
    return EntityEffect{ee::ApplyEntityImpulse{direction, scale, std::move(magnitude)}};
}

DeResult<EntityEffect> read_apply_exhaustion(const nbt::TapeCompound& c) {
    return EntityEffect{
        ee::ApplyExhaustion{TRY(level_value(c, "amount", "ApplyExhaustion::amount"))}};
}

DeResult<EntityEffect> read_replace_block(const nbt::TapeCompound& c) {
    ee::ReplaceBlock e;
    e.offset = offset(c);
    e.predicate = presence(c, "predicate");
    // Checked but not stored: the TRY is there for its early return when block_state is missing or
    // is no compound.
    TRY(block_state(c, "ReplaceBlock::block_state"));
    e.trigger_game_event = game_event(c);
    return EntityEffect{std::move(e)};
}

DeResult<EntityEffect> read_replace_disk(const nbt::TapeCompound& c) {
    ee::ReplaceDisk e;
    // Radius and height are required along with block_state; offset, predicate and game event may
    // be missing.
    e.radius = TRY(level_value(c, "radius", "ReplaceDisk::radius"));
    e.height = TRY(level_value(c, "height", "ReplaceDisk::height"));
    e.offset = offset(c);
    e.predicate = presence(c, "predicate");
    TRY(block_state(c, "ReplaceDisk::block_state"));
    e.trigger_game_event = game_event(c);
    return EntityEffect{std::move(e)};
}

DeResult<EntityEffect> read_run_function(const nbt::TapeCompound& c) {
    return EntityEffect{ee::RunFunction{
        TRY(read_field(c, "function", "RunFunction::function", read_identifier_tag))}};
}

DeResult<EntityEffect> read_set_block_properties(const nbt::TapeCompound& c) {
    ee::SetBlockProperties e;
    e.properties =
        TRY(read_field(c, "properties", "SetBlockProperties::properties", read_nbt_string_map));
    e.offset = offset(c);
    e.trigger_game_event = game_event(c);
    return EntityEffect{std::move(e)};
}

DeResult<EntityEffect> read_summon_entity(const nbt::TapeCompound& c) {
    ee::SummonEntity e;
    e.entity = TRY(read_field(c, "entity", "SummonEntity::entity", read_identifier_list));
    // Stays empty when the key is missing, which keeps that case apart from a false that was sent.
    e.join_team = read_optional_field(c, "join_team", read_byte_flag);
    return EntityEffect{std::move(e)};
}

using KindReader = DeResult<EntityEffect> (*)(const nbt::TapeCompound&);

// One reader per kind, in the kinds' order. Each is a function of its own
// rather than a case of one switch: the readers are many and long, and one
// function holding them all is slow to compile.
constexpr KindReader kind_readers[] = {
    read_all_of,
    read_apply_mob_effect,
    read_change_item_damage,
    read_damage_entity,
    read_explode,
    read_ignite,
    read_apply_impulse,
    read_apply_exhaustion,
    detail::read_play_sound,
    read_replace_block,
    read_replace_disk,
    read_run_function,
    read_set_block_properties,
    detail::read_spawn_particles,
    read_summon_entity,
};
// The check covers the number of readers, not their order. They share one signature, so two
// swapped entries would still compile and read a compound as the wrong kind.
static_assert(std::size(kind_readers) == registries::RegistryTraits<EntityEffectKind>::count);

DeResult<EntityEffect> read_kind(EntityEffectKind kind, const nbt::TapeCompound& c) {
    const std::uint32_t id = registries::registry_id(kind);
    // An id past the table becomes an error instead of an access outside the array. Within it the
    // id picks the reader, so id 5 calls read_ignite.
    if (id >= std::size(kind_readers)) return tl::unexpected(DeserializeError::missing_field());
    return kind_readers[id](c);
}

}  // namespace

DeResult<EntityEffect> read_entity_effect(const nbt::TapeCompound& compound) {
    auto type = nbt::tape_compound_get(compound, "type");
    // A missing type or an unknown kind returns before the log call below, so neither is logged at
    // this level.
    if (!type) return tl::unexpected(DeserializeError::missing_field());
    auto kind = registries::read_enchantment_entity_effect_kind_nbt(*type);
    if (!kind) return tl::unexpected(DeserializeError::missing_field());
    auto effect = read_kind(*kind, compound);
    // The error is logged and then returned unchanged. An effect that fails inside an AllOf is
    // logged twice, first by the inner call and then by the one for the AllOf around it.
    if (!effect)
        QLOG_ERROR("calyra_core::registry_holder::entity_effect",
                   "Error deserializing EntityEffect {}: {}", *kind,
                   nbt::debug(compound, max_logged_nbt_bytes));
    return effect;
}

std::optional<std::vector<EntityEffect>> read_entity_effect_list(const nbt::TapeTag& tag) {
    auto list = tag.as_list();
    // An empty list is held to this as well: it passes only if its element kind is Compound, and
    // then gives an empty vector.
    if (!list || list->element_kind() != nbt::TagKind::Compound) return std::nullopt;
    std::vector<EntityEffect> out;
    for (const nbt::TapeTag& element : list->element_tags()) {
        // The kind check above holds for the whole list, so each element can be wrapped as a
        // compound without asking again.
        auto effect = read_entity_effect(nbt::TapeCompound(element));
        // Effects read so far are dropped, and the optional cannot carry the element's error. That
        // error survives only in what read_entity_effect has logged.
        if (!effect) return std::nullopt;
        out.push_back(std::move(*effect));
    }
    return out;
}

}  // namespace calyra_core
