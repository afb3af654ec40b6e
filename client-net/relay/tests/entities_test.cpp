// Entity and actor reports: the diff order, the tables across ticks, the
// player/entity split and the world-entry flush.

#include "client-net/relay/tests/entities_fixture.hpp"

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
using testing::Reports;
using testing::tags;
using Fixture = testing::EntityStore;

// ------------------------------------------------------------ pure diff

struct Sample {
    std::int32_t id;
    // Zero means "use the id as index", so a sample without a slot stays the same store entity
    // from one step to the next.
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
    // Only the look follows s.kind. The report's kind_name stays the same, so a changed kind
    // exercises the look comparison by itself.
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
    // The steps form one sequence: each expected string is the difference from the step before it,
    // so they can't be reordered or dropped singly. A sample reads id, slot, x, head yaw, look
    // kind; {5, 99, 1, 90, "minecraft:husk"} is id 5 living in store entity 99. Moving id 5 from
    // slot 5 to 99 gives R5 A5, although its pose and look are unchanged. NaN is unequal even to
    // itself, so a stored NaN differs on every run, and the return to 1 costs one last M5.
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
        // The table must hold exactly the ids just reported; a leftover entry would be removed a
        // second time in a later step.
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
    // Only the head turned, from 30 to 75, yet the event repeats the unchanged yaw of 30 as well.
    // Its time is the one passed to this call, not the {1, 0} of the run that added the entity.
    auto events = diff_entity_reports(table, {turned}, EventTime{2, 500});
    ASSERT_EQ(events.size(), 1u);
    const auto& m = std::get<net_event::EntityMoved>(events[0]);
    EXPECT_EQ(m.head_yaw, 75);
    EXPECT_EQ(m.yaw, 30);
    EXPECT_EQ(m.time, (EventTime{2, 500}));
    // The table takes over the new pose, so the next run compares against 75 and not 30.
    EXPECT_EQ(table.at(5).head_yaw, 75);
}

TEST(EntityDiff, WorldEntryFlushesAscendingAndEmptiesTheTable) {
    EntityTable table;
    (void)diff_entity_reports(table, {report_of({4}), report_of({2})}, {});
    // The call returns removal events in id order, whatever order the ids went in, and clears the
    // table as it goes. The same two reports therefore count as new afterwards and give A2 A4.
    EXPECT_EQ(tags(sorted_entity_ids(table)), "R2 R4");
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(tags(diff_entity_reports(table, {report_of({4}), report_of({2})}, {})), "A2 A4");
}

// ------------------------------------------------------------ through the store

TEST(EntityReports, PlayersAndEntitiesSplitAndTheLocalPlayerIsNeither) {
    Fixture f;
    // Has the component types that player() adds, and LocalEntity besides. Neither report picks it
    // up, hence no a1 or A1 below.
    f.entity(1, EntityKind::Player, md::Player{}, LocalEntity{}, md::Invisible{},
             calyra_entity::data::Pose::Standing, calyra_client::GameProfileComponent{});
    f.player(8, "Ayse");
    Physics physics;
    physics.on_ground = true;
    f.entity(4, EntityKind::Zombie, physics);
    // Head yaw is kept in the relay by entity id, not in a component of the store entity, so it
    // has to be set apart from the LookDirection that base() gives.
    f.relay().head_yaws[4] = 45;
    auto events = f.run();
    // The actor comes first although 4 is below 8: ids are sorted within a report, and the actor
    // report runs before the entity report.
    ASSERT_EQ(tags(events), "a8 A4");
    const auto& actor = std::get<net_event::ActorAdded>(events[0]);
    EXPECT_EQ(actor.skin.name, "Ayse");
    EXPECT_EQ(actor.skin.signed_, 0);
    EXPECT_EQ(actor.position.x, 1.5);
    EXPECT_EQ(actor.left_handed, 0);  // no PlayerMainHand
    const auto& e = std::get<net_event::EntityAdded>(events[1]);
    EXPECT_EQ(e.kind_name, "minecraft:zombie");
    // base() writes the id into the last UUID byte, which makes the low half 4 and the high half
    // 0.
    EXPECT_EQ(e.uuid, (Uuid::from_halves(0, 4)));
    EXPECT_EQ(e.yaw, 10);
    EXPECT_EQ(e.pitch, 20);
    EXPECT_EQ(e.head_yaw, 45);
    EXPECT_EQ(e.on_ground, 1);
    EXPECT_EQ(std::get<el::Generic>(e.look).kind_name, "minecraft:zombie");
    // A second run without changes sends nothing, which shows that the first one filled both
    // tables.
    EXPECT_EQ(f.run().size(), 0u);
}

TEST(EntityReports, NothingBeforeAWorldOrOnceClosedAndAFailedSendCloses) {
    Fixture f;
    f.entity(3, EntityKind::Zombie);
    f.relay().world_info.reset();
    EXPECT_EQ(tags(f.run()), "");
    // A skipped run must leave the table alone. Had entity 3 been recorded here without being
    // sent, it would count as known later and never be announced.
    EXPECT_TRUE(f.relay().entity_table.empty());
    f.relay().world_info = WorldInfo{"minecraft:overworld", -64, 384};
    f.relay().closed = true;
    EXPECT_EQ(tags(f.run()), "");
    EXPECT_TRUE(f.relay().entity_table.empty());

    f.relay().closed = false;
    f.entity(5, EntityKind::Zombie);
    { auto gone = std::move(f.ends.second); }
    // The schedule is run directly because run() would go on to read from the game half, which has
    // just been moved out and destroyed. Sending to the vanished receiver is what sets closed.
    f.app.world().run_schedule(Reports);
    EXPECT_TRUE(f.relay().closed);
    // The table keeps the run in which the send failed.
    EXPECT_EQ(f.relay().entity_table.size(), 2u);
}

TEST(EntityReports, InvisibleHidesSomeKindsAndIsCarriedByOthers) {
    Fixture f;
    // An invisible chicken or creeper is left out altogether, while the armor stand and the item
    // frame are still sent with the flag inside their look.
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

    // Hidden means absent for the diff, so toggling the flag on a chicken shows up as an add or a
    // removal and not as an update.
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
    // The new position and the new component fall into the same run, which yields two events for
    // one entity, the look before the move.
    f.app.world().insert(stand, md::Small{true});
    auto events = f.run();
    ASSERT_EQ(tags(events), "U6 M6");
    const auto& look = std::get<el::ArmorStand>(std::get<net_event::EntityUpdated>(events[0]).look);
    EXPECT_TRUE(look.small);
    // Nothing in the test touched the base plate; the field is there because the update carries
    // the complete look and not just the changed part.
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
    // Each bad number is replaced on its own and its neighbours are kept: {NaN, 5, 0} becomes {0,
    // 5, 0}, and the scale {2, NaN, 2} below becomes {2, 1, 2}, as the default of a scale is 1. A
    // NaN left in place would be unequal to the stored one and could trigger an update on every
    // run.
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

    // Actors have no separate move message: a turn gives an ActorUpdated that also repeats the
    // unchanged pitch and position.
    f.mut<LookDirection>(ayse).y_rot = 90;
    auto events = f.run();
    ASSERT_EQ(tags(events), "u8");
    const auto& u = std::get<net_event::ActorUpdated>(events[0]);
    EXPECT_EQ(u.yaw, 90);
    EXPECT_EQ(u.pitch, 20);
    EXPECT_EQ(u.position.x, 1.5);
    EXPECT_EQ(u.position.z, -2.5);

    // The pose replaces the Standing one from player(), while the main hand is a component the
    // player did not have before. Both changes are merged into a single u8.
    f.app.world().insert(ayse, calyra_entity::data::Pose::Crouching,
                         md::PlayerMainHand{calyra_entity::data::HumanoidArm::Left});
    events = f.run();
    ASSERT_EQ(tags(events), "u8");
    EXPECT_EQ(std::get<net_event::ActorUpdated>(events[0]).crouching, 1);
    EXPECT_EQ(std::get<net_event::ActorUpdated>(events[0]).left_handed, 1);

    // Despawned and respawned with the same id within one run.
    f.app.world().despawn(mert);
    // Id, name and place equal those of the old player, so it is the different store entity that
    // turns this into r3 a3.
    f.player(3, "Mert");
    EXPECT_EQ(tags(f.run()), "r3 a3");

    f.mut<md::Invisible>(ayse).value = true;
    EXPECT_EQ(tags(f.run()), "r8");
    f.mut<md::Invisible>(ayse).value = false;
    EXPECT_EQ(tags(f.run()), "a8");

    // A changed profile is another player.
    f.mut<calyra_client::GameProfileComponent>(ayse).profile.name = "Ayşe";
    EXPECT_EQ(tags(f.run()), "r8 a8");

    // As with the entity table, the flush returns ascending removals and empties the table, so the
    // next run announces all three players again.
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
    // Sorting purely by id would give r2 a4 r9; the removals are sorted among themselves and sent
    // ahead of the additions.
    EXPECT_EQ(tags(f.run()), "r2 r9 a4");
}

}  // namespace
}  // namespace client_net::relay
