/*
 * Checks which draw records and player instances the block entities, entities and players of a
 * render world turn into: model, texture, tint, order and part matrices. The scene tests fill a
 * world through the functions that apply network messages, then draw it at the fixed instant t0
 * and inspect a copy of the records. A block entity needs its state in the fake block map as well
 * as its record in the world, because drawing looks the state up by position. Other tests call the
 * collectors of zombies, the local player and name tags directly, and one runs the resource loader
 * over packs written to a temporary directory.
 */
#include "client/render/entities/entity_drawing.hpp"
#include "client/render/entities/player_renderer.hpp"

#include "client-net/messages.hpp"
#include "client/render/entities/tests/entity_fixture.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace client::render {
namespace {

namespace look = client_net::entity_look;
namespace blook = client_net::block_entity_look;
using namespace std::chrono_literals;
using test::FakeItems;
using test::MapBlocks;

constexpr float pi = std::numbers::pi_v<float>;

client_net::ItemView stack(std::string id, std::int32_t count = 1) {
    client_net::ItemView v;
    v.item = std::move(id);
    v.count = count;
    return v;
}
// A fixed instant in place of the running clock, so animations come out the same on each run.
// Being 1000 s in, it leaves room for earlier instants such as t0 - 1s.
const Clock::time_point t0 = Clock::time_point{} + 1000s;

struct Scene {
    RenderObjects world = init_render_objects(test::entity_bake());
    MapBlocks blocks;
    FakeItems items;
    DrawScratch scratch;
    EntityDrawList list;

    // Puts the block entity at (x, 0, 0) and sets the block state there. Both are needed: the
    // record carries the look, while the state selects the model, as the first test shows by
    // varying the state alone.
    void block_entity(std::uint32_t state, std::int32_t x, client_net::BlockEntityLook l = {}) {
        client_net::BlockEntityRecord r;
        r.x = x;
        r.look = std::move(l);
        put_block_entity(world, r);
        blocks.states[{x, 0, 0}] = state;
    }
    // Returns a copy, so a caller can keep the records of one draw while the next one clears and
    // refills the list. Without items the draw gets a null item source and leaves out item models.
    std::vector<EntityDrawRecord> draw(bool with_items = true) {
        list.clear();
        ObjectDrawInputs in;
        in.now = t0;
        in.blocks = &blocks;
        in.items = with_items ? &items : nullptr;
        draw_render_world_objects(world, in, scratch, list);
        return {list.records().begin(), list.records().end()};
    }
};

TEST(BlockEntityDrawing, ModelKeysAndTexturesPerKind) {
    struct Case {
        std::uint32_t state;
        BlockEntityModelKey key;
        const char* sprite;
    };
    const Case cases[] = {
        {1, {1, 0}, "entity/chest/normal"},
        {2, {1, 0}, "entity/chest/ender"},  // the ender chest is always single
        {3, {1, 1}, "entity/chest/copper_left"},
        {4, {0, 0}, "entity/shulker/shulker_red"},
        {8, {0, 0}, "entity/shulker/shulker"},
    };
    for (const Case& c : cases) {
        Scene s;
        s.block_entity(c.state, 0);
        const auto records = s.draw();
        ASSERT_EQ(records.size(), 1u) << c.sprite;
        EXPECT_EQ(records[0].model_key, c.key) << c.sprite;
        EXPECT_EQ(records[0].texture_rect, test::rect_of(s.world, c.sprite)) << c.sprite;
        const BakedPartModel* model =
            find_block_entity_model(s.world.baked->block_entity_models, c.key.kind, c.key.variant);
        // A record has one matrix per pose of its model, in the same order. The tests below rely
        // on this to find a part's matrix by the index of its name.
        EXPECT_EQ(records[0].part_matrices.size(), model->poses.size());
    }
}

TEST(BlockEntityDrawing, ChestLidFollowsTheOpenness) {
    Scene s;
    s.block_entity(1, 0);
    set_container_open(s.world, {0, 0, 0}, 1, 1);
    const BakedPartModel* chest = find_block_entity_model(s.world.baked->block_entity_models, 1, 0);
    std::size_t lid = 0;
    while (chest->poses[lid].name != "lid") ++lid;
    // Draws afresh on each call, so the matrix shows the lid's state at that moment; a matrix
    // taken before the ticks would stay closed.
    const auto lid_matrix = [&] { return s.draw()[0].part_matrices[lid]; };
    const Mat4 closed = lid_matrix();
    // The first call gives the world a last tick to count from. The second comes 1000 ms / 50 ms =
    // 20 ticks later, which is also the most that one call catches up.
    tick_render_world(s.world, t0 - 1s);
    tick_render_world(s.world, t0);  // 20 ticks: fully open
    const Mat4 open = lid_matrix();
    // Opening turns the lid a quarter turn about x: its local z axis becomes up or down.
    EXPECT_NEAR(std::fabs(closed.at(1, 2)), 0, 1e-5);
    // Cell (1, 2) is the height component of the turned z axis. The absolute value accepts a turn
    // in either direction.
    EXPECT_NEAR(std::fabs(open.at(1, 2)), 1, 1e-5);
}

TEST(BlockEntityDrawing, BannerLayersAndWave) {
    Scene s;
    blook::Banner banner;
    for (int i = 0; i < 20; ++i) banner.layers.push_back({"minecraft:stripe", "red"});
    s.block_entity(5, 0, banner);
    const auto records = s.draw();
    // Two model records come first, then 17 cloth layers: the white base and 16 patterns. Four of
    // the 20 layers given are therefore dropped.
    ASSERT_EQ(records.size(), 1u + 1u + 17u);
    EXPECT_EQ(records[0].model_key, (BlockEntityModelKey{2, 1}));
    EXPECT_EQ(records[1].model_key, (BlockEntityModelKey{3, 1}));
    EXPECT_EQ(records[1].flag, 0);
    EXPECT_EQ(records[2].texture_rect, test::rect_of(s.world, "entity/banner/base"));
    EXPECT_EQ(records[2].tint, 0xFFF9FFFEu);  // white
    // Flag 1 sorts after flag 0 (see DrawOrderByFlagSourceAndRank), so the layers come after the
    // cloth in record 1 that they lie on.
    EXPECT_EQ(records[2].flag, 1);
    EXPECT_EQ(records[3].texture_rect, test::rect_of(s.world, "entity/banner/stripe"));
    EXPECT_EQ(records[3].tint, 0xFFB02E26u);  // red
    // At x = -1 the wave's phase is 93, not -7.
    EXPECT_FLOAT_EQ(banner_wave(0, -1, 0, 0, 0),
                    (0.01f * std::cos(2 * pi * 93.0f / 100) - 0.0125f) * pi);
    // The wave repeats every 100 ticks and 2^62 ends in the digits 04, so it must equal tick 4.
    // The remainder has to be taken in integers: a float keeps 24 significant bits and would lose
    // the phase of so large a tick.
    EXPECT_FLOAT_EQ(banner_wave(std::int64_t{1} << 62, 0, 0, 0, 0), banner_wave(4, 0, 0, 0, 0));
}

TEST(BlockEntityDrawing, PotSidesHeadsAndMissingModels) {
    Scene s;
    blook::DecoratedPot pot;
    // Only the first entry yields a pattern. The same sherd without its namespace gets the plain
    // side, just as the brick does.
    pot.sherds = {"minecraft:angler_pottery_sherd", "angler_pottery_sherd", "minecraft:brick", ""};
    s.block_entity(7, 0, pot);
    s.block_entity(6, 2);
    const auto records = s.draw();
    // The pot accounts for five of these, its four sides and one more, and the head at x = 2 for
    // the sixth. That is why one record remains once the pot's block is replaced below.
    ASSERT_EQ(records.size(), 6u);
    const EntityDrawRecord* head = nullptr;
    std::vector<const EntityDrawRecord*> sides;
    for (const auto& r : records) {
        if (r.model_key.kind == 4) head = &r;
        if (r.model_key.kind == 6) sides.push_back(&r);
    }
    ASSERT_NE(head, nullptr);
    // Heads take their texture from a layer of the skins, not from a rectangle of the entity
    // atlas. Layer 6 is also the skin the local player gets without a profile.
    EXPECT_EQ(head->texture_kind, EntityDrawRecord::SkinLayer);
    EXPECT_EQ(head->texture_layer, 6u);
    EXPECT_EQ(head->flag, 1);
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_EQ(sides[0]->texture_rect,
              test::rect_of(s.world, "entity/decorated_pot/angler_pottery_pattern"));
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(sides[i]->texture_rect,
                  test::rect_of(s.world, "entity/decorated_pot/decorated_pot_side"));
        // The variant is the side's index in the list of sherds, so it ties each side's model to
        // its own sherd.
        EXPECT_EQ(sides[i]->model_key.variant, i);
    }

    // Without models nothing is drawn; a block replaced by one without a
    // reference is not drawn either.
    Scene empty;
    empty.world = init_render_objects(test::entity_bake(false));
    empty.block_entity(1, 0);
    EXPECT_TRUE(empty.draw().empty());
    // Only the block changes here; the pot's record stays in the world. Drawing must go by the
    // state found at the position, or the pot would linger until its record is removed.
    s.blocks.states[{0, 0, 0}] = 0;
    EXPECT_EQ(s.draw().size(), 1u);
}

TEST(EntityDrawing, DrawOrderByFlagSourceAndRank) {
    // Sets the sort fields of all three sources at once. The order reads just the one that belongs
    // to the source: the model key for 0, the prepared index for 1 and the item hash for 2.
    const auto record = [](std::uint8_t flag, std::uint8_t source, BlockEntityModelKey key,
                           std::uint32_t index, std::uint64_t hash) {
        EntityDrawRecord r;
        r.flag = flag;
        r.source = source;
        r.model_key = key;
        r.prepared_model = index;
        r.item_model_hash = hash;
        return r;
    };
    struct Case {
        EntityDrawRecord a, b;
        bool a_first, b_first;
    };
    // The flag outweighs the source, and the source outweighs the rest. Variants do not simply
    // ascend: {2, 1} goes before {2, 0}, and {6, 7} ties with {0, 3}. Hashes that differ only
    // above their low 32 bits tie as well, and prepared indices compare unsigned, so 0x80000000
    // comes after 2.
    const Case cases[] = {
        {record(0, 2, {}, 0, 99), record(1, 0, {0, 0}, 0, 0), true, false},
        {record(0, 0, {9, 0}, 0, 0), record(0, 1, {}, 0, 0), true, false},
        {record(0, 1, {}, 5, 0), record(0, 2, {}, 0, 1), true, false},
        {record(0, 0, {1, 0}, 0, 0), record(0, 0, {1, 2}, 0, 0), true, false},
        {record(0, 0, {2, 1}, 0, 0), record(0, 0, {2, 0}, 0, 0), true, false},
        {record(0, 0, {6, 7}, 0, 0), record(0, 0, {0, 3}, 0, 0), false, false},
        {record(0, 0, {200, 4}, 0, 0), record(0, 0, {8, 1}, 0, 0), false, true},
        {record(0, 2, {}, 0, 0x100000005), record(0, 2, {}, 0, 0x200000005), false, false},
        {record(0, 1, {}, 2, 0), record(0, 1, {}, 0x80000000u, 0), true, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each pair is asked both ways round, since a sort needs a strict order: two records may
        // tie, with false both times, but never each come before the other.
        EXPECT_EQ(draw_item_less(cases[i].a, cases[i].b), cases[i].a_first) << i;
        EXPECT_EQ(draw_item_less(cases[i].b, cases[i].a), cases[i].b_first) << i;
    }
    EXPECT_EQ(draw_rank(record(0, 0, {9, 3}, 0, 0)), 17u);
}

TEST(EntityDrawing, ArmorStandsChickensAndDisplays) {
    Scene s;
    look::ArmorStand stand;
    stand.show_arms = false;
    client_net::net_event::EntityAdded add;
    add.id = 1;
    add.look = stand;
    add_entity(s.world, add, t0);
    add.id = 2;
    add.look = look::Chicken{"entity/chicken/chicken_temperate"};
    add_entity(s.world, add, t0);
    add.id = 3;
    add.look = look::BlockDisplay{0, {}};
    add_entity(s.world, add, t0);
    add.id = 4;
    add.look = look::BlockDisplay{42, {}};
    add_entity(s.world, add, t0);
    const auto records = s.draw(false);
    ASSERT_EQ(records.size(), 3u);  // the block display of state 0 draws nothing
    for (const auto& r : records) {
        // A block display names its model by block state, so the state 42 given above comes back
        // as the prepared model's index, textured from the block atlas.
        if (r.source == EntityDrawRecord::PreparedModel) {
            EXPECT_EQ(r.prepared_model, 42u);
            EXPECT_EQ(r.texture_kind, EntityDrawRecord::BlockAtlas);
            continue;
        }
        const BakedPartModel* model =
            find_block_entity_model(s.world.baked->block_entity_models, r.model_key.kind, 0);
        // Finds a part's matrix through the pose names, since the record holds only matrices. An
        // unknown name gives the identity, whose diagonal of ones would fail the hidden arm's
        // checks for 0.
        const auto part = [&](std::string_view name) {
            for (std::size_t i = 0; i < model->poses.size(); ++i)
                if (model->poses[i].name == name) return r.part_matrices[i];
            return Mat4{};
        };
        // Kind 7 is the armour stand's model; the other branch expects kind 8, the chicken's.
        if (r.model_key.kind == 7) {
            // Arms hidden: their matrices collapse to a point.
            const Mat4 arm = part("right_arm");
            EXPECT_FLOAT_EQ(arm.at(0, 0), 0);
            EXPECT_FLOAT_EQ(arm.at(1, 1), 0);
            EXPECT_EQ(r.texture_rect, test::rect_of(s.world, "entity/armorstand/armorstand"));
        } else {
            // A chicken standing still keeps its legs straight: the leg's
            // matrix is the body's root turn without an x rotation.
            EXPECT_EQ(r.model_key, (BlockEntityModelKey{8, 0}));
            const Mat4 leg = part("right_leg");
            EXPECT_NEAR(leg.at(1, 2), 0, 1e-6);
            EXPECT_EQ(r.texture_rect, test::rect_of(s.world, "entity/chicken/chicken_temperate"));
        }
    }
}

TEST(EntityDrawing, BillboardsFaceTheCamera) {
    Scene s;
    client_net::net_event::EntityAdded add;
    add.id = 1;
    add.yaw = 30;
    look::ItemDisplay display;
    // Billboard 3 follows both the yaw and the pitch of the camera. The entity's own yaw of 30 is
    // set to show that it leaves no trace in the expected axis.
    display.display.billboard = 3;
    add.look = display;
    add_entity(s.world, add, t0);
    const RenderEntity& e = s.world.entities.at(1);
    const auto& record = std::get<look::ItemDisplay>(e.look).display;
    for (const float yaw : {0.0f, 90.0f, -135.0f}) {
        const Mat4 m = display_transform(s.world, e, {0, 0, 0}, record, 0, yaw, 20);
        // The display's +z turns to face back along the camera's view.
        const Float3 z = m.transform_vector({0, 0, 1});
        const float rad = yaw * pi / 180;
        // At yaw 90 the camera looks along -x, so the display's front must point to +x: sin 90 *
        // cos 20 = 0.94. The pitch of 20 takes the rest into the height.
        EXPECT_NEAR(z.x, std::sin(rad) * std::cos(20 * pi / 180), 1e-5) << yaw;
        EXPECT_NEAR(z.z, -std::cos(rad) * std::cos(20 * pi / 180), 1e-5) << yaw;
    }
    display.display.billboard = 0;
    set_entity_data(s.world, 1, display);
    // Fetched again because set_entity_data replaces the look that `record` was taken from. With
    // billboard 0 two quite different camera angles must give the same matrix.
    const auto& fixed = std::get<look::ItemDisplay>(s.world.entities.at(1).look).display;
    EXPECT_EQ(display_transform(s.world, s.world.entities.at(1), {}, fixed, 0, 0, 0),
              display_transform(s.world, s.world.entities.at(1), {}, fixed, 0, 77, -40));
}

TEST(EntityItems, ArmorStandHandsDroppedStacksAndShulkerDisplays) {
    Scene s;
    client_net::net_event::EntityAdded add;
    add.id = 1;
    add.look = look::ArmorStand{};
    add_entity(s.world, add, t0);
    client_net::net_event::Equipment eq;
    eq.entity = 1;
    eq.slots.push_back({1, stack("minecraft:torch")});
    set_equipment(s.world, eq);
    auto records = s.draw();
    ASSERT_EQ(records.size(), 2u);  // the stand and one item
    // The item source is asked once, with 1 for the off hand's item. The local player's test below
    // expects 2 for an item in the right hand.
    EXPECT_EQ(s.items.asked, std::vector<std::uint8_t>{1});
    EXPECT_EQ(records[1].source, EntityDrawRecord::ItemModel);
    EXPECT_EQ(records[1].item_model_hash, item_model_name_hash("minecraft:torch"));
    EXPECT_EQ(records[1].tint, 0xFFFFFFFFu);
    // The stack's tint colours the item's record, opaque.
    s.items.tint = 0x4080C0;
    EXPECT_EQ(s.draw()[1].tint, 0xFF4080C0u);
    EXPECT_EQ(s.draw(false).size(), 1u);  // without item models only the stand

    // Builds a new scene for each count, so the records returned are the copies of this one stack.
    const auto copies = [&](std::int32_t count, float depth) {
        Scene d;
        d.items.depth = depth;
        client_net::net_event::EntityAdded drop;
        drop.id = 5;
        drop.look = look::DroppedItem{stack("minecraft:stone", count)};
        add_entity(d.world, drop, t0);
        return d.draw();
    };
    // The counts sit on the edges of the steps: 16 items still make two copies and 17 make three,
    // 48 still make four and 49 make five.
    for (const auto& [count, n] : {std::pair{1, 1u}, {16, 2u}, {17, 3u}, {48, 4u}, {49, 5u}})
        EXPECT_EQ(copies(count, 0).size(), n) << count;
    // A flat item spreads its copies along z in steps of 1.5 times its depth.
    const auto flat = copies(2, 0.05f);
    const Mat4& a = flat[0].part_matrices[0];
    const Mat4& b = flat[1].part_matrices[0];
    float along_z = 0;  // the step measured along the stack's own z axis
    // The offset between the two copies is projected on column 2 of the first matrix, the stack's
    // z axis, because a dropped stack may be turned in the world. The expected step is 1.5 * 0.05
    // = 0.075.
    for (int row = 0; row < 3; ++row) along_z += (b.at(row, 3) - a.at(row, 3)) * a.at(row, 2);
    EXPECT_NEAR(along_z, 0.075f, 1e-5);

    Scene shulker;
    // The item source now offers no model, which leaves the shulker box to the prepared models of
    // the bake. Teal is not a dye colour of the game, so the second box finds none and nothing is
    // drawn.
    shulker.items.empty = true;
    client_net::net_event::EntityAdded display;
    display.id = 9;
    look::ItemDisplay item;
    item.item = stack("minecraft:red_shulker_box");
    display.look = item;
    add_entity(shulker.world, display, t0);
    records = shulker.draw();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].source, EntityDrawRecord::PreparedModel);
    EXPECT_EQ(records[0].prepared_model, 9u);
    item.item = stack("minecraft:teal_shulker_box");
    set_entity_data(shulker.world, 9, item);
    EXPECT_TRUE(shulker.draw().empty());
}

TEST(EntityItems, ItemFrames) {
    Scene s;
    client_net::net_event::EntityAdded add;
    add.id = 1;
    look::ItemFrame frame;
    frame.glow = true;
    frame.item = stack("minecraft:filled_map");
    add.look = frame;
    add_entity(s.world, add, t0);
    auto records = s.draw();
    ASSERT_EQ(records.size(), 1u);  // a map shows only the map frame
    EXPECT_EQ(records[0].item_model->name, "minecraft:block/glow_item_frame_map");
    frame.invisible = true;
    frame.item = stack("minecraft:stick");
    set_entity_data(s.world, 1, frame);
    records = s.draw();
    ASSERT_EQ(records.size(), 1u);
    // Only the last request counts here, as the item source may have been asked during the earlier
    // draw too.
    EXPECT_EQ(s.items.asked.back(), 8);
    // Facing down, an invisible frame's item sits 0.5 out along the frame's
    // normal; its centred corner lands 0.25 above the frame's offset.
    EXPECT_NEAR(records[0].part_matrices[0].at(1, 3), -0.46875f + 0.25f, 1e-5);
    frame.invisible = false;
    set_entity_data(s.world, 1, frame);
    // With the frame visible, record 0 is the frame and record 1 the item. The item now sits
    // 0.4375 out instead of 0.5, which puts its corner at -0.28125.
    EXPECT_NEAR(s.draw()[1].part_matrices[0].at(1, 3), -0.46875f + 0.25f - 0.0625f, 1e-5);
}

TEST(EntityDrawList, ReusesItsRecords) {
    EntityDrawList list;
    list.append().part_matrices.resize(8);
    list.clear();
    // Clearing keeps the record and the storage of its matrices, and append hands it out again
    // emptied. A frame that needs no more than the one before can thus do without new allocations
    // for them.
    EntityDrawRecord& again = list.append();
    EXPECT_TRUE(again.part_matrices.empty());
    EXPECT_GE(again.part_matrices.capacity(), 8u);
    EXPECT_EQ(list.size(), 1u);
}

TEST(EntityDrawing, ZombiesStandInAsPlayersWithTheirArmsForward) {
    Scene s;
    client_net::net_event::EntityAdded add;
    add.id = 1;
    add.look = look::Generic{"minecraft:zombie"};
    add.position.x = 3;
    add_entity(s.world, add, t0);
    add.id = 2;
    add.look = look::Generic{"minecraft:skeleton"};
    add_entity(s.world, add, t0);
    EXPECT_TRUE(has_zombies(s.world));
    PlayerFrameInputs in;
    in.now = t0;
    in.origin = {1, 0, 0};
    std::vector<PlayerInstance> out;
    // The 9 is the skin layer for the zombies, which comes back as the instance's first skin
    // value.
    collect_zombies(s.world, in, 9, out);
    ASSERT_EQ(out.size(), 1u);  // the skeleton has no model of its own
    EXPECT_EQ(out[0].skin[0], 9u);
    // Facing +Z, the hands stand in front of the shoulders near their
    // height instead of hanging down, and the body stays over the feet.
    for (std::size_t arm : {2u, 3u}) {
        // Bones 2 and 3 are the arms, with their origin at the shoulder. The hand is taken 10/16 =
        // 0.625 blocks along the arm; hanging down, nearly all of that would be a difference in
        // height and break the 0.35 limit.
        const Float3 shoulder = out[0].bones[arm].transform_point({0, 0, 0});
        const Float3 hand = out[0].bones[arm].transform_point({0, 10.0f / 16, 0});
        EXPECT_GT(hand.z - shoulder.z, 0.45f) << arm;
        EXPECT_LT(std::abs(hand.y - shoulder.y), 0.35f) << arm;
    }
    // Bones are relative to the draw origin: x = 3 less the origin's 1 is 2.
    EXPECT_NEAR(out[0].bones[1].transform_point({0, 0, 0}).x, 2, 1e-5);

    remove_entity(s.world, 1);
    // The skeleton is still in the world, so the answer must come from the kind of entity and not
    // from the table being empty.
    EXPECT_FALSE(has_zombies(s.world));
}

// The zombie's texture of a pack at any whole scale, drawn by nearest
// neighbour from the jar's, gives the layer the jar's own gives, in either
// layout, fitted on the loader's worker by the players' default skins'
// rule; one the road cannot use gives the missing texture.
TEST(EntityDrawing, AZombieTextureOfAPackAtAnyScaleGivesTheLayerOfTheJarsOwn) {
    namespace rt = resources::testing;
    rt::TempDir dir;
    const std::string path = "assets/minecraft/textures/entity/zombie/zombie.png";
    const resources::RgbaImage jar_own = rt::distinct_texels(64, 64);
    rt::write_file(dir / "client.jar", rt::ZipWriter().add(path, rt::png_of(jar_own)).finish());
    // The layer the zombie is drawn with under a pack of `png`, or the jar alone.
    const auto layer_with = [&](std::optional<std::string> png) {
        // An empty list of packs leaves only the jar. Otherwise the pack is written anew for each
        // texture, and the layers are built again from the files so that no earlier image is
        // reused.
        std::vector<std::filesystem::path> packs;
        if (png) {
            rt::write_file(
                dir / "pack.zip",
                rt::ZipWriter()
                    .add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"büyük"}})")
                    .add(path, std::move(*png))
                    .finish());
            packs.push_back(dir / "pack.zip");
        }
        auto layers = resources::build_resource_layers({dir / "client.jar", std::move(packs), {}});
        EXPECT_TRUE(layers);
        // EXPECT_TRUE lets the test go on, and ASSERT_TRUE cannot be used in a function that
        // returns a value. Returning here keeps failed layers from being dereferenced below.
        if (!layers) return std::vector<std::uint8_t>{};
        // Starts from the renderer's own request, so its fitting rule is what gets tested; only
        // the path is set here.
        resources::ImageRequest request = zombie_texture_request();
        request.path = path;
        return zombie_skin_pixels(resources::load_image(*layers, request));
    };
    const auto own = layer_with(std::nullopt);
    EXPECT_TRUE(own == jar_own.pixels);
    const resources::RgbaImage legacy = rt::distinct_texels(64, 32, 5);
    // The 64 by 32 layout is measured against its own result at its plain size, as its pixels
    // alone do not fill a 64 by 64 layer.
    const auto legacy_own = layer_with(rt::png_of(legacy));
    for (const std::uint32_t k : rt::pack_scales) {
        EXPECT_TRUE(layer_with(rt::nearest_scaled_png(jar_own, k)) == own) << k << " times";
        EXPECT_TRUE(layer_with(rt::nearest_scaled_png(legacy, k)) == legacy_own)
            << "the old layout at " << k << " times";
    }

    const auto missing = zombie_skin_pixels(resources::LoadedImage{});
    // Without this difference, the checks below could not tell a rejected texture from the jar's
    // own showing through.
    EXPECT_FALSE(missing == own);
    // In turn: a PNG cut off after 200 bytes, two squares whose sides are no whole multiple of 64
    // (96 is 1.5 times), a shape that is neither square nor twice as wide as high, and a header
    // announcing 8192 by 8192 with no pixels behind it.
    const std::string unusable[] = {
        rt::nearest_scaled_png(rt::distinct_texels(64, 64), 2).substr(0, 200),
        rt::solid_png(96, 96), rt::solid_png(100, 100), rt::solid_png(64, 48),
        rt::png_header_only(8192, 8192)};
    for (const std::string& png : unusable) EXPECT_TRUE(layer_with(png) == missing) << png.size();
}

TEST(EntityDrawing, TheLocalPlayerIsDrawnInThirdPersonWithItsHeldItems) {
    client_net::SkinRecord profile;
    profile.skin_url = "http://skins.test/own";
    const resources::SkinLayerMap skins{{"http://skins.test/own", 20}};
    const client_net::ItemView sword = stack("minecraft:diamond_sword");
    struct Case {
        const char* name;
        bool first_person, followed, hidden, with_profile;
        std::size_t wide, slim;
    };
    // The last two columns count instances in the wide and slim lists. The default skin goes to
    // the slim list and this profile's skin to the wide one, so the counts also tell which was
    // chosen.
    const Case cases[] = {
        {"third person without a profile: the default skin 6", false, false, false, false, 0, 1},
        {"third person with a profile: its skin", false, false, false, true, 1, 0},
        {"hidden: only the held item", false, false, true, false, 0, 0},
        {"first person", true, false, false, false, 0, 0},
        {"the camera follows an entity", false, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        PlayerFrameInputs in;
        in.now = t0;
        in.origin = {1, 0, 0};
        in.first_person = c.first_person;
        if (c.followed) in.followed = 7;
        in.skins = &skins;
        in.items = &s.items;
        LocalPlayerDraw& local = in.local.emplace();
        local.feet = {3, 0, 0};
        local.hidden = c.hidden;
        if (c.with_profile) local.profile = &profile;
        local.main_hand = &sword;
        std::vector<PlayerInstance> wide, slim;
        collect_local_player(in, wide, slim, s.scratch, s.list);
        EXPECT_EQ(wide.size(), c.wide) << c.name;
        ASSERT_EQ(slim.size(), c.slim) << c.name;
        // Hiding the player is left out on purpose: it removes the body but not the held item, so
        // that case still expects one record.
        const bool drawn = !c.first_person && !c.followed;
        // The sword is carried in the right hand, shown or not.
        EXPECT_EQ(s.items.asked, drawn ? std::vector<std::uint8_t>{2} : std::vector<std::uint8_t>{})
            << c.name;
        EXPECT_EQ(s.list.size(), drawn ? 1u : 0u) << c.name;
        for (const auto* list : {&wide, &slim})
            for (const PlayerInstance& p : *list) {
                EXPECT_EQ(p.skin[0], c.with_profile ? 20u : 6u) << c.name;
                EXPECT_NEAR(p.bones[1].transform_point({0, 0, 0}).x, 2, 1e-5) << c.name;
            }
    }
}

TEST(EntityDrawing, NameTagsByDistanceViewAndWhoIsFollowed) {
    RenderObjects world = init_render_objects(test::entity_bake());
    const auto player = [&](std::int32_t id, double z, bool crouching) {
        client_net::net_event::ActorAdded a;
        a.id = id;
        a.position.z = z;
        a.crouching = crouching;
        add_player(world, a);
    };
    player(1, 40, true);    // crouching 40 blocks away: too far
    player(2, 40, false);   // standing at 40: shown
    player(3, -10, false);  // behind the camera
    player(4, 10, true);
    player(5, 5, false);  // the one the camera follows
    world.name_tag_exceptions.insert(4);
    PlayerFrameInputs in;
    in.now = t0;
    in.first_person = false;
    in.followed = 5;
    std::vector<NameTagRequest> tags;
    // The camera stands at the world's origin at eye height and looks along +z, so a player's z is
    // its distance ahead and the negative one lies behind.
    place_name_tags(world, in, {{0, 1.6, 0}, 0, 0, 70, 16.0f / 9}, tags);
    // The players are kept in an unordered map, so the tags come in no fixed order; sorting by id
    // makes the indices below meaningful.
    std::sort(tags.begin(), tags.end(),
              [](const auto& a, const auto& b) { return a.player->id < b.player->id; });
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].player->id, 2);
    EXPECT_FLOAT_EQ(tags[0].anchor.y, 2.3f);
    // Player 2 is the one whose tag shows through walls. Neither player 4, crouching and listed in
    // name_tag_exceptions, nor player 5, whom the camera follows, gets that.
    EXPECT_TRUE(tags[0].see_through);
    EXPECT_EQ(tags[1].player->id, 4);
    EXPECT_FLOAT_EQ(tags[1].anchor.y, 1.875f);
    EXPECT_FALSE(tags[1].see_through);
    EXPECT_EQ(tags[2].player->id, 5);
    EXPECT_FALSE(tags[2].see_through);
    // In first person the followed player's own tag goes.
    in.first_person = true;
    tags.clear();
    place_name_tags(world, in, {{0, 1.6, 0}, 0, 0, 70, 16.0f / 9}, tags);
    // Players 2 and 4 remain.
    EXPECT_EQ(tags.size(), 2u);
}

// A dropped stack draws more copies of its list as it grows, up to five,
// but together no more than one stack's budget, and always one.
TEST(DroppedItems, CopiesStayWithinTheStackBudget) {
    // Each row gives the item count, the quads and area of one copy, and the copies expected. The
    // count sets the wish and the budget caps it: 64 items ask for five, but at a quarter of the
    // area each only four fit. Just over half the quads leaves room for one, and a list beyond
    // both limits is still drawn once.
    const struct {
        std::int32_t count;
        StackCost list;
        int copies;
    } rows[] = {
        {64, {6, 1536}, 5},  // a full cube: the game's rule
        {1, {6, 1536}, 1},
        {20, {6, max_stack_area / 3}, 3},  // exactly the budget
        {64, {6, max_stack_area / 4}, 4},
        {64, {6, max_stack_area / 2}, 2},
        {64, {max_stack_quads / 2 + 1, 0}, 1},
        {64, {max_stack_quads + 1, max_stack_area + 1}, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(dropped_item_copies(row.count, row.list), row.copies)
            << row.count << " items, " << row.list.quads << " quads, " << row.list.area;
}

}  // namespace
}  // namespace client::render
