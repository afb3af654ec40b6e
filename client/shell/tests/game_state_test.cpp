#include "client/shell/game_state.hpp"
#include "client/render/viewmodel/renderer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace client::shell {
namespace {

using namespace std::chrono_literals;

TEST(GameState, NetMessagesKeepTheMirrorInRangeAndRefuseBadValues) {
    namespace ev = client_net::net_event;
    const Clock::time_point now = Clock::time_point{} + 1000s;
    GameState g(GameOptions{}, now);
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* err = open_memstream(&buffer, &size);
    const client_net::ItemView stone{"minecraft:stone"};

    apply_net_message(g, ev::InventoryContent{{50, stone}}, now, err);
    EXPECT_TRUE(g.inventory.slots[45].has_value());
    apply_net_message(g, ev::InventoryContent{{10, stone}}, now, err);
    EXPECT_TRUE(g.inventory.slots[9].has_value());
    EXPECT_FALSE(g.inventory.slots[10].has_value());
    EXPECT_FALSE(g.inventory.slots[45].has_value());
    const auto changes = g.inventory.changes;
    apply_net_message(g, ev::InventorySlot{stone, 45}, now, err);  // the off hand
    apply_net_message(g, ev::InventorySlot{stone, 46}, now, err);  // no such slot
    EXPECT_TRUE(g.inventory.slots[45].has_value());
    EXPECT_EQ(g.inventory.changes, changes + 1);

    // A selection equal to the current one keeps the remembered slot.
    apply_net_message(g, ev::SelectedSlot{3}, now, err);
    apply_net_message(g, ev::SelectedSlot{3}, now, err);
    apply_net_message(g, ev::SelectedSlot{9}, now, err);
    EXPECT_EQ(g.inventory.selected, 3);
    EXPECT_EQ(g.previous_slot, std::optional<std::uint8_t>(0));

    // A position that is not a number never reaches the camera; a look is
    // kept within the pitch range.
    ev::PlayerState bad;
    bad.position.x = std::numeric_limits<double>::quiet_NaN();
    apply_net_message(g, bad, now, err);
    EXPECT_EQ(interpolated_tick_position(g, now), std::nullopt);
    g.yaw = 350;
    apply_net_message(g, ev::LookSet{1, 20, 0, -400, 5}, now, err);
    EXPECT_FLOAT_EQ(g.yaw, 370);
    EXPECT_FLOAT_EQ(g.pitch, -90);
    apply_net_message(g, ev::LookSet{0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 6}, now,
                      err);
    EXPECT_FLOAT_EQ(g.pitch, 0);

    // A skin the skin thread could not decode (its header claims a picture
    // of the wrong size) is refused with a warning.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N',  'G', '\r', '\n', 0x1a, '\n', 0,    0,
                                     0,    13,  'I',  'H', 'D',  'R',  0,    0,    0x10, 0,
                                     0,    0,   0x10, 0,   8,    6,    0,    0,    0};
    apply_net_message(
        g, ev::PlayerSkin{"http://skins/a", std::make_shared<std::vector<std::uint8_t>>(png)}, now,
        err);
    std::fclose(err);
    EXPECT_EQ(std::string(buffer, size),
              "Uyarı: deri okunamadı ya da boyutu yanlış: http://skins/a\n");
    std::free(buffer);
}

TEST(ShellGui, TheMenusShowTheInventoryMirrorWithoutEmptyOrBadValues) {
    ShellGui gui;
    std::array<std::optional<client_net::ItemView>, inventory_slots> slots;
    slots[36] = client_net::ItemView{"minecraft:stone", 5};
    slots[37] = client_net::ItemView{"minecraft:dirt", 0};  // an empty stack is no item
    slots[45] = client_net::ItemView{"minecraft:shield", 1};
    slots[45]->damage = client_net::ItemDamage{3, 336};
    feed_inventory(gui, slots, client_net::ItemView{"minecraft:stone", -2},
                   std::numeric_limits<float>::quiet_NaN(), -4, 2);
    const auto& m = gui.menu;
    EXPECT_EQ(m.slots[36].item_id, "minecraft:stone");
    EXPECT_EQ(m.slots[36].count, 5u);
    EXPECT_FALSE(m.slots[37].item_id);
    EXPECT_EQ(m.slots[45].damage, (std::pair<std::int32_t, std::uint32_t>{3, 336}));
    EXPECT_FALSE(m.carried);
    EXPECT_EQ(m.status.health, 0.0f);
    EXPECT_EQ(m.status.food, 0u);
    EXPECT_EQ(m.status.selected_slot, 2u);
}

// The game state's messages reach the weapon's inputs: a health drop tilts,
// a respawn clears it and the held sword's cooldown lowers
// the raise.
TEST(GameState, FillsTheWeaponInputs) {
    namespace ev = client_net::net_event;
    const Clock::time_point now = Clock::time_point{} + std::chrono::seconds(1000);
    GameState g(GameOptions{}, now);
    ev::PlayerState tick;
    tick.game_time = 100;
    tick.position.y = 64;
    apply_net_message(g, tick, now);
    const auto inputs = [&] {
        render::ViewModelFrameInputs in;
        in.game_time = 100;
        fill_weapon_inputs(g, in, std::nullopt);
        return in;
    };

    apply_net_message(g, ev::Health{20, 20}, now);
    EXPECT_EQ(inputs().hurt_progress, 0);
    apply_net_message(g, ev::Health{14, 20}, now);
    const auto hurt = inputs();
    EXPECT_EQ(hurt.hurt_progress, 1);
    EXPECT_EQ(hurt.tilt_strength, 1);

    // A new life starts untilted, and its first report only sets the health.
    apply_net_message(g, ev::Health{20, 20}, now);
    apply_net_message(g, ev::Respawned{}, now);
    EXPECT_EQ(inputs().hurt_progress, 0);
    apply_net_message(g, ev::Health{15, 20}, now);
    EXPECT_EQ(inputs().hurt_progress, 0);

    g.hands.main_hand = client_net::ItemView{"minecraft:diamond_sword"};
    g.local.ticks_since_attack = 0;
    EXPECT_NEAR(inputs().attack_strength, 0.08f, 1e-6f);
    g.local.ticks_since_attack = -1;
    EXPECT_EQ(inputs().attack_strength, 1);

    // Without a world the weapon is lit as by day.
    const auto lit = inputs();
    EXPECT_GT(lit.light_r, 0.95f);
    EXPECT_GT(lit.light_b, 0.95f);
}

// The hand in first person: the held stack's view model, else the bare arm;
// nothing of either with the HUD hidden (F1), for a spectator or in third
// person, and no arm for an invisible player.
TEST(GameState, FirstPersonShowsTheViewModelOrTheBareArm) {
    struct Case {
        const char* name;
        bool holding, hud_hidden, spectator, invisible;
        render::CameraMode mode;
        bool view_model, arm;
    };
    using enum render::CameraMode;
    const Case cases[] = {
        {"empty hand", false, false, false, false, first_person, true, true},
        {"a stack in the hand", true, false, false, false, first_person, true, false},
        {"HUD hidden, empty hand", false, true, false, false, first_person, false, false},
        {"HUD hidden, holding", true, true, false, false, first_person, false, false},
        {"spectator", false, false, true, false, first_person, false, false},
        {"third person", false, false, false, false, behind, false, false},
        {"invisible, empty hand", false, false, false, true, first_person, true, false},
    };
    const Clock::time_point now = Clock::time_point{} + std::chrono::seconds(1000);
    for (const Case& c : cases) {
        GameState g(GameOptions{}, now);
        client_net::net_event::PlayerState tick;
        tick.invisible = c.invisible;
        apply_net_message(g, tick, now);
        if (c.holding) g.hands.main_hand = client_net::ItemView{"minecraft:glass"};
        if (c.hud_hidden) g.gui.menu.hud_visible = false;
        g.spectator = c.spectator;
        g.camera_mode = c.mode;
        render::FrameView view;
        view.first_person = c.mode == first_person;
        const FirstPersonChoice choice = first_person_choice(g, view);
        EXPECT_EQ(choice.view_model, c.view_model) << c.name;
        EXPECT_EQ(choice.arm, c.arm) << c.name;
    }
}

}  // namespace
}  // namespace client::shell
