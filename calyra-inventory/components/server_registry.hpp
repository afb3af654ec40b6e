/*
 * Defines tag types that name the registries a server sends. They hold no data: form::ServerRef
 * takes one as its template argument, which binds a bare index to a registry at compile time.
 * Enchantments have no tag here, since form::Levels spells out their registry itself.
 */
#pragma once
// The registries that the server sends, as component values refer to them.

#include <string_view>

namespace calyra_inventory::server_registry {

// Each use makes an empty struct with two constants: the registry's identifier and a name for
// references into it. The closing semicolon is left to the use, and the macro is undefined after
// the list so that it does not leak into including files.
#define QUENK_SERVER_REGISTRY(Type, text, ref)                  \
    struct Type {                                               \
        static constexpr std::string_view registry = text;      \
        static constexpr std::string_view reference_name = ref; \
    }
// The reference name need not match the type: this one is "DamageKind", and BannerPattern likewise
// has its own.
QUENK_SERVER_REGISTRY(DamageType, "minecraft:damage_type", "DamageKind");
QUENK_SERVER_REGISTRY(BannerPattern, "minecraft:banner_pattern", "BannerPatternKind");
QUENK_SERVER_REGISTRY(Instrument, "minecraft:instrument", "Instrument");
QUENK_SERVER_REGISTRY(JukeboxSong, "minecraft:jukebox_song", "JukeboxSong");
QUENK_SERVER_REGISTRY(TrimMaterial, "minecraft:trim_material", "TrimMaterial");
QUENK_SERVER_REGISTRY(TrimPattern, "minecraft:trim_pattern", "TrimPattern");
QUENK_SERVER_REGISTRY(PaintingVariant, "minecraft:painting_variant", "PaintingVariant");
QUENK_SERVER_REGISTRY(WolfVariant, "minecraft:wolf_variant", "WolfVariant");
QUENK_SERVER_REGISTRY(WolfSoundVariant, "minecraft:wolf_sound_variant", "WolfSoundVariant");
QUENK_SERVER_REGISTRY(PigVariant, "minecraft:pig_variant", "PigVariant");
QUENK_SERVER_REGISTRY(PigSoundVariant, "minecraft:pig_sound_variant", "PigSoundVariant");
QUENK_SERVER_REGISTRY(CowVariant, "minecraft:cow_variant", "CowVariant");
QUENK_SERVER_REGISTRY(CowSoundVariant, "minecraft:cow_sound_variant", "CowSoundVariant");
QUENK_SERVER_REGISTRY(ChickenVariant, "minecraft:chicken_variant", "ChickenVariant");
QUENK_SERVER_REGISTRY(ChickenSoundVariant, "minecraft:chicken_sound_variant",
                      "ChickenSoundVariant");
QUENK_SERVER_REGISTRY(ZombieNautilusVariant, "minecraft:zombie_nautilus_variant",
                      "ZombieNautilusVariant");
QUENK_SERVER_REGISTRY(FrogVariant, "minecraft:frog_variant", "FrogVariant");
QUENK_SERVER_REGISTRY(CatVariant, "minecraft:cat_variant", "CatVariant");
QUENK_SERVER_REGISTRY(CatSoundVariant, "minecraft:cat_sound_variant", "CatSoundVariant");
#undef QUENK_SERVER_REGISTRY

}  // namespace calyra_inventory::server_registry
