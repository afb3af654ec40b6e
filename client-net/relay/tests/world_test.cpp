/*
 * Tests one pass of the world relay at a time. A test queues packets on the fixture, run()
 * performs the pass and hands back the events meant for the game thread, and events_of picks out
 * one kind. What the relay remembers is checked through relay(), and packets going to the server
 * through sent_of. Relay state and the fixture's world last from one run to the next within a
 * test, so the order of receives and runs matters. The local player's entity id is 7 throughout.
 */
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "client-net/relay/tests/world_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace client_net::relay {
namespace {

using namespace testing;

// A second entity with LocalEntity and WorldHolder makes the local query ambiguous, so the pass
// marks its messages read and stops.
TEST(WorldRelay, WithoutExactlyOneLocalPlayerItOnlyConsumes) {
    WorldFixture f;
    Entity second = f.app.world().spawn(calyra_entity::LocalEntity{}, calyra_client::WorldHolder{});
    f.receive(pk::ClientboundSetHealth{3.0f, 4, 0.0f});
    EXPECT_TRUE(f.run().empty());
    // With one local player again the next pass does its full work; a health packet left unread
    // would show up there as an event.
    f.app.world().despawn(second);
    // Messages of the consumed run are not seen again.
    const auto events = f.run();
    EXPECT_TRUE(events.empty());
}

// Ids 1 and 2 are in the index and 3 is not, so the look for 3 finds no entity and is skipped
// without harm to the others.
TEST(WorldRelay, PlayerSpawnLooksApplyUnlessTheEntityMoved) {
    WorldFixture f;
    Entity a = f.app.world().spawn(calyra_entity::Position{}, calyra_entity::LookDirection{});
    Entity b = f.app.world().spawn(calyra_entity::Position{}, calyra_entity::LookDirection{});
    f.index_entities({{1, a}, {2, b}});
    for (std::int32_t id : {1, 2, 3}) {
        pk::ClientboundAddEntity add;
        add.id = id;
        add.entity_type = registries::EntityKind::Player;
        // -128 * 360 / 256 is -180 degrees, which the relay clamps to a pitch of -90; the head yaw
        // of 64 becomes 90.
        add.x_rot = -128;
        add.y_head_rot = 64;
        f.receive(add);
    }
    // The teleport comes after the spawn in the same run and drops the look waiting for id 2, so b
    // keeps its zero angles.
    pk::ClientboundTeleportEntity moved;
    moved.id = 2;
    f.receive(moved);
    // An entity that is not a player takes the other path: its head yaw (-64 gives -90) and data
    // go into the relay's maps, where the players' ids must not appear.
    pk::ClientboundAddEntity zombie;
    zombie.id = 9;
    zombie.entity_type = registries::EntityKind::Zombie;
    zombie.y_head_rot = -64;
    zombie.data = 5;
    f.receive(zombie);
    f.run();
    const auto* look = f.app.world().get<calyra_entity::LookDirection>(a);
    EXPECT_EQ(look->y_rot, 90.0f);
    EXPECT_EQ(look->x_rot, -90.0f);
    EXPECT_EQ(f.app.world().get<calyra_entity::LookDirection>(b)->x_rot, 0.0f);
    EXPECT_EQ(f.relay().head_yaws.at(9), -90.0f);
    EXPECT_EQ(f.relay().spawn_data.at(9), 5);
    EXPECT_FALSE(f.relay().head_yaws.contains(1));
}

// Several packets share one run here, since each touches its own part of the state.
TEST(WorldRelay, PlainPacketRules) {
    WorldFixture f;
    // With the death screen off, the player's own death is answered with a respawn request instead
    // of a Died event.
    f.relay().death_screen = false;
    // A negative game time is stored as the largest 64-bit value.
    f.receive(pk::ClientboundSetTime{-1, {}});
    f.receive(pk::ClientboundTickingState{20.0f, true});
    f.receive(pk::ClientboundTickingStep{12});
    f.receive(pk::ClientboundPlayerCombatKill{8, {}});  // someone else
    f.receive(pk::ClientboundPlayerCombatKill{7, {}});
    f.app.world().insert(f.player, calyra_entity::LookDirection{});
    pk::ClientboundPlayerPosition still;
    // Both angles relative and both zero means the look does not turn: the packet still marks the
    // player placed and teleported, but no LookSet may follow.
    still.relative.y_rot = still.relative.x_rot = true;
    f.receive(still);
    f.receive(pk::ClientboundSetHealth{5.5f, 17, 1.0f});
    const auto events = f.run();
    EXPECT_EQ(f.relay().game_time, std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(f.relay().tick_frozen);
    EXPECT_EQ(f.relay().tick_steps, 12);
    EXPECT_TRUE(f.relay().placed);
    EXPECT_TRUE(f.relay().teleported);
    EXPECT_EQ(f.relay().health, 5.5f);
    EXPECT_TRUE(events_of<net_event::Died>(events).empty());
    EXPECT_TRUE(events_of<net_event::LookSet>(events).empty());
    const auto health = events_of<net_event::Health>(events);
    ASSERT_EQ(health.size(), 1u);
    EXPECT_EQ(health[0].food, 17);
    const auto respawns = f.sent_of<sb::game::ServerboundClientCommand>();
    ASSERT_EQ(respawns.size(), 1u);
    EXPECT_EQ(respawns[0].action, sb::game::ClientCommandAction::PerformRespawn);

    // The same death with the screen on takes the other branch and must yield the message without
    // its colour code.
    f.relay().death_screen = true;
    calyra_chat::TextComponent message;
    message.text = "\u00a7cÖldün";
    f.receive(pk::ClientboundPlayerCombatKill{7, std::move(message)});
    const auto died = events_of<net_event::Died>(f.run());
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0].message, "Öldün");
}

TEST(WorldRelay, OnlyTheOwnCameraDistanceIsShown) {
    WorldFixture f;
    // 4.0 * (1 + 1.0) = 8.0, so the modifier is seen to be applied and not just the base passed
    // on.
    f.receive_packet(camera_distance_update(7, 4.0, 1.0));
    const auto distances = events_of<net_event::CameraDistance>(f.run());
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_EQ(distances[0].value, 8.0f);
    // Another entity's attributes are not ours.
    f.receive_packet(camera_distance_update(8, 4.0, 1.0));
    EXPECT_TRUE(events_of<net_event::CameraDistance>(f.run()).empty());
}

// Covers the three ways a place is found: from the packet itself, from the local player's
// Position, and not at all.
TEST(WorldRelay, SoundsCarryTheirIdentifierAndPlace) {
    WorldFixture f;
    f.app.world().insert(f.player, calyra_entity::Position{{1, 2, 3}});
    // The packet counts eighths of a block: 12 / 8 = 1.5 and -4 / 8 = -0.5. The bare name gains
    // the default "minecraft" namespace.
    f.receive_packet(custom_sound_at("gun.shot", 16.0f, 12, -4, 1));
    // Id 7 is the local player, so the sound lies at its Position with z = 3; a registry sound has
    // no fixed range.
    f.receive_packet(sound_from(7, registries::SoundEvent{}));
    // An unknown entity makes no sound.
    f.receive_packet(sound_from(99, registries::SoundEvent{}));
    f.receive_packet(stop_sound("gun.shot"));
    const auto events = f.run();
    const auto sounds = events_of<net_event::Sound>(events);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].sound, "minecraft:gun.shot");
    EXPECT_EQ(sounds[0].fixed_range, 16.0f);
    EXPECT_EQ(sounds[0].position.x, 1.5);
    EXPECT_EQ(sounds[0].position.y, -0.5);
    EXPECT_EQ(sounds[1].sound, registries::registry_text(registries::SoundEvent{}));
    EXPECT_FALSE(sounds[1].fixed_range);
    EXPECT_EQ(sounds[1].position.z, 3.0);
    const auto stops = events_of<net_event::StopSound>(events);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].sound, "minecraft:gun.shot");
}

TEST(WorldRelay, NoticesTellThePlayerWhatTheClientCannotShow) {
    WorldFixture f;
    // Five pushes in two protocol states still give a single notice. It stands before the menu
    // line because the relay sends it ahead of handling the game packets.
    for (int i = 0; i < 3; ++i) f.receive(pk::ClientboundResourcePackPush{});
    for (int i = 0; i < 2; ++i)
        f.receive_config({calyra_protocol::packets::config::ClientboundResourcePackPush{}});
    pk::ClientboundOpenScreen screen;
    calyra_chat::TextComponent title;
    title.text = "\u00a76Mağaza";
    screen.title = std::move(title);
    f.receive(std::move(screen));
    const auto lines = events_of<net_event::ChatLine>(f.run());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Kaynak paketi isteği onaylandı (indirilmedi)");
    EXPECT_EQ(lines[1].text,
              "Sunucu bir menü açtı: Mağaza (bu istemci sunucu menülerini henüz göstermiyor)");
}

TEST(WorldRelay, ProxyCooldownsBecomeNamedValues) {
    WorldFixture f(WorldFixture::WithProxy{});
    // A cooldown is stored as the clock value at which it ends: 10 + 20 = 30. The later zero for
    // "gun" takes that name out again.
    f.relay().named_values_clock = 10;
    f.proxy_cooldown("ender_pearl", 20);
    f.proxy_cooldown("gun", 5);
    f.proxy_cooldown("gun", 0);
    f.run();
    EXPECT_EQ(f.relay().named_values,
              (std::map<std::string, std::uint64_t, std::less<>>{{"ender_pearl", 30}}));
}

// No server chat line carries the relay's own notices, so the game GUI's
// chat shows them on every connection; a dialog is noticed only where the
// proxy does not read the stream, and so cannot show it: without a proxy,
// or once the proxy copies an encrypted stream.
TEST(WorldRelay, NoticesReachTheHudAndADialogIsNoticedWhereTheProxyCannotShowIt) {
    enum class Proxy { None, Follows, Copies };
    struct Case {
        Proxy proxy;
        bool dialog_noticed;
    };
    for (const Case c :
         {Case{Proxy::None, true}, Case{Proxy::Follows, false}, Case{Proxy::Copies, true}}) {
        SCOPED_TRACE(static_cast<int>(c.proxy));
        // The fixture is built by one of two constructors, hence the pointer.
        auto f = c.proxy == Proxy::None ? std::make_unique<WorldFixture>()
                                        : std::make_unique<WorldFixture>(WorldFixture::WithProxy{});
        // The relay drains the proxy queue after it has handled the packets, so the switch to
        // copying needs a run of its own. Queued together with the dialog, it would take effect
        // too late for the notice.
        if (c.proxy == Proxy::Copies) {
            f->proxy_passthrough();
            f->run();
        }
        f->receive(pk::ClientboundResourcePackPush{});
        pk::ClientboundOpenScreen screen;
        calyra_chat::TextComponent title;
        title.text = "Mağaza";
        screen.title = std::move(title);
        f->receive(std::move(screen));
        f->receive(pk::ClientboundShowDialog{});
        const auto lines = events_of<net_event::ChatLine>(f->run());
        // The pack and menu notices come in all three cases; the dialog adds a third line where
        // the proxy cannot show it.
        ASSERT_EQ(lines.size(), c.dialog_noticed ? 3u : 2u);
        for (const auto& line : lines) EXPECT_TRUE(line.for_hud) << line.text;
        if (c.dialog_noticed) {
            EXPECT_EQ(lines[2].text,
                      "Sunucu bir pencere açtı (bu istemci sunucu pencerelerini henüz "
                      "göstermiyor)");
        }
    }
}

// Swings are sent at once while the other records wait in the pending list. The list is flushed
// after each packet, and that keeps the two kinds in packet order.
TEST(WorldRelay, ForwardedRecordsFollowThePacketOrder) {
    WorldFixture f;
    f.report_actor(3);
    // Three animations give one event: id 4 was never reported as an actor, and Hurt is not a
    // main-hand swing.
    f.receive(pk::ClientboundAnimate{4, pk::AnimateAction::SwingMainHand});  // not a known player
    f.receive(pk::ClientboundAnimate{3, pk::AnimateAction::Hurt});
    f.receive(pk::ClientboundAnimate{3, pk::AnimateAction::SwingMainHand});
    pk::ClientboundBlockEvent block;
    block.pos = {1, -2, 3};
    block.action_id = 1;
    block.action_parameter = 2;
    f.receive(block);
    f.receive(pk::ClientboundSetPassengers{10, {11, 12}});
    f.receive_packet(empty_equipment(10, {pk::EquipmentSlot::Head, pk::EquipmentSlot::Mainhand}));
    const auto events = f.run();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(std::get<net_event::ActorSwing>(events[0]).id, 3);
    const auto& event = std::get<net_event::BlockEvent>(events[1]);
    EXPECT_EQ(event.y, -2);
    EXPECT_EQ(event.parameter, 2);
    const auto& riders = std::get<net_event::Passengers>(events[2]);
    EXPECT_EQ(riders.vehicle, 10);
    EXPECT_EQ(riders.passengers, (std::vector<std::int32_t>{11, 12}));
    const auto& worn = std::get<net_event::Equipment>(events[3]);
    EXPECT_EQ(worn.entity, 10);
    ASSERT_EQ(worn.slots.size(), 2u);
    EXPECT_EQ(worn.slots[0].slot, static_cast<std::uint8_t>(pk::EquipmentSlot::Head));
    // The main hand goes out as slot number 0.
    EXPECT_EQ(worn.slots[1].slot, 0);
}

// Two dialogs in a row share one notice. Clearing the dialog re-arms it, so the next one is
// announced again.
TEST(WorldRelay, DialogNoticeShowsOncePerDialog) {
    WorldFixture f;
    f.receive(pk::ClientboundShowDialog{});
    f.receive(pk::ClientboundShowDialog{});
    EXPECT_EQ(events_of<net_event::ChatLine>(f.run()).size(), 1u);
    f.receive(pk::ClientboundClearDialog{});
    f.receive(pk::ClientboundShowDialog{});
    EXPECT_EQ(events_of<net_event::ChatLine>(f.run()).size(), 1u);
}

TEST(WorldRelay, CameraFollowsKnownEntitiesOnly) {
    WorldFixture f;
    // Id 5 is the one foreign entity the index knows.
    f.index_entities({{5, f.app.world().spawn()}});
    f.receive(pk::ClientboundSetCamera{5});
    // An unknown id leaves the camera where it was, so the target is still 5 after the run.
    f.receive(pk::ClientboundSetCamera{6});
    f.run();
    EXPECT_EQ(f.relay().camera_target, 5);
    // The player's own id ends the spectating and clears the target.
    f.receive(pk::ClientboundSetCamera{7});
    f.run();
    EXPECT_FALSE(f.relay().camera_target);
}

// Neither value may go out before world_info is set, which entering a world normally does. Once
// sent they are remembered, so the last run, with nothing changed, is empty.
TEST(WorldRelay, GameModeAndOwnSkinWaitForAWorld) {
    WorldFixture f;
    f.app.world().insert(f.player, calyra_client::client::GameMode{1, std::nullopt},
                         calyra_client::Account{"Ali", {}});
    EXPECT_TRUE(f.run().empty());
    f.relay().world_info = WorldInfo{"minecraft:overworld", kMinY, kHeight};
    auto events = f.run();
    const auto modes = events_of<net_event::GameModeChanged>(events);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].mode, 1);
    const auto skins = events_of<net_event::OwnSkin>(events);
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0].skin.name, "Ali");
    EXPECT_TRUE(f.run().empty());
}

TEST(WorldRelay, LookAtAnglesAndInventorySlots) {
    // Straight along +z the yaw comes out as 360 and not 0: atan2(-0.0, -5) is -pi, and (pi + pi)
    // * 180 / pi is 360.
    auto [yaw, pitch] = look_at_angles({0, 64, 0}, {0, 64, 5});
    EXPECT_EQ(yaw, 360.0f);
    EXPECT_EQ(pitch, 0.0f);
    // One block towards -x and 100 up: the yaw is 90 and the pitch about -89.4, negative because
    // up is negative.
    std::tie(yaw, pitch) = look_at_angles({0, 64, 0}, {-1, 164, 0});
    EXPECT_FLOAT_EQ(yaw, 90.0f);
    EXPECT_LT(pitch, -89.0f);

    // The pairs sit on the edges of each range: hotbar, main rows, armour in reverse, offhand, and
    // the first slot with no counterpart.
    const std::pair<std::uint32_t, std::optional<std::size_t>> slots[] = {
        {0, 36}, {8, 44}, {9, 9}, {35, 35}, {36, 8}, {39, 5}, {40, 45}, {41, std::nullopt}};
    for (const auto& [slot, mirror] : slots)
        EXPECT_EQ(player_inventory_mirror_slot(slot), mirror) << slot;
}

// Closing stops the events but not the bookkeeping: health is stored, and the column still counts
// as sent.
TEST(WorldRelay, AClosedRelaySendsNothingButKeepsItsState) {
    WorldFixture f;
    f.relay().closed = true;
    f.store(0, 0);
    f.receive(chunk_packet(0, 0));
    f.receive(pk::ClientboundSetHealth{2.0f, 1, 0.0f});
    EXPECT_TRUE(f.run().empty());
    EXPECT_EQ(f.relay().health, 2.0f);
    EXPECT_TRUE(f.relay().sent_columns.contains({0, 0}));
}

}  // namespace
}  // namespace client_net::relay
