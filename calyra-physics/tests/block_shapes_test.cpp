/*
 * Pins the outline and collision shapes looked up by block state, the offset some of them get from
 * their position, and the shape each clip mode picks. Expected boxes are written in sixteenths of
 * a block, joined into one shape and compared as point sets; other tests compare addresses to
 * prove that states share stored shapes. All tests read one store that builds shapes on first
 * lookup, so the last test, which counts built shapes, has to hold whether or not earlier tests
 * have filled it.
 */
#include "calyra-physics/collision/block_shapes.hpp"

#include "calyra-physics/collision/join.hpp"
#include "calyra-physics/collision/shape_tables.hpp"
#include "calyra-physics/tests/test_world.hpp"

#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <limits>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using namespace calyra_physics::collision;
using calyra_physics::testing::Props;
using calyra_physics::testing::state;

namespace {

using Box16 = std::array<double, 6>;

// The union of boxes given in sixteenths.
CollisionShape sixteenths(const std::vector<Box16>& boxes) {
    // Starting from EMPTY() makes an empty list give the empty shape, which the rows with none
    // rely on. Boxes may overlap or leave the unit cube: a 24 becomes 1.5 and a -4 becomes -0.25.
    CollisionShape shape = EMPTY();
    for (const auto& b : boxes)
        shape = join_shapes(
            std::move(shape),
            shape_from_box(b[0] / 16, b[1] / 16, b[2] / 16, b[3] / 16, b[4] / 16, b[5] / 16),
            or_cells);
    return shape;
}

// Equal point sets: nothing is in one shape and not in the other.
bool same_points(const CollisionShape& a, const CollisionShape& b) {
    // A cell survives only where exactly one shape covers it, so the result does not depend on how
    // either shape is cut into cells.
    return is_empty(join_shapes(a, b, [](bool x, bool y) { return x != y; }));
}

// Reads the table directly, so the numbering is tested apart from the shapes built from it.
std::uint16_t outline_number(BlockState s) {
    return tables::BLOCK_OUTLINE_SHAPES[s.id()];
}

const std::vector<Box16> full{{0, 0, 0, 16, 16, 16}};
const std::vector<Box16> none{};

// The rows favour states whose two shapes differ. Fences, walls and closed gates collide up to 24
// sixteenths, half a block above their outline or more. Snow collides 2 sixteenths lower than it
// looks: one layer is 2 high and has no collision, eight layers are 16 high and collide at 14.
TEST(BlockShapes, TellingStates) {
    const struct {
        std::string_view kind;
        Props props;
        // Each box lists its minimum x, y, z and then its maximum x, y, z.
        std::vector<Box16> outline, collision;
    } rows[] = {
        {"air", {}, none, none},
        {"water", {{"level", "9"}}, none, none},
        {"bubble_column", {}, none, none},
        {"stone", {}, full, full},
        {"magenta_carpet", {}, {{0, 0, 0, 16, 1, 16}}, {{0, 0, 0, 16, 1, 16}}},
        {"oak_slab",
         {{"type", "top"}, {"waterlogged", "true"}},
         {{0, 8, 0, 16, 16, 16}},
         {{0, 8, 0, 16, 16, 16}}},
        {"oak_slab", {{"type", "double"}}, full, full},
        {"snow", {{"layers", "1"}}, {{0, 0, 0, 16, 2, 16}}, none},
        {"snow", {{"layers", "8"}}, full, {{0, 0, 0, 16, 14, 16}}},
        {"oak_fence", {}, {{6, 0, 6, 10, 16, 10}}, {{6, 0, 6, 10, 24, 10}}},
        {"oak_fence",
         {{"east", "true"}, {"west", "true"}},
         {{0, 0, 6, 16, 16, 10}},
         {{0, 0, 6, 16, 24, 10}}},
        {"cobblestone_wall", {{"up", "true"}}, {{4, 0, 4, 12, 16, 12}}, {{4, 0, 4, 12, 24, 12}}},
        {"cobblestone_wall", {{"up", "false"}}, none, none},
        {"cobblestone_wall",
         {{"up", "false"}, {"north", "tall"}, {"south", "low"}},
         {{5, 0, 0, 11, 16, 11}, {5, 0, 5, 11, 14, 16}},
         {{5, 0, 0, 11, 24, 16}}},
        {"oak_fence_gate", {{"facing", "north"}}, {{0, 0, 6, 16, 16, 10}}, {{0, 0, 6, 16, 24, 10}}},
        {"oak_fence_gate", {{"facing", "north"}, {"open", "true"}}, {{0, 0, 6, 16, 16, 10}}, none},
        {"oak_fence_gate",
         {{"facing", "east"}, {"in_wall", "true"}},
         {{6, 0, 0, 10, 13, 16}},
         {{6, 0, 0, 10, 24, 16}}},
        {"soul_sand", {}, full, {{0, 0, 0, 16, 14, 16}}},
        {"honey_block", {}, full, {{1, 0, 1, 15, 15, 15}}},
        {"cactus", {{"age", "9"}}, {{1, 0, 1, 15, 16, 15}}, {{1, 0, 1, 15, 15, 15}}},
        {"dirt_path", {}, {{0, 0, 0, 16, 15, 16}}, {{0, 0, 0, 16, 15, 16}}},
        {"cobweb", {}, full, none},
        {"poppy", {}, {{5, 0, 5, 11, 10, 11}}, none},
        {"oak_sign", {{"rotation", "5"}}, {{4, 0, 4, 12, 16, 12}}, none},
        {"torch", {}, {{6, 0, 6, 10, 10, 10}}, none},
        {"bamboo", {{"leaves", "large"}}, {{3, 0, 3, 13, 16, 13}}, {{6.5, 0, 6.5, 9.5, 16, 9.5}}},
        {"pale_moss_carpet", {{"bottom", "false"}}, full, none},
        {"pale_moss_carpet",
         {{"bottom", "true"}, {"north", "low"}, {"east", "low"}, {"south", "low"}, {"west", "low"}},
         {{0, 0, 0, 16, 1, 16},
          {0, 0, 0, 16, 10, 1},
          {15, 0, 0, 16, 10, 16},
          {0, 0, 15, 16, 10, 16},
          {0, 0, 0, 1, 10, 16}},
         {{0, 0, 0, 16, 1, 16}}},
        {"oak_stairs",
         {{"facing", "west"}, {"half", "bottom"}, {"shape", "inner_left"}},
         {{0, 0, 0, 16, 8, 16}, {0, 8, 0, 8, 16, 16}, {8, 8, 8, 16, 16, 16}},
         {{0, 0, 0, 16, 8, 16}, {0, 8, 0, 8, 16, 16}, {8, 8, 8, 16, 16, 16}}},
        {"piston_head",
         {{"facing", "east"}, {"short", "false"}},
         {{12, 0, 0, 16, 16, 16}, {-4, 6, 6, 12, 10, 10}},
         {{12, 0, 0, 16, 16, 16}, {-4, 6, 6, 12, 10, 10}}},
        {"composter",
         {{"level", "7"}},
         {{0, 0, 0, 2, 16, 16},
          {14, 0, 0, 16, 16, 16},
          {2, 0, 0, 14, 16, 2},
          {2, 0, 14, 14, 16, 16},
          {0, 0, 0, 16, 15, 16}},
         {{0, 0, 0, 2, 16, 16},
          {14, 0, 0, 16, 16, 16},
          {2, 0, 0, 14, 16, 2},
          {2, 0, 14, 14, 16, 16},
          {0, 0, 0, 16, 2, 16}}},
        {"big_dripleaf", {{"facing", "north"}, {"tilt", "full"}}, {{5, 0, 9, 11, 13, 15}}, none},
    };
    for (const auto& r : rows) {
        const BlockState s = state(r.kind, r.props);
        // The hand-written union may be cut differently from the stored shape, so only the points
        // are compared.
        EXPECT_TRUE(same_points(block_outline_shape(s), sixteenths(r.outline))) << r.kind;
        EXPECT_TRUE(same_points(block_collision_shape(s), sixteenths(r.collision))) << r.kind;
    }
}

TEST(BlockShapes, ExactCoordinatesOffTheSixteenthGrid) {
    const auto grass = shape_bounds(block_outline_shape(state("short_grass")));
    // 0.20000000298023224 is 0.2f widened to double, and the top is that plus 13 / 16. Exact
    // equality catches a value rounded to the sixteenth grid or computed from a double 0.2.
    EXPECT_EQ(grass, (Aabb{0.375, 0.20000000298023224, 0.375, 1.125, 1.0125000029802322, 1.125}));
    const auto dripleaf = shape_bounds(block_outline_shape(state("small_dripleaf")));
    EXPECT_EQ(dripleaf.min_y, 0.10000000149011612);
    EXPECT_EQ(dripleaf.max_y, 0.9125000014901161);
    // Shapes are not confined to their block: the lectern's outline rises 2 sixteenths above it
    // and the crop's starts 1 sixteenth below.
    const auto lectern = shape_bounds(block_outline_shape(state("lectern", {{"facing", "north"}})));
    EXPECT_EQ(lectern.max_y, 18.0 / 16);
    EXPECT_EQ(shape_bounds(block_outline_shape(state("pitcher_crop", {{"half", "lower"}}))).min_y,
              -1.0 / 16);
}

TEST(BlockShapes, CountsOverAllStates) {
    // Keyed by address, so the sizes count stored objects, and a second copy of an equal shape
    // would raise them.
    std::set<const CollisionShape*> outlines, collisions;
    std::size_t empty_outline = 0, same = 0, offsets = 0;
    for (std::uint32_t id = 0; id < blocks::BLOCK_STATE_COUNT; ++id) {
        const BlockState s = *BlockState::from_id(id);
        const CollisionShape* o = &block_outline_shape(s);
        const CollisionShape* c = &block_collision_shape(s);
        outlines.insert(o);
        collisions.insert(c);
        empty_outline += is_empty(*o);
        same += o == c;
        offsets += block_offset_kind(s) != OffsetKind::None;
        // No state may collide without having an outline.
        if (is_empty(*o)) {
            EXPECT_TRUE(is_empty(*c)) << id;
        }
        // The class agrees with the shape, so callers may skip the shape.
        switch (block_collision_class(s)) {
            case CollisionClass::Empty:
                EXPECT_TRUE(is_empty(*c)) << id;
                break;
            case CollisionClass::Full:
                EXPECT_EQ(*c, BLOCK()) << id;
                break;
            case CollisionClass::Partial:
                EXPECT_FALSE(is_empty(*c)) << id;
                EXPECT_NE(*c, BLOCK()) << id;
                break;
            default:
                ADD_FAILURE() << id;
        }
    }
    // 859 outlines and 324 collision shapes make 1183, yet only 913 objects are distinct, so 270
    // of them serve in both roles.
    EXPECT_EQ(outlines.size(), 859u);
    EXPECT_EQ(collisions.size(), 324u);
    std::set<const CollisionShape*> all = outlines;
    all.insert(collisions.begin(), collisions.end());
    EXPECT_EQ(all.size(), 913u);
    EXPECT_EQ(empty_outline, 148u);
    EXPECT_EQ(same, 15882u);
    EXPECT_EQ(offsets, 151u);
    // The store's shape 1 is the cube, a stored copy of BLOCK.
    EXPECT_EQ(stored_shape(1), BLOCK());
    // An address comparison with BLOCK() therefore does not recognise a full cube; compare by
    // value or use the collision class. The empty outline of air, by contrast, is EMPTY() itself.
    EXPECT_NE(&stored_shape(1), &BLOCK());
    EXPECT_EQ(&block_outline_shape(state("air")), &EMPTY());
}

TEST(BlockShapes, StatesOfOnePointSetShareOneShape) {
    // Compares addresses on purpose: two equal copies would fail here.
    const auto same_object = [](BlockState a, BlockState b) {
        return &block_outline_shape(a) == &block_outline_shape(b) &&
               &block_collision_shape(a) == &block_collision_shape(b);
    };
    EXPECT_TRUE(same_object(state("oak_door", {{"facing", "north"}, {"open", "false"}}),
                            state("ladder", {{"facing", "north"}})));
    EXPECT_TRUE(
        same_object(state("iron_door", {{"facing", "east"}, {"open", "true"}, {"hinge", "left"}}),
                    state("oak_trapdoor", {{"facing", "south"}, {"open", "true"}})));
    // Only outlines are compared from here to the fence: each is the box from 0, 0, 6 to 16, 16,
    // 10 in sixteenths.
    EXPECT_EQ(&block_outline_shape(state("oak_fence_gate", {{"facing", "north"}})),
              &block_outline_shape(state("nether_portal", {{"axis", "x"}})));
    EXPECT_EQ(&block_outline_shape(state("nether_portal", {{"axis", "x"}})),
              &block_outline_shape(state("spruce_fence", {{"east", "true"}, {"west", "true"}})));
    const Props step{{"facing", "north"}, {"half", "bottom"}, {"shape", "inner_right"}};
    EXPECT_TRUE(same_object(state("oak_stairs", step), state("deepslate_tile_stairs", step)));
    // A corner stair can be described from either of its two sides, so different properties lead
    // to the same points.
    EXPECT_TRUE(same_object(
        state("oak_stairs", step),
        state("oak_stairs", {{"facing", "east"}, {"half", "bottom"}, {"shape", "inner_left"}})));
    EXPECT_TRUE(same_object(state("white_bed", {{"facing", "north"}, {"part", "head"}}),
                            state("red_bed", {{"facing", "south"}, {"part", "foot"}})));
    // Both collide as the box from 1, 0, 1 to 15, 15, 15, while their outlines differ, so only the
    // collision shapes are shared.
    EXPECT_EQ(&block_collision_shape(state("honey_block")),
              &block_collision_shape(state("cactus")));
}

// Pins the numbers themselves, so a change in the order or sharing of shapes fails here even if
// every state still looks right. A carpet without bottom or sides has number 1, the cube, which
// matches its full outline in TellingStates.
TEST(BlockShapes, NumberedByFirstUse) {
    const struct {
        std::string_view kind;
        Props props;
        std::uint16_t number;
    } rows[] = {
        {"candle", {{"candles", "3"}}, 713},
        {"amethyst_cluster", {{"facing", "north"}}, 716},
        {"small_dripleaf", {}, 779},
        {"frogspawn", {}, 781},
        {"pale_moss_carpet", {{"bottom", "true"}, {"west", "low"}}, 782},
        {"pale_moss_carpet", {{"bottom", "true"}, {"south", "low"}}, 783},
        {"pale_moss_carpet", {{"bottom", "true"}, {"south", "low"}, {"west", "tall"}}, 785},
        {"pale_moss_carpet", {{"bottom", "false"}, {"west", "low"}}, 847},
        {"pale_moss_carpet", {{"bottom", "false"}}, 1},
        {"pale_hanging_moss", {{"tip", "true"}}, 912},
    };
    for (const auto& r : rows)
        EXPECT_EQ(outline_number(state(r.kind, r.props)), r.number) << r.kind;
    // Sides all tall or none make shapes met before the carpet's own run.
    EXPECT_LT(outline_number(state("pale_moss_carpet", {{"bottom", "true"}, {"west", "tall"}})),
              782);
    EXPECT_EQ(tables::BLOCK_COLLISION_SHAPES[0], 0);
}

TEST(BlockShapeWithOffset, SeededByPosition) {
    const BlockState grass = state("short_grass");
    const BlockState dripstone = state("pointed_dripstone");
    // At the origin every nibble is 0: the most negative offset, clamped to
    // dripstone's narrower limit.
    EXPECT_EQ(block_offset(grass, {0, 0, 0}), (calyra_core::Vec3{-0.25, 0, -0.25}));
    EXPECT_EQ(block_offset(dripstone, {0, 0, 0}), (calyra_core::Vec3{-0.125, 0, -0.125}));
    // The values fit a nibble n per axis as (n / 15 - 0.5) * 0.5: for the first row 9 gives 0.05
    // on x and 2 gives -0.18333 on z. The odd trailing digits come from single-precision steps and
    // are part of the expected result.
    const struct {
        BlockPos pos;
        double x, z;
    } rows[] = {
        {{1, 70, -1}, 0.050000011920928955, -0.18333332985639572},
        {{123456, 0, -654321}, -0.18333332985639572, -0.0833333283662796},
        // The 32-bit product wraps; nothing overflows at the limits.
        {{std::numeric_limits<std::int32_t>::max(), 0, std::numeric_limits<std::int32_t>::min()},
         -0.25,
         -0.14999999850988388},
        {{-30000000, 0, 29999999}, -0.25, 0.15000000596046448},
    };
    for (const auto& r : rows)
        EXPECT_EQ(block_offset(grass, r.pos), (calyra_core::Vec3{r.x, 0, r.z})) << r.pos.x;

    // Moving a shape makes a new one that the result owns. At the origin the offset is -0.25, so
    // the left edge goes from 0.375 to 0.125.
    const auto moved = block_shape_with_offset(grass, {0, 0, 0}, block_outline_shape(grass));
    EXPECT_FALSE(moved.borrowed());
    EXPECT_EQ(shape_bounds(*moved).min_x, 0.375 - 0.25);
    const BlockState stone = state("stone");
    // With no offset, or nothing to move, the argument itself is lent, so it must outlive the
    // result.
    EXPECT_TRUE(block_shape_with_offset(stone, {5, 5, 5}, block_outline_shape(stone)).borrowed());
    EXPECT_TRUE(block_shape_with_offset(grass, {5, 5, 5}, EMPTY()).borrowed());
    EXPECT_EQ(block_offset(stone, {5, 5, 5}), (calyra_core::Vec3{}));
}

TEST(ClipBlockShape, ByMode) {
    const BlockState ladder = state("ladder", {{"facing", "east"}});
    const BlockState stone = state("stone");
    const BlockState grass = state("short_grass");
    const BlockState air = state("air");
    const BlockPos pos{3, 64, -7};

    const auto listed = clip_block_shape(ClipShapeMode::ListedKindsOnly, ladder, pos);
    EXPECT_TRUE(listed.borrowed());
    EXPECT_EQ(&*listed, &block_collision_shape(ladder));
    // Stone is not among the listed kinds, so this mode lets the ray pass through it.
    EXPECT_EQ(&*clip_block_shape(ClipShapeMode::ListedKindsOnly, stone, pos), &EMPTY());
    EXPECT_EQ(&*clip_block_shape(ClipShapeMode::Collision, stone, pos),
              &block_collision_shape(stone));
    EXPECT_EQ(&*clip_block_shape(ClipShapeMode::AltCollision, stone, pos),
              &block_collision_shape(stone));
    // Soul sand has a full outline but collides only 14 sixteenths high, so mixing up the two
    // shapes would show; with stone it would not.
    const BlockState soul_sand = state("soul_sand");
    EXPECT_EQ(&*clip_block_shape(ClipShapeMode::Outline, soul_sand, pos),
              &block_outline_shape(soul_sand));

    const auto picked = clip_block_shape(ClipShapeMode::Outline, grass, pos);
    EXPECT_FALSE(picked.borrowed());
    EXPECT_EQ(*picked, move_shape(block_outline_shape(grass), block_offset(grass, pos)));
    // Grass has no collision: nothing to move, the empty shape is lent.
    EXPECT_TRUE(clip_block_shape(ClipShapeMode::Collision, grass, pos).borrowed());
    EXPECT_EQ(&*clip_block_shape(ClipShapeMode::Outline, air, pos), &EMPTY());
}

// Run alone in its process by CTest, so every shape is still unbuilt; when
// earlier tests built some, each must still have been built once.
TEST(BlockShapeStore, ConcurrentFirstLookupsBuildEachShapeOnce) {
    constexpr int threads = 8;
    // Sized before the threads start: each thread then fills only its own element, and the outer
    // vector never reallocates under them.
    std::vector<std::vector<const CollisionShape*>> seen(threads);
    std::latch start(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            auto& mine = seen[t];
            mine.reserve(2 * blocks::BLOCK_STATE_COUNT);
            // Holds every thread until all eight have arrived, so that the first lookups race.
            start.arrive_and_wait();
            // Half the threads walk backwards, so first lookups collide at
            // both ends.
            for (std::uint32_t i = 0; i < blocks::BLOCK_STATE_COUNT; ++i) {
                const std::uint32_t id = t % 2 ? blocks::BLOCK_STATE_COUNT - 1 - i : i;
                const BlockState s = *BlockState::from_id(id);
                // Collision goes to the even index and outline to the odd one; the comparison at
                // the end relies on this order.
                mine.push_back(&block_collision_shape(s));
                mine.push_back(&block_outline_shape(s));
            }
        });
    }
    // Joining first makes the threads' writes visible to the checks below.
    for (auto& th : pool) th.join();
    // One fewer than the count, because the empty shape is EMPTY() itself and needs no building.
    EXPECT_EQ(built_shape_count(), STORED_SHAPE_COUNT - 1u);
    // Threads walking the same way must have seen the same addresses in the same order, so even
    // ones are held against thread 0 and odd ones against thread 1.
    for (int t = 1; t < threads; ++t) {
        if (t % 2 == 0) {
            EXPECT_EQ(seen[t], seen[0]);
        } else {
            EXPECT_EQ(seen[t], seen[1]);
        }
    }
    for (std::uint32_t i = 0; i < blocks::BLOCK_STATE_COUNT; ++i) {
        // Thread 1 met state i at step COUNT - 1 - i, so its entries are read from the mirrored
        // place. Together with the checks above, this proves that all threads got the same object
        // for each state.
        const std::uint32_t back = blocks::BLOCK_STATE_COUNT - 1 - i;
        EXPECT_EQ(seen[0][2 * i], seen[1][2 * back]);
        EXPECT_EQ(seen[0][2 * i + 1], seen[1][2 * back + 1]);
    }
}

}  // namespace
