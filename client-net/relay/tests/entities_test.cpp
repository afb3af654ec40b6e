// Entity and actor reports: the diff order, the tables across ticks, the
// player/entity split, the looks per kind family and the world-entry flush.

#include "client-net/relay/entities.hpp"
#include "client-net/relay/actors.hpp"
#include "client-net/text/rich_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace client_net::relay {
namespace {

namespace ecs = platform::ecs;
namespace el = entity_look;
using calyra_entity::EntityKindComponent;
using calyra_entity::EntityUuid;
using calyra_entity::LocalEntity;
using calyra_entity::LookDirection;
using calyra_entity::MinecraftEntityId;
using calyra_entity::Physics;
using calyra_entity::Position;
using registries::EntityKind;

constexpr ecs::ScheduleLabel Reports{"Reports"};

// "A3 U5 M5 R7": one letter per message (Added, Updated, Moved, Removed for
// entities; a, u, r for actors) and its id.
std::string tags(const std::vector<NetEvent>& events) {
    std::string out;
    for (const auto& e : events) {
        if (!out.empty()) out += ' ';
        std::visit(
            [&](const auto& m) {
                using T = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<T, net_event::EntityAdded>)
                    out += fmt::format("A{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::EntityUpdated>)
                    out += fmt::format("U{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::EntityMoved>)
                    out += fmt::format("M{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::EntityRemoved>)
                    out += fmt::format("R{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::ActorAdded>)
                    out += fmt::format("a{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::ActorUpdated>)
                    out += fmt::format("u{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::ActorRemoved>)
                    out += fmt::format("r{}", m.id);
                else
                    out += "?";
            },
            e);
    }
    return out;
}

// ------------------------------------------------------------ pure diff

struct Sample {
    std::int32_t id;
    std::uint32_t slot = 0;  // the store entity's index
    double x = 0;
    float head_yaw = 0;
    std::string kind = "minecraft:zombie";  // the Generic look's name
};

EntityReport report_of(const Sample& s) {
    EntityReport r;
    r.id = s.id;
    r.entity = ecs::Entity{s.slot == 0 ? static_cast<std::uint32_t>(s.id) : s.slot, 0};
    r.x = s.x;
    r.head_yaw = s.head_yaw;
    r.look = el::Generic{s.kind};
    r.kind_name = "minecraft:zombie";
    return r;
}

TEST(EntityDiff, TicksInOrderRemovalsFirstThenAscending) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Step {
        const char* what;
        std::vector<Sample> present;
        const char* expected;
    };
    const std::vector<Step> steps = {
        {"nothing, empty table", {}, ""},
        {"first run adds in ascending order", {{7}, {3}, {5}}, "A3 A5 A7"},
        {"unchanged: nothing", {{5}, {7}, {3}}, ""},
        {"only the head turns", {{3}, {5, 0, 0, 90}, {7}}, "M5"},
        {"look and place change together", {{3}, {5, 0, 1, 90, "minecraft:husk"}, {7}}, "U5 M5"},
        {"the id goes to another store entity",
         {{3}, {5, 99, 1, 90, "minecraft:husk"}, {7}},
         "R5 A5"},
        {"two gone, one new", {{5, 99, 1, 90, "minecraft:husk"}, {9}}, "R3 R7 A9"},
        {"a NaN coordinate moves every run", {{5, 99, nan, 90, "minecraft:husk"}, {9}}, "M5"},
        {"and again", {{5, 99, nan, 90, "minecraft:husk"}, {9}}, "M5"},
        {"a low id joins as the NaN one settles",
         {{5, 99, 1, 90, "minecraft:husk"}, {9}, {1}},
         "A1 M5"},
        {"all gone", {}, "R1 R5 R9"},
    };
    EntityTable table;
    for (const Step& step : steps) {
        std::vector<EntityReport> reports;
        for (const Sample& s : step.present) reports.push_back(report_of(s));
        auto events = diff_entity_reports(table, std::move(reports), EventTime{1, 2});
        EXPECT_EQ(tags(events), step.expected) << step.what;
        EXPECT_EQ(table.size(), step.present.size()) << step.what;
    }
}

TEST(EntityDiff, MovedCarriesTheWholePoseAndOneTimeForTheRun) {
    EntityTable table;
    auto first = report_of({5});
    first.yaw = 30;
    first.head_yaw = 30;
    (void)diff_entity_reports(table, {first}, EventTime{1, 0});
    auto turned = first;
    turned.head_yaw = 75;
    auto events = diff_entity_reports(table, {turned}, EventTime{2, 500});
    ASSERT_EQ(events.size(), 1u);
    const auto& m = std::get<net_event::EntityMoved>(events[0]);
    EXPECT_EQ(m.head_yaw, 75);
    EXPECT_EQ(m.yaw, 30);
    EXPECT_EQ(m.time, (EventTime{2, 500}));
    EXPECT_EQ(table.at(5).head_yaw, 75);
}

TEST(EntityDiff, WorldEntryFlushesAscendingAndEmptiesTheTable) {
    EntityTable table;
    (void)diff_entity_reports(table, {report_of({4}), report_of({2})}, {});
    EXPECT_EQ(tags(sorted_entity_ids(table)), "R2 R4");
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(tags(diff_entity_reports(table, {report_of({4}), report_of({2})}, {})), "A2 A4");
}

// ------------------------------------------------------------ through the store

struct Fixture {
    std::pair<NetEnds, GameEnds> ends = make_net_game_channels();
    ecs::App app;

    Fixture() {
        auto [tx, rx] = platform::rt::channel<std::string>();
        auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
        ConsoleChannels console{std::move(tx), std::make_shared<std::mutex>(), in};
        app.add_plugins(make_relay(std::move(ends.first), 10, std::move(console), std::nullopt));
        relay().world_info = WorldInfo{"minecraft:overworld", -64, 384};
        app.add_systems(
            Reports, ecs::chain(relay_system<&report_actors>(), relay_system<&report_entities>()));
    }
    Relay& relay() { return *app.world().resource_mut<Relay>(); }
    template <class T>
    T& mut(ecs::Entity e) {
        return **app.world().get_mut<T>(e);
    }

    std::vector<NetEvent> run() {
        app.world().run_schedule(Reports);
        std::vector<NetEvent> out;
        while (auto e = ends.second.events.try_take()) out.push_back(std::move(*e));
        return out;
    }

    template <class... Cs>
    ecs::Entity entity(std::int32_t id, EntityKind kind, Cs... extra) {
        const ecs::Entity e = base(id, kind);
        // One insert per component rather than one spawn per combination
        // keeps the instantiations, and this file's build, small.
        (app.world().insert(e, std::move(extra)), ...);
        return e;
    }
    ecs::Entity base(std::int32_t id, EntityKind kind) {
        calyra_buf::Uuid uuid;
        uuid.bytes[15] = static_cast<std::uint8_t>(id);
        return app.world().spawn(MinecraftEntityId{id}, EntityKindComponent{kind}, EntityUuid{uuid},
                                 Position{{1.5, 64, -2.5}}, LookDirection{10, 20});
    }

    ecs::Entity player(std::int32_t id, std::string name, bool invisible = false) {
        calyra_core::GameProfile profile;
        profile.uuid.bytes[0] = static_cast<std::uint8_t>(id);
        profile.name = std::move(name);
        return entity(id, EntityKind::Player, md::Player{}, md::Invisible{invisible},
                      calyra_entity::data::Pose::Standing,
                      calyra_client::GameProfileComponent{std::move(profile)});
    }

    // The look of the one entity added by the next run.
    EntityLook added_look() {
        auto events = run();
        for (auto& e : events)
            if (auto* a = std::get_if<net_event::EntityAdded>(&e)) return std::move(a->look);
        ADD_FAILURE() << "no entity added: " << tags(events);
        return {};
    }
};

TEST(EntityReports, PlayersAndEntitiesSplitAndTheLocalPlayerIsNeither) {
    Fixture f;
    f.entity(1, EntityKind::Player, md::Player{}, LocalEntity{}, md::Invisible{},
             calyra_entity::data::Pose::Standing, calyra_client::GameProfileComponent{});
    f.player(8, "Ayse");
    Physics physics;
    physics.on_ground = true;
    f.entity(4, EntityKind::Zombie, physics);
    f.relay().head_yaws[4] = 45;
    auto events = f.run();
    ASSERT_EQ(tags(events), "a8 A4");
    const auto& actor = std::get<net_event::ActorAdded>(events[0]);
    EXPECT_EQ(actor.skin.name, "Ayse");
    EXPECT_EQ(actor.skin.signed_, 0);
    EXPECT_EQ(actor.x, 1.5);
    EXPECT_EQ(actor.left_handed, 0);  // no PlayerMainHand
    const auto& e = std::get<net_event::EntityAdded>(events[1]);
    EXPECT_EQ(e.kind_name, "minecraft:zombie");
    EXPECT_EQ(e.uuid, (Uuid{0, 4}));
    EXPECT_EQ(e.yaw, 10);
    EXPECT_EQ(e.pitch, 20);
    EXPECT_EQ(e.head_yaw, 45);
    EXPECT_EQ(e.on_ground, 1);
    EXPECT_EQ(std::get<el::Generic>(e.look).kind_name, "minecraft:zombie");
    EXPECT_EQ(f.run().size(), 0u);
}

TEST(EntityReports, NothingBeforeAWorldOrOnceClosedAndAFailedSendCloses) {
    Fixture f;
    f.entity(3, EntityKind::Zombie);
    f.relay().world_info.reset();
    EXPECT_EQ(tags(f.run()), "");
    EXPECT_TRUE(f.relay().entity_table.empty());
    f.relay().world_info = WorldInfo{"minecraft:overworld", -64, 384};
    f.relay().closed = true;
    EXPECT_EQ(tags(f.run()), "");
    EXPECT_TRUE(f.relay().entity_table.empty());

    f.relay().closed = false;
    f.entity(5, EntityKind::Zombie);
    { auto gone = std::move(f.ends.second); }
    f.app.world().run_schedule(Reports);
    EXPECT_TRUE(f.relay().closed);
    // The table keeps the run in which the send failed.
    EXPECT_EQ(f.relay().entity_table.size(), 2u);
}

TEST(EntityReports, InvisibleHidesSomeKindsAndIsCarriedByOthers) {
    Fixture f;
    auto chicken = f.entity(2, EntityKind::Chicken, md::Invisible{true});
    f.entity(3, EntityKind::Creeper, md::Invisible{true});
    f.entity(6, EntityKind::ArmorStand, md::Invisible{true});
    f.entity(7, EntityKind::ItemFrame, md::Invisible{true});
    auto events = f.run();
    ASSERT_EQ(tags(events), "A6 A7");
    EXPECT_TRUE(
        std::get<el::ArmorStand>(std::get<net_event::EntityAdded>(events[0]).look).invisible);
    EXPECT_TRUE(
        std::get<el::ItemFrame>(std::get<net_event::EntityAdded>(events[1]).look).invisible);

    f.mut<md::Invisible>(chicken).value = false;
    EXPECT_EQ(tags(f.run()), "A2");
    f.mut<md::Invisible>(chicken).value = true;
    EXPECT_EQ(tags(f.run()), "R2");
}

TEST(EntityReports, ALookChangeSendsTheWholeNewLook) {
    Fixture f;
    auto stand = f.entity(6, EntityKind::ArmorStand);
    (void)f.run();
    f.mut<Position>(stand).x = 3;
    f.app.world().insert(stand, md::Small{true});
    auto events = f.run();
    ASSERT_EQ(tags(events), "U6 M6");
    const auto& look = std::get<el::ArmorStand>(std::get<net_event::EntityUpdated>(events[0]).look);
    EXPECT_TRUE(look.small);
    EXPECT_TRUE(look.show_base_plate);
}

TEST(EntityReports, AServerNumberThatIsNotFiniteIsReportedOnceAsTheDefault) {
    Fixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    f.entity(6, EntityKind::ArmorStand, md::HeadPose{{nan, 5, 0}});
    f.entity(7, EntityKind::BlockDisplay, md::Scale{{2, nan, 2}});
    auto events = f.run();
    ASSERT_EQ(tags(events), "A6 A7");
    const auto& stand = std::get<el::ArmorStand>(std::get<net_event::EntityAdded>(events[0]).look);
    EXPECT_EQ(stand.head, (el::Rotations{0, 5, 0}));
    const auto& display =
        std::get<el::BlockDisplay>(std::get<net_event::EntityAdded>(events[1]).look);
    EXPECT_EQ(display.display.scale, (std::array<float, 3>{2, 1, 2}));
    // Nothing changed, so nothing more is sent.
    EXPECT_EQ(tags(f.run()), "");
}

TEST(ActorReports, TicksInOrderAcrossJoinsTurnsAndInvisibility) {
    Fixture f;
    auto ayse = f.player(8, "Ayse");
    auto mert = f.player(3, "Mert");
    f.player(5, "Can");
    EXPECT_EQ(tags(f.run()), "a3 a5 a8");

    f.mut<LookDirection>(ayse).y_rot = 90;
    auto events = f.run();
    ASSERT_EQ(tags(events), "u8");
    const auto& u = std::get<net_event::ActorUpdated>(events[0]);
    EXPECT_EQ(u.yaw, 90);
    EXPECT_EQ(u.pitch, 20);
    EXPECT_EQ(u.x, 1.5);
    EXPECT_EQ(u.z, -2.5);

    f.app.world().insert(ayse, calyra_entity::data::Pose::Crouching,
                         md::PlayerMainHand{calyra_entity::data::HumanoidArm::Left});
    events = f.run();
    ASSERT_EQ(tags(events), "u8");
    EXPECT_EQ(std::get<net_event::ActorUpdated>(events[0]).crouching, 1);
    EXPECT_EQ(std::get<net_event::ActorUpdated>(events[0]).left_handed, 1);

    // Despawned and respawned with the same id within one run.
    f.app.world().despawn(mert);
    f.player(3, "Mert");
    EXPECT_EQ(tags(f.run()), "r3 a3");

    f.mut<md::Invisible>(ayse).value = true;
    EXPECT_EQ(tags(f.run()), "r8");
    f.mut<md::Invisible>(ayse).value = false;
    EXPECT_EQ(tags(f.run()), "a8");

    // A changed profile is another player.
    f.mut<calyra_client::GameProfileComponent>(ayse).profile.name = "Ayşe";
    EXPECT_EQ(tags(f.run()), "r8 a8");

    EXPECT_EQ(tags(sorted_ids(f.relay().actor_table)), "r3 r5 r8");
    EXPECT_TRUE(f.relay().actor_table.empty());
    EXPECT_EQ(tags(f.run()), "a3 a5 a8");
}

TEST(ActorReports, TwoGoneAndOneNewRemoveFirst) {
    Fixture f;
    auto a = f.player(2, "A");
    auto b = f.player(9, "B");
    (void)f.run();
    f.app.world().despawn(a);
    f.app.world().despawn(b);
    f.player(4, "C");
    EXPECT_EQ(tags(f.run()), "r2 r9 a4");
}

// ------------------------------------------------------------ looks

calyra_inventory::ItemStack empty_stack() {
    return {};
}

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

    f.entity(3, EntityKind::GlowItemFrame, md::Rotation{13});
    auto frame = std::get<el::ItemFrame>(f.added_look());
    EXPECT_TRUE(frame.glow);
    EXPECT_FALSE(frame.item);
    EXPECT_EQ(frame.rotation, 5);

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
    EXPECT_EQ(cloud.particle,
              (ParticleView{"minecraft:entity_effect", particle_options::Tint{-1}}));
}

TEST(EntityLooks, ItemFrameFacingComesFromTheSpawnDataInByteRange) {
    Fixture f;
    f.relay().spawn_data[1] = 300;
    f.relay().spawn_data[2] = 3;
    f.relay().spawn_data[3] = -1;
    f.entity(1, EntityKind::ItemFrame);
    f.entity(2, EntityKind::ItemFrame);
    f.entity(3, EntityKind::ItemFrame);
    auto events = f.run();
    ASSERT_EQ(tags(events), "A1 A2 A3");
    std::vector<int> facing;
    for (auto& e : events)
        facing.push_back(std::get<el::ItemFrame>(std::get<net_event::EntityAdded>(e).look).facing);
    EXPECT_EQ(facing, (std::vector<int>{0, 3, 0}));
}

TEST(EntityLooks, CloudRadiusIsClampedAndItsParticleKeepsTheTint) {
    struct Case {
        float radius;
        float expected;
    };
    for (const Case c : {Case{50, 32}, Case{-1, 0}, Case{7.5f, 7.5f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        Fixture f;
        calyra_entity::particle::Particle tint{
            registries::ParticleKind::EntityEffect,
            calyra_entity::particle::ColorParticle{{0x80FF0000u}}};
        f.entity(1, EntityKind::AreaEffectCloud, md::Radius{c.radius}, tint);
        auto cloud = std::get<el::AreaEffectCloud>(f.added_look());
        EXPECT_EQ(cloud.radius, c.expected) << c.radius;
        EXPECT_EQ(cloud.particle,
                  (ParticleView{"minecraft:entity_effect",
                                particle_options::Tint{static_cast<std::int32_t>(0x80FF0000u)}}));
    }
}

TEST(EntityLooks, DisplayBrightnessOnlyWhenSet) {
    Fixture f;
    f.entity(1, EntityKind::BlockDisplay, md::BrightnessOverride{-1},
             md::BlockDisplayBlockState{blocks::BlockState::from_id(1).value()});
    auto block = std::get<el::BlockDisplay>(f.added_look());
    EXPECT_FALSE(block.display.brightness);
    EXPECT_EQ(block.block_state, 1);
    f.entity(2, EntityKind::ItemDisplay, md::BrightnessOverride{(5 << 4) | (9 << 20)},
             md::Scale{{2, 2, 2}}, md::ItemDisplayItemDisplay{6});
    auto item = std::get<el::ItemDisplay>(f.added_look());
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
    for (const char* name : {"minecraft:temperate", "minecraft:warm", "minecraft:cold"})
        entries.emplace_back(registries::Identifier(name), nbt::NbtCompound{});
    registry_holder_append(holder, registries::Identifier("minecraft:chicken_variant"),
                           std::move(entries));
    return holder;
}

TEST(EntityLooks, ChickenTextureFromTheLocalWorldsVariantRegistry) {
    Fixture f;
    f.entity(2, EntityKind::Chicken, md::ChickenVariant{2}, md::AbstractAgeableBaby{true});
    // No local player yet: no registries, the temperate texture.
    auto before = std::get<el::Chicken>(f.added_look());
    EXPECT_EQ(before.texture, "entity/chicken/chicken_temperate_baby");
    EXPECT_FALSE(before.cold);

    calyra_client::WorldHolder holder;
    holder.shared = calyra_client::new_empty_world(chicken_registries());
    f.app.world().spawn(LocalEntity{}, std::move(holder));
    auto events = f.run();
    ASSERT_EQ(tags(events), "U2");
    auto after = std::get<el::Chicken>(std::get<net_event::EntityUpdated>(events[0]).look);
    EXPECT_EQ(after.texture, "entity/chicken/chicken_cold_baby");
    EXPECT_TRUE(after.cold);
    EXPECT_TRUE(after.baby);

    f.entity(3, EntityKind::Chicken, md::ChickenVariant{40});
    EXPECT_EQ(std::get<el::Chicken>(f.added_look()).texture, "entity/chicken/chicken_temperate");

    // Two local players: no world to take the registries from.
    calyra_client::WorldHolder second;
    second.shared = calyra_client::new_empty_world(chicken_registries());
    f.app.world().spawn(LocalEntity{}, std::move(second));
    events = f.run();
    ASSERT_EQ(tags(events), "U2");
    EXPECT_EQ(std::get<el::Chicken>(std::get<net_event::EntityUpdated>(events[0]).look).texture,
              "entity/chicken/chicken_temperate_baby");
}

TEST(EntityLooks, MannequinSkinFromAPartialProfile) {
    Fixture f;
    calyra_core::PartialProfile partial;
    partial.name = "Vitrin";
    auto mannequin =
        f.entity(1, EntityKind::Mannequin, md::Profile{calyra_core::Profile(partial, {})});
    auto look = std::get<el::Mannequin>(f.added_look());
    EXPECT_EQ(look.skin.name, "Vitrin");
    EXPECT_EQ(look.skin.uuid, Uuid{});
    EXPECT_FALSE(look.skin.skin_url);
    EXPECT_EQ(look.skin.signed_, 0);
    EXPECT_EQ(look.skin.slim, 1);  // the nil UUID's default skin is slim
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
    EXPECT_FALSE(EntityLook{a} == EntityLook{a});
    EXPECT_FALSE(EntityLook{el::Generic{"minecraft:a"}} == EntityLook{el::Chicken{}});

    RichText red;
    red.content = content::Literal{"x"};
    red.siblings.push_back(RichText{});
    RichText plain = red;
    EXPECT_TRUE(rich_text_equal(red, plain));
    red.siblings[0].style.colour = 0xFF0000;
    EXPECT_FALSE(rich_text_equal(red, plain));
    plain.siblings[0].style.colour = 0xFF0000;
    plain.siblings[0].style.hover = hover::ShowText{RichText{content::Literal{"a"}, {}, {}}};
    EXPECT_FALSE(rich_text_equal(red, plain));
    el::TextDisplay t1, t2;
    t1.text = LookText(red);
    t2.text = LookText(red);
    EXPECT_EQ(EntityLook{t1}, EntityLook{t2});
}

}  // namespace
}  // namespace client_net::relay
