// The values the samples share, the mob variants, and the table that joins
// every group in kind-id order.

#include "calyra-protocol/tests/component_samples.hpp"
#include "calyra-inventory/patch.hpp"
#include "calyra-protocol/tests/component_sample_values.hpp"

#include <utility>
#include <vector>

namespace calyra_protocol::testing {

// Nests one compound in another and mixes three other value types, so a reader has to follow
// types, names and end marks. The entries "metin" and "inner" are fixed, so name should differ
// from both.
nbt::NbtCompound compound(std::string_view name, std::int32_t n) {
    nbt::NbtCompound inner;
    // Too large for 32 bits, so a long cut to an int would not read back equal.
    inner.append("deep", nbt::NbtValue::of<nbt::TagKind::Long>(-5'000'000'000));
    nbt::NbtCompound c;
    c.append(name, nbt::NbtValue::of<nbt::TagKind::Int>(n));
    // Three characters that take two bytes each, which tells a byte length of 6 from a character
    // count of 3.
    c.append("metin", nbt::to_mutf8_owned("çığ"));
    c.append("inner", nbt::NbtValue::of<nbt::TagKind::Compound>(std::move(inner)));
    return c;
}

// The style sits on the parent component alone; the sibling is plain text with no style of its
// own.
FormattedText styled(std::string text) {
    FormattedText t = plain_text(std::move(text));
    t.style().bold = true;
    t.style().insertion = "ek";
    append_sibling(t, plain_text(" ve"));
    return t;
}

FormattedText translated(std::string key) {
    calyra_chat::TranslatableComponent t;
    t.key = std::move(key);
    t.fallback = "yedek";
    // One argument of each form used here: a negative integer, a bare string and a full component.
    // The component comes from styled() because a plain one would come back as a string and
    // compare unequal.
    t.args = {calyra_chat::PrimitiveOrComponent{std::int32_t{-7}},
              calyra_chat::PrimitiveOrComponent{std::string("dize")},
              calyra_chat::PrimitiveOrComponent{styled("arg")}};
    return FormattedText(std::move(t));
}

// The patch both sets a component and removes another, so every stack nested in a sample exercises
// the two halves of a patch.
ItemStack stack(Item kind, std::int32_t count) {
    ItemStackData data;
    data.kind = kind;
    data.count = count;
    data.patch_mut().set(Damage{300});
    data.patch_mut().remove(DataComponentKind::Glider);
    return ItemStack(std::move(data));
}

SoundEventHolder custom_sound(std::string_view id, std::optional<float> range) {
    return SoundEventHolder{CustomSound{Identifier(id), range}};
}

// The samples are built in place rather than assigned field by field, so
// that this file compiles no assignment of their field types.
MobEffectDetails details(std::int32_t amplifier, std::int32_t duration) {
    // The hidden effect nests exactly one level: the inner record has none, which ends the chain.
    // Designated initialisers must stay in the order in which the fields are declared.
    return MobEffectDetails{
        .amplifier = amplifier,
        .duration = duration,
        .ambient = true,
        .show_particles = false,
        .show_icon = true,
        .hidden_effect = calyra_core::Box<MobEffectDetails>(MobEffectDetails{
            .amplifier = 2, .duration = 160, .show_icon = false, .hidden_effect = std::nullopt}),
    };
}

void append_variant_samples(std::vector<ComponentValue>& v) {
    v.push_back(ComponentValue(VillagerVariant{registries::VillagerKind::Swamp}));
    v.push_back(ComponentValue(WolfVariant{7}));
    // 300 lies above 127, the most that a single VarInt byte can hold; the 129 further down does
    // the same.
    v.push_back(ComponentValue(WolfSoundVariant{300}));
    v.push_back(ComponentValue(WolfCollar{DyeColor::Lime}));
    // The components:: prefix is needed here and below wherever a record shares its name with the
    // enum it wraps. Both namespaces are opened by using directives, so the bare name would be
    // ambiguous.
    v.push_back(ComponentValue(components::FoxVariant{calyra_inventory::FoxVariant::Snow}));
    v.push_back(ComponentValue(components::SalmonSize{calyra_inventory::SalmonSize::Large}));
    v.push_back(ComponentValue(components::ParrotVariant{calyra_inventory::ParrotVariant::Gray}));
    v.push_back(ComponentValue(
        components::TropicalFishPattern{calyra_inventory::TropicalFishPattern::Clayfish}));
    v.push_back(ComponentValue(TropicalFishBaseColor{DyeColor::Cyan}));
    v.push_back(ComponentValue(TropicalFishPatternColor{DyeColor::Black}));
    v.push_back(
        ComponentValue(components::MooshroomVariant{calyra_inventory::MooshroomVariant::Brown}));
    v.push_back(ComponentValue(components::RabbitVariant{calyra_inventory::RabbitVariant::Evil}));
    v.push_back(ComponentValue(PigVariant{2}));
    v.push_back(ComponentValue(PigSoundVariant{129}));
    v.push_back(ComponentValue(CowVariant{2}));
    v.push_back(ComponentValue(CowSoundVariant{1}));
    v.push_back(ComponentValue(ChickenVariant{2}));
    v.push_back(ComponentValue(ChickenSoundVariant{1}));
    v.push_back(ComponentValue(ZombieNautilusVariant{1}));
    v.push_back(ComponentValue(FrogVariant{2}));
    v.push_back(
        ComponentValue(components::HorseVariant{calyra_inventory::HorseVariant::DarkBrown}));
    // The painting is given inline as a full record rather than as a number, with its first text
    // present and its second absent.
    v.push_back(ComponentValue(PaintingVariant{PaintingVariantHolder{
        PaintingVariantData{4, 2, Identifier("quenk:tablo"), plain_text("Tablo"), std::nullopt}}}));
    v.push_back(ComponentValue(components::LlamaVariant{calyra_inventory::LlamaVariant::Gray}));
    v.push_back(ComponentValue(components::AxolotlVariant{calyra_inventory::AxolotlVariant::Blue}));
    v.push_back(ComponentValue(CatVariant{10}));
    v.push_back(ComponentValue(CatSoundVariant{1}));
    v.push_back(ComponentValue(CatCollar{DyeColor::Orange}));
    v.push_back(ComponentValue(SheepColor{DyeColor::Pink}));
    v.push_back(ComponentValue(ShulkerColor{DyeColor::Magenta}));
}

// Each group appends at the end, so the order of these five calls is part of the kind-id order of
// the result. A new kind belongs at its place inside its group. The vector is built afresh on
// every call, so a caller may move values out of it.
std::vector<ComponentValue> component_samples() {
    std::vector<ComponentValue> v;
    append_item_samples(v);
    append_use_samples(v);
    append_contents_samples(v);
    append_placed_samples(v);
    append_variant_samples(v);
    return v;
}

// Compares against a fixed list, so a new kind without fields has to be added here by hand.
bool has_no_value(DataComponentKind kind) {
    return kind == DataComponentKind::Unbreakable || kind == DataComponentKind::CreativeSlotLock ||
           kind == DataComponentKind::IntangibleProjectile || kind == DataComponentKind::Glider;
}

ItemStack stack_with_every_kind() {
    ItemStackData data;
    data.kind = Item::Stone;
    data.count = 3;
    // The loop owns the temporary vector until it ends, and auto& binds to its mutable elements,
    // so each sample can be moved into the patch without a copy.
    for (auto& sample : component_samples()) data.patch_mut().set(std::move(sample));
    return ItemStack(std::move(data));
}

}  // namespace calyra_protocol::testing
