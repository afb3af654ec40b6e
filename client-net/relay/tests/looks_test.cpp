// Entity looks per kind family, read from the components through the
// entity reports.

#include "client-net/relay/tests/entities_fixture.hpp"
#include "client-net/text/rich_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace client_net::relay {
namespace {

namespace el = entity_look;
using calyra_entity::LocalEntity;
using registries::EntityKind;
using testing::tags;
using Fixture = testing::EntityStore;

// An ItemStack from its default constructor, passed on an item entity to show that an entity
// without a real item still gets a look.
calyra_inventory::ItemStack empty_stack() {
    return {};
}

// Each step spawns one entity under a new id and reads back its look. std::get throws when the
// look holds another alternative, so the read also checks which family a kind maps to.
TEST(EntityLooks, DefaultsPerKindFamily) {
    Fixture f;
    f.entity(1, EntityKind::ArmorStand);
    auto stand = std::get<el::ArmorStand>(f.added_look());
    EXPECT_EQ(stand.head, (el::Rotations{0, 0, 0}));
    EXPECT_EQ(stand.left_arm, (el::Rotations{-10, 0, -10}));
    EXPECT_EQ(stand.right_arm, (el::Rotations{-15, 0, 10}));
    EXPECT_EQ(stand.left_leg, (el::Rotations{-1, 0, -1}));
    EXPECT_EQ(stand.right_leg, (el::Rotations{1, 0, 1}));
    EXPECT_TRUE(stand.show_base_plate);
    EXPECT_FALSE(stand.small || stand.show_arms || stand.marker || stand.invisible);

    f.entity(2, EntityKind::Item, md::ItemItem{empty_stack()});
    EXPECT_EQ(std::get<el::Generic>(f.added_look()).kind_name, "minecraft:item");

    // The frame's rotation wraps at eight steps: 13 becomes 13 - 8 = 5. The frame has no item
    // component, so its item stays empty while glow comes from the kind alone.
    f.entity(3, EntityKind::GlowItemFrame, md::Rotation{13});
    auto frame = std::get<el::ItemFrame>(f.added_look());
    EXPECT_TRUE(frame.glow);
    EXPECT_FALSE(frame.item);
    EXPECT_EQ(frame.rotation, 5);

    // Without a Profile component a mannequin gets the Generic look;
    // MannequinSkinFromAPartialProfile covers the one that has it.
    f.entity(4, EntityKind::Mannequin);
    EXPECT_EQ(std::get<el::Generic>(f.added_look()).kind_name, "minecraft:mannequin");

    f.entity(5, EntityKind::TextDisplay);
    auto text = std::get<el::TextDisplay>(f.added_look());
    EXPECT_TRUE(rich_text_equal(text.text.get(), RichText{}));
    EXPECT_EQ(text.line_width, 200);
    EXPECT_EQ(text.background, 0x40000000);
    EXPECT_EQ(text.opacity, 255);
    EXPECT_EQ(text.display, el::DisplayTransform{});

    f.entity(6, EntityKind::AreaEffectCloud);
    auto cloud = std::get<el::AreaEffectCloud>(f.added_look());
    EXPECT_EQ(cloud.radius, 3.0f);
    // No particle component was set. The expected tint of -1 has all 32 bits set.
    EXPECT_EQ(cloud.particle,
              (ParticleView{"minecraft:entity_effect", particle_options::Tint{-1}}));
}

TEST(EntityLooks, ItemFrameFacingComesFromTheSpawnDataInByteRange) {
    Fixture f;
    // Spawn data is keyed by entity id and is set before the entities exist, so the run that first
    // reports them finds it.
    f.relay().spawn_data[1] = 300;
    f.relay().spawn_data[2] = 3;
    f.relay().spawn_data[3] = -1;
    f.entity(1, EntityKind::ItemFrame);
    f.entity(2, EntityKind::ItemFrame);
    f.entity(3, EntityKind::ItemFrame);
    auto events = f.run();
    // Checks that there are exactly three adds in id order. The loop below relies on it: std::get
    // would throw on another event, and the facings are compared by position.
    ASSERT_EQ(tags(events), "A1 A2 A3");
    std::vector<int> facing;
    for (auto& e : events)
        facing.push_back(std::get<el::ItemFrame>(std::get<net_event::EntityAdded>(e).look).facing);
    // A value outside a byte's range becomes 0. It is neither cut to its low byte, which would
    // turn 300 into 44, nor clamped to 255.
    EXPECT_EQ(facing, (std::vector<int>{0, 3, 0}));
}

TEST(EntityLooks, CloudRadiusIsClampedAndItsParticleKeepsTheTint) {
    struct Case {
        float radius;
        float expected;
    };
    // 50 is cut to 32 and -1 raised to 0, while 7.5 passes unchanged. NaN compares false with both
    // bounds, so a clamp made only of comparisons would let it through; it must come out as 0.
    for (const Case c : {Case{50, 32}, Case{-1, 0}, Case{7.5f, 7.5f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        // A fresh fixture per case, since each case spawns its cloud under id 1.
        Fixture f;
        calyra_entity::particle::Particle tint{
            registries::ParticleKind::EntityEffect,
            calyra_entity::particle::ColorParticle{{0x80FF0000u}}};
        f.entity(1, EntityKind::AreaEffectCloud, md::Radius{c.radius}, tint);
        auto cloud = std::get<el::AreaEffectCloud>(f.added_look());
        EXPECT_EQ(cloud.radius, c.expected) << c.radius;
        // The colour is unsigned in the component and signed in the view. The cast keeps all 32
        // bits, so 0x80FF0000 is expected as -2130771968 with its top byte intact.
        EXPECT_EQ(cloud.particle,
                  (ParticleView{"minecraft:entity_effect",
                                particle_options::Tint{static_cast<std::int32_t>(0x80FF0000u)}}));
    }
}

TEST(EntityLooks, DisplayBrightnessOnlyWhenSet) {
    Fixture f;
    // An override of -1 means that no brightness is set, so the view must hold none instead of
    // light levels unpacked from -1.
    f.entity(1, EntityKind::BlockDisplay, md::BrightnessOverride{-1},
             md::BlockDisplayBlockState{blocks::BlockState::from_id(1).value()});
    auto block = std::get<el::BlockDisplay>(f.added_look());
    EXPECT_FALSE(block.display.brightness);
    EXPECT_EQ(block.block_state, 1);
    // Both levels are packed in one integer, block light from bit 4 and sky light from bit 20: 80
    // + 9437184 = 9437264 must unpack to 5 and 9.
    f.entity(2, EntityKind::ItemDisplay, md::BrightnessOverride{(5 << 4) | (9 << 20)},
             md::Scale{{2, 2, 2}}, md::ItemDisplayItemDisplay{6});
    auto item = std::get<el::ItemDisplay>(f.added_look());
    // ASSERT, because the next lines dereference the brightness.
    ASSERT_TRUE(item.display.brightness);
    EXPECT_EQ(item.display.brightness->block_light, 5);
    EXPECT_EQ(item.display.brightness->sky_light, 9);
    EXPECT_EQ(item.display.scale, (std::array<float, 3>{2, 2, 2}));
    EXPECT_EQ(item.context, 6);
    EXPECT_FALSE(item.item);
}

TEST(EntityLooks, TextDisplayTextTravelsAsRichText) {
    Fixture f;
    calyra_chat::FormattedText text = calyra_chat::new_text_component("Merhaba");
    f.entity(1, EntityKind::TextDisplay, md::Text{text}, md::LineWidth{80});
    auto look = std::get<el::TextDisplay>(f.added_look());
    // get_if yields null for any other content, and the ASSERT below stops the test before the
    // pointer is used.
    const auto* literal = std::get_if<content::Literal>(&look.text.get().content);
    ASSERT_NE(literal, nullptr);
    EXPECT_EQ(literal->text, "Merhaba");
    EXPECT_EQ(look.line_width, 80);
    // The same text next run is the same look: no update.
    EXPECT_EQ(tags(f.run()), "");
}

calyra_core::RegistryHolder chicken_registries() {
    calyra_core::RegistryHolder holder;
    std::vector<calyra_core::RegistryDataEntry> entries;
    // The order matters: ChickenVariant holds an index into these entries, so 0 is temperate, 1
    // warm and 2 cold.
    for (const char* name : {"minecraft:temperate", "minecraft:warm", "minecraft:cold"})
        entries.emplace_back(registries::Identifier(name), nbt::NbtCompound{});
    registry_holder_append(holder, registries::Identifier("minecraft:chicken_variant"),
                           std::move(entries));
    return holder;
}

// Follows one chicken through no local player, one and two. Its components stay the same, so each
// update comes from the change of registries.
TEST(EntityLooks, ChickenTextureFromTheLocalWorldsVariantRegistry) {
    Fixture f;
    f.entity(2, EntityKind::Chicken, md::ChickenVariant{2}, md::AbstractAgeableBaby{true});
    // No local player yet: no registries, the temperate texture.
    auto before = std::get<el::Chicken>(f.added_look());
    EXPECT_EQ(before.texture, "entity/chicken/chicken_temperate_baby");
    EXPECT_FALSE(before.cold);

    calyra_client::WorldHolder holder;
    holder.shared = calyra_client::new_empty_world(chicken_registries());
    // The chicken was already reported, so the arrival of the registries must show as an update of
    // entity 2, not as a new add.
    f.app.world().spawn(LocalEntity{}, std::move(holder));
    auto events = f.run();
    ASSERT_EQ(tags(events), "U2");
    auto after = std::get<el::Chicken>(std::get<net_event::EntityUpdated>(events[0]).look);
    EXPECT_EQ(after.texture, "entity/chicken/chicken_cold_baby");
    EXPECT_TRUE(after.cold);
    EXPECT_TRUE(after.baby);

    // Index 40 is past the three entries and falls back to the temperate texture. Without the baby
    // component the name has no suffix.
    f.entity(3, EntityKind::Chicken, md::ChickenVariant{40});
    EXPECT_EQ(std::get<el::Chicken>(f.added_look()).texture, "entity/chicken/chicken_temperate");

    // Two local players: no world to take the registries from.
    calyra_client::WorldHolder second;
    second.shared = calyra_client::new_empty_world(chicken_registries());
    f.app.world().spawn(LocalEntity{}, std::move(second));
    events = f.run();
    // Only chicken 2 is updated. Chicken 3 already had the temperate fallback, so losing the
    // registries leaves its look as it was.
    ASSERT_EQ(tags(events), "U2");
    EXPECT_EQ(std::get<el::Chicken>(std::get<net_event::EntityUpdated>(events[0]).look).texture,
              "entity/chicken/chicken_temperate_baby");
}

TEST(EntityLooks, MannequinSkinFromAPartialProfile) {
    Fixture f;
    calyra_core::PartialProfile partial;
    partial.name = "Vitrin";
    // The profile has a name and no UUID, so the skin must come out with the nil UUID and no skin
    // address.
    auto mannequin =
        f.entity(1, EntityKind::Mannequin, md::Profile{calyra_core::Profile(partial, {})});
    auto look = std::get<el::Mannequin>(f.added_look());
    EXPECT_EQ(look.skin.name, "Vitrin");
    EXPECT_EQ(look.skin.uuid, Uuid{});
    EXPECT_FALSE(look.skin.skin_url);
    EXPECT_EQ(look.skin.signed_, 0);
    EXPECT_EQ(look.skin.slim, 1);  // the nil UUID's default skin is slim
    // Nothing changed since the add, so the second run must find the same skin and report nothing.
    EXPECT_EQ(tags(f.run()), "");

    // A new profile is a new skin record, not the one kept from before.
    partial.name = "Manken";
    f.mut<md::Profile>(mannequin) = md::Profile{calyra_core::Profile(partial, {})};
    auto events = f.run();
    ASSERT_EQ(tags(events), "U1");
    EXPECT_EQ(std::get<el::Mannequin>(std::get<net_event::EntityUpdated>(events[0]).look).skin.name,
              "Manken");
}

TEST(EntityLooks, EqualityIsExactAndTextsCompareDeeply) {
    el::ArmorStand a;
    EXPECT_EQ(EntityLook{a}, EntityLook{a});
    a.head.x = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal to itself, so a look that holds one differs even from its own copy.
    EXPECT_FALSE(EntityLook{a} == EntityLook{a});
    EXPECT_FALSE(EntityLook{el::Generic{"minecraft:a"}} == EntityLook{el::Chicken{}});

    RichText red;
    red.content = content::Literal{"x"};
    red.siblings.push_back(RichText{});
    // Copied before the colour is set below, so the two texts then differ only inside a sibling,
    // and the comparison has to descend to see it.
    RichText plain = red;
    EXPECT_TRUE(rich_text_equal(red, plain));
    red.siblings[0].style.colour = 0xFF0000;
    EXPECT_FALSE(rich_text_equal(red, plain));
    plain.siblings[0].style.colour = 0xFF0000;
    // The colours now match, which leaves the hover text as the only difference.
    plain.siblings[0].style.hover = hover::ShowText{RichText{content::Literal{"a"}, {}, {}}};
    EXPECT_FALSE(rich_text_equal(red, plain));
    el::TextDisplay t1, t2;
    // The two LookTexts are built separately from one text, so they are equal only if their
    // contents are compared.
    t1.text = LookText(red);
    t2.text = LookText(red);
    EXPECT_EQ(EntityLook{t1}, EntityLook{t2});
}

}  // namespace
}  // namespace client_net::relay
