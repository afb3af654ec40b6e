/*
 * Checks the handlers that write a client's abilities, experience, health, held slot and container
 * slots, on a store with one client per case. Each handler returns false when the client lacks the
 * components it needs, and otherwise succeeds even if it ignores the packet's value. For the
 * inventory the tests look at the change mark as well as the data: setup bypasses change
 * detection, the tick is advanced, and the component's changed tick is compared before and after
 * the call.
 */
#include "calyra-client/plugins/packet/game/player_status.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"

namespace {

using namespace handlers_test;
namespace game = calyra_client::plugins::packet::game;
namespace pg = calyra_protocol::packets::game;
using calyra_client::local_player::Experience;
using calyra_client::local_player::Hunger;
using calyra_entity::inventory::Inventory;
using calyra_inventory::ItemStack;
using calyra_inventory::Menu;
using registries::Item;

TEST(PlayerStatus, AbilitiesExperienceAndHealthAreReplacedWhole) {
    Store s;
    Entity client = s.joined_client();
    // The starting values come from the play-state components and differ from what the health
    // packet brings later, so the later check proves a write.
    EXPECT_EQ(*s.world.get<Hunger>(client), (Hunger{20, 5.0f}));

    // Flags byte 0b1010: flying and instant break.
    auto abilities = decode<pg::ClientboundPlayerAbilities>(Body().u8(0x0A).f32(0.1f).f32(0.2f));
    ASSERT_TRUE(game::handle_player_abilities(s.world, client, abilities));
    // Bits 1 and 3 of 0x0A are set, which makes the second and fourth flags true and leaves the
    // first and third false.
    EXPECT_EQ(*s.world.get<calyra_entity::PlayerAbilities>(client),
              (calyra_entity::PlayerAbilities{false, true, false, true, 0.1f, 0.2f}));

    auto xp = decode<pg::ClientboundSetExperience>(Body().f32(0.5f).varint(7).varint(-3));
    ASSERT_TRUE(game::handle_set_experience(s.world, client, xp));
    // The negative last value is kept as it came; the handler does not clamp it.
    EXPECT_EQ(*s.world.get<Experience>(client), (Experience{0.5f, 7, -3}));

    // Zero health is stored like any other; noticing death is not this handler's.
    auto before = s.world.entity_count();
    ASSERT_TRUE(game::handle_set_health(s.world, client, {0.0f, 3, 0.25f}));
    EXPECT_EQ(s.world.get<calyra_entity::metadata::Health>(client)->value, 0.0f);
    EXPECT_EQ(*s.world.get<Hunger>(client), (Hunger{3, 0.25f}));
    EXPECT_FALSE(s.world.has<calyra_entity::plugin::components::Dead>(client));
    // An unchanged count shows that the handler spawned nothing on reaching zero health.
    EXPECT_EQ(s.world.entity_count(), before);
}

// Takes the play-state components off through a command queue and checks what is left on the
// entity.
TEST(PlayerStatus, LeavingThePlayStateTakesItsComponentsAway) {
    Store s;
    Entity client = s.joined_client();
    platform::ecs::CommandQueue queue;
    platform::ecs::Commands commands(&queue, &s.world);
    auto entity = commands.entity(client);
    calyra_client::local_player::remove_player_state(entity);
    // The removals are only queued until this call, so the checks below have to come after it.
    queue.apply(s.world);
    EXPECT_FALSE(s.world.has<Hunger>(client));
    EXPECT_FALSE(s.world.has<Experience>(client));
    EXPECT_FALSE(s.world.has<calyra_client::local_player::PermissionLevel>(client));
    EXPECT_FALSE(s.world.has<calyra_client::local_player::TabList>(client));
    EXPECT_TRUE(s.world.has<Inventory>(client));  // not ours to take
    // Hunger is gone, and the health packet carries hunger values too, so the handler reports a
    // fault.
    EXPECT_FALSE(game::handle_set_health(s.world, client, {}));
}

TEST(PlayerStatus, EveryHandlerFaultsOnAClientOutsideThePlayState) {
    Store s;
    // Has health but no other component, which puts the health handler to the test with half of
    // what it needs.
    Entity bare = s.world.spawn(calyra_entity::metadata::Health{});
    EXPECT_FALSE(game::handle_player_abilities(s.world, bare, {}));
    EXPECT_FALSE(game::handle_set_experience(s.world, bare, {}));
    EXPECT_FALSE(game::handle_set_health(s.world, bare, {}));  // health without hunger
    EXPECT_FALSE(game::handle_set_held_slot(s.world, bare, {}));
    EXPECT_FALSE(game::handle_container_set_slot(s.world, bare, {}));
    EXPECT_FALSE(game::handle_container_set_content(s.world, bare, {}));
}

TEST(PlayerStatus, HeldSlotBelowNineIsSelectedAndAnythingElseIgnoredUnmarked) {
    struct Case {
        std::int32_t slot;
        std::uint8_t selected;
        bool marked;
    };
    // The slot starts at 4, a value no accepted case uses, so an ignored packet leaves 4 and
    // cannot be confused with a selected 0 or 8. The pairs 8 and 9, and 0 and -1, sit on both
    // sides of the range limits.
    const Case cases[] = {{0, 0, true}, {8, 8, true}, {9, 4, false}, {-1, 4, false}};
    for (const Case& c : cases) {
        Store s;
        Entity client = s.joined_client();
        // Writing past change detection keeps this setup from marking the inventory, so a mark
        // found later belongs to the handler.
        s.world.get_mut<Inventory>(client)->bypass_change_detection().selected_slot = 4;
        s.world.increment_change_tick();  // so that a write in the handler's run shows
        const auto changed = s.world.component_ticks<Inventory>(client)->changed;
        const auto tick = s.world.change_tick();
        // On the wire as a VarInt: -1 is five bytes and reads as 0xFFFFFFFF.
        ASSERT_TRUE(game::handle_set_held_slot(
            s.world, client, decode<pg::ClientboundSetHeldSlot>(Body().varint(c.slot))));
        EXPECT_EQ(s.world.get<Inventory>(client)->selected_slot, c.selected) << c.slot;
        // A rejected slot must leave the mark alone, or systems that react to inventory changes
        // would run for nothing.
        EXPECT_EQ(s.world.component_ticks<Inventory>(client)->changed != changed, c.marked)
            << c.slot;
        // Even a run that changes nothing advances the store's tick.
        EXPECT_EQ(s.world.change_tick(), tick + 1);
    }
}

// Sends the same apple stack with state id 9 to an inventory holding state id 1 and a carried
// stick. The table varies only the container id, the slot and whether a chest is open.
TEST(PlayerStatus, ContainerSetSlotByContainerId) {
    const ItemStack apple(Item::Apple, 3);
    const ItemStack carried_before(Item::Stick, 1);
    struct Case {
        const char* name;
        std::int32_t container_id;
        std::uint16_t slot;
        bool chest_open;  // a chest with id 3
        // Expected: which menu's slot holds the apple (none: unchanged), the
        // carried stack, the state id and whether Inventory was marked.
        enum class Where { None, Player, Chest, Carried } where;
        std::uint32_t state_id;
        bool marked;
    };
    using W = Case::Where;
    // Id -2 reaches the player menu directly and -1 the carried stack, both leaving the state id
    // at 1. Other ids must equal the open container's, which is 0 when no chest is open; a slot
    // that exists then also takes state id 9. The exception is id 0 under an open chest, where
    // slot 40 is written but slot 10 is not. A slot past the end changes no data but still marks
    // the inventory, unlike a container that does not match.
    const Case cases[] = {
        {"player slot", -2, 10, true, W::Player, 1, true},
        {"off-hand", -2, 45, false, W::Player, 1, true},
        {"past the player menu", -2, 46, false, W::None, 1, true},
        {"cursor, slot unused", -1, 999, false, W::Carried, 1, true},
        {"hotbar while a chest is open", 0, 40, true, W::Player, 1, true},
        {"inventory slot while a chest is open", 0, 10, true, W::None, 1, false},
        {"own inventory open", 0, 10, false, W::Player, 9, true},
        {"open chest", 3, 5, true, W::Chest, 9, true},
        {"past the open chest", 3, 200, true, W::None, 1, true},
        {"another container", 4, 5, true, W::None, 1, false},
    };
    for (const Case& c : cases) {
        Store s;
        Entity client = s.joined_client();
        {
            Inventory& inv = s.world.get_mut<Inventory>(client)->bypass_change_detection();
            inv.carried = carried_before;
            inv.state_id = 1;
            if (c.chest_open) {
                // Id and menu are set together, since the handler needs the id to match the packet
                // and the menu to find the slot.
                inv.open_container_id = 3;
                inv.open_menu = Menu::create(registries::MenuKind::Generic9x3);
            }
        }
        s.world.increment_change_tick();
        const auto changed = s.world.component_ticks<Inventory>(client)->changed;
        ASSERT_TRUE(
            game::handle_container_set_slot(s.world, client, {c.container_id, 9, c.slot, apple}));
        const Inventory& inv = *s.world.get<Inventory>(client);
        // Null when the slot lies past the menu's end, as with 46 or 999. The checks below test
        // the pointer first, so this counts as no apple there.
        const ItemStack* player = inv.player_menu.slot(c.slot);
        const ItemStack* chest = inv.open_menu ? inv.open_menu->slot(c.slot) : nullptr;
        // Each place is checked in every case, so a stack that lands in two places fails as surely
        // as one that lands nowhere.
        EXPECT_EQ(player && *player == apple, c.where == W::Player) << c.name;
        EXPECT_EQ(chest && *chest == apple, c.where == W::Chest) << c.name;
        EXPECT_EQ(inv.carried, c.where == W::Carried ? apple : carried_before) << c.name;
        EXPECT_EQ(inv.state_id, c.state_id) << c.name;
        EXPECT_EQ(s.world.component_ticks<Inventory>(client)->changed != changed, c.marked)
            << c.name;
    }
}

TEST(PlayerStatus, ContainerSetSlotFromTheWire) {
    // Container id -1 as a VarInt, state id 0, slot 0, then an empty stack.
    Store s;
    Entity client = s.joined_client();
    // Without a stack here the carried slot would be empty from the start and the final check
    // would pass even if the handler did nothing.
    s.world.get_mut<Inventory>(client)->write().carried = ItemStack(Item::Stick, 1);
    auto p =
        decode<pg::ClientboundContainerSetSlot>(Body().varint(-1).varint(0).be(0, 2).varint(0));
    ASSERT_TRUE(game::handle_container_set_slot(s.world, client, p));
    EXPECT_TRUE(s.world.get<Inventory>(client)->carried.is_empty());
}

}  // namespace
