// The samples of the kinds that the item gives what it places or spawns:
// entity and block data, instruments, banners, fireworks, profiles,
// containers and locks.

#include <memory>
#include "calyra-protocol/tests/component_sample_values.hpp"

#include <utility>
#include <vector>

namespace calyra_protocol::testing {

namespace {

// Builds a profile with both parts filled in, the game profile and the skin patch. The property
// map is filled while the local pointer still owns it, because std::move leaves properties null.
Profile profile() {
    auto properties = std::make_shared<GameProfileProperties>();
    properties->insert_or_assign("textures", ProfilePropertyValue{"dmFsdWU=", "c2lnbg=="});
    GameProfile full;
    // The two halves differ, so a codec that swapped them would read back an unequal id.
    full.uuid = calyra_buf::Uuid::from_halves(0x0123456789abcdefull, 0xfedcba9876543210ull);
    full.name = "Oyuncu_1";
    full.properties = std::move(properties);
    PlayerSkinPatch skin;
    skin.body = calyra_core::ResourceTexture{Identifier("quenk:deri")};
    skin.elytra = calyra_core::ResourceTexture{Identifier("quenk:kanat")};
    skin.model = SkinModel::Slim;
    return Profile{ResolvableProfile(std::move(full), std::move(skin))};
}

// The outer braces make the component and the inner ones its record. The negative colour beside a
// positive one covers both signs, and a member that is not named here keeps its default.
FireworkExplosion firework_explosion() {
    return FireworkExplosion{{
        .shape = FireworkShape::Creeper,
        .colors = {0x112233, -1},
        .fade_colors = {0x445566},
        .has_trail = true,
    }};
}

}  // namespace

// Appends to v without clearing it. ComponentRoundTrip compares the sample table with the kind ids
// position by position, so the order of these pushes matters: a sample added or moved here shifts
// the ones behind it.
void append_placed_samples(std::vector<ComponentValue>& v) {
    v.push_back(ComponentValue(DebugStickState{compound("minecraft:oak_stairs", 1)}));
    v.push_back(ComponentValue(EntityData{EntityKind::Zombie, compound("Health", 20)}));
    v.push_back(ComponentValue(BucketEntityData{compound("BucketVariantTag", 7)}));
    v.push_back(
        ComponentValue(BlockEntityData{registries::BlockEntityKind::Barrel, compound("Lock", 1)}));
    v.push_back(ComponentValue(Instrument{InstrumentHolder{InstrumentData{
        SoundEventHolder{SoundEvent::BlockNoteBlockHarp}, 7.0f, 256.0f, plain_text("boru")}}}));
    v.push_back(ComponentValue(ProvidesTrimMaterial{TrimMaterialHolder{DirectTrimMaterial{
        MaterialAssetGroup{AssetInfo{"iron"}, {{Identifier("minecraft:iron"), {"iron_darker"}}}},
        translated("trim_material.iron")}}}));
    v.push_back(ComponentValue(OminousBottleAmplifier{4}));
    // The explicit std::uint32_t picks the holder's numeric form, while the instrument and the
    // trim material above are given as inline data.
    v.push_back(ComponentValue(JukeboxPlayable{JukeboxSongHolder{std::uint32_t{17}}}));
    v.push_back(ComponentValue(ProvidesBannerPatterns{
        HolderSet<std::uint32_t>::named(Identifier("minecraft:pattern_item/globe"))}));
    v.push_back(
        ComponentValue(Recipes{{Identifier("minecraft:stick"), Identifier("quenk:mermi")}}));
    v.push_back(ComponentValue(LodestoneTracker{
        calyra_core::GlobalPos{Identifier("minecraft:the_nether"), {1, -60, 300000}}, false}));
    v.push_back(ComponentValue(firework_explosion()));
    // The two explosions mirror each other: one has no fade colours and the other no main colours,
    // and their flags are opposite. Swapped lists or flags would therefore compare unequal.
    v.push_back(ComponentValue(
        Fireworks{3,
                  {FireworkExplosionData{FireworkShape::Star, {0xff}, {}, false, true},
                   FireworkExplosionData{FireworkShape::Burst, {}, {0x10, 0x20}, true, false}}}));
    v.push_back(ComponentValue(profile()));
    v.push_back(ComponentValue(NoteBlockSound{Identifier("minecraft:block.note_block.harp")}));
    // 130 lies above 127, the largest number that fits in one VarInt byte, and -2 is negative.
    v.push_back(
        ComponentValue(BannerPatterns{{BannerPatternLayer{5, 14}, BannerPatternLayer{130, -2}}}));
    v.push_back(ComponentValue(BaseColor{DyeColor::Red}));
    v.push_back(
        ComponentValue(PotDecorations{{Item::Diamond, Item::Stone, Item::Chest, Item::Arrow}}));
    // The empty stack in the middle must keep its slot. If it were dropped, the diamonds would
    // move from index 2 to index 1.
    v.push_back(
        ComponentValue(Container{{stack(Item::Chest, 1), ItemStack(), stack(Item::Diamond, 64)}}));
    v.push_back(
        ComponentValue(BlockState{StringMap::from_pairs({{"facing", "east"}, {"open", "true"}})}));
    v.push_back(ComponentValue(Bees{{BeehiveOccupant{compound("HasNectar", 1), 1200, 600},
                                     BeehiveOccupant{nbt::NbtCompound{}, -1, 300}}}));
    v.push_back(ComponentValue(SulfurCubeContent{stack(Item::Stone, 2)}));
    v.push_back(ComponentValue(Lock{"anahtar"}));
    v.push_back(ComponentValue(ContainerLoot{compound("LootTable", 9)}));
    v.push_back(ComponentValue(BreakSound{custom_sound("quenk:kirilma", 2.5f)}));
}

}  // namespace calyra_protocol::testing
