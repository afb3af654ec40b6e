// One element rotation serves the block bake and every item road: the same
// written rotation under each reader's rules, checked through where it
// carries one corner.

#include "client/render/element_rotation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace client::render {
namespace {

using Rules = ElementRotationRules;

struct Case {
    std::string what;
    ElementRotationSpec spec;
    // Where (16, 16, 0) goes under the block and item rules; nothing where
    // those rules leave the element unturned.
    std::optional<Float3> block, item;
};

ElementRotationSpec axis(std::string_view name, std::optional<float> angle,
                         std::optional<Float3> origin, bool rescale = false) {
    ElementRotationSpec s;
    s.axis = name;
    s.angle = angle;
    s.origin = origin;
    s.rescale = rescale;
    return s;
}

void expect_near(Float3 got, Float3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(ElementRotation, EachReaderTurnsTheSameCornerByItsOwnRules) {
    ElementRotationSpec three;
    three.origin = Float3{0, 0, 0};
    three.angles = {0, 90, 0};
    three.rescale = true;
    ElementRotationSpec three_no_origin = three;
    three_no_origin.origin.reset();
    const std::vector<Case> cases{
        // Every rule set agrees on a rotation written in full.
        {"y 90 about the centre", axis("y", 90, Float3{8, 8, 8}), Float3{0, 16, 0},
         Float3{0, 16, 0}},
        // 45 degrees about the centre with rescale: the corner reaches the
        // block's edge again, the same under both rescale rules.
        {"y 45 rescaled", axis("y", 45, Float3{8, 8, 8}, true), Float3{8, 16, -8},
         Float3{8, 16, -8}},
        // Without an origin: the block centre, or no turn at all.
        {"no origin", axis("y", 90, std::nullopt), Float3{0, 16, 0}, std::nullopt},
        // An axis in capitals: Y for blocks, x for items.
        {"capital X", axis("X", 90, Float3{0, 0, 0}), Float3{0, 16, -16}, Float3{16, 0, 16}},
        // An axis without an angle turns by 0.
        {"no angle", axis("x", std::nullopt, Float3{0, 0, 0}), Float3{16, 16, 0},
         Float3{16, 16, 0}},
        // The three-angle form: blocks ignore its rescale, items apply it
        // (a quarter turn's columns already peak at 1).
        {"three angles", three, Float3{0, 16, -16}, Float3{0, 16, -16}},
        {"three angles, no origin", three_no_origin, Float3{0, 16, 0}, std::nullopt},
    };
    const Float3 corner{16, 16, 0};
    for (const Case& c : cases) {
        const auto check = [&](const Rules& rules, const std::optional<Float3>& want,
                               const char* who) {
            const auto turn = element_rotation(c.spec, rules);
            ASSERT_EQ(turn.has_value(), want.has_value()) << c.what << " " << who;
            if (turn) expect_near(turn->apply(corner), *want, c.what + " " + who);
        };
        check(block_rotation_rules, c.block, "block");
        check(item_rotation_rules, c.item, "item");
    }
}

TEST(ElementRotation, RescaleRulesPartWaysBeyondFortyFiveDegrees) {
    // 60 degrees about y: 1 / cos 60 = 2 across the axis; the column peak
    // is sin 60, so an item stretches by 1 / sin 60 and turns the stretch.
    const auto block = element_rotation(axis("y", 60, Float3{0, 0, 0}, true), block_rotation_rules);
    ASSERT_TRUE(block);
    EXPECT_NEAR(block->scale.x, 2.0f, 1e-5f);
    EXPECT_EQ(block->scale.y, 1.0f);
    const auto item = element_rotation(axis("y", 60, Float3{0, 0, 0}, true), item_rotation_rules);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->scale, (Float3{1, 1, 1}));
    EXPECT_NEAR(item->matrix.at(0, 0), 0.5f / std::sin(1.0471976f), 1e-5f);
    // 90 degrees: no stretch across the axis under either cosine floor.
    for (const Rules* rules : {&block_rotation_rules, &item_rotation_rules}) {
        const auto right = element_rotation(axis("z", 90, Float3{0, 0, 0}, true), *rules);
        ASSERT_TRUE(right);
        EXPECT_EQ(right->scale, (Float3{1, 1, 1}));
    }
    // A column with a NaN peaks at its largest number.
    ElementRotationSpec nan = axis("y", std::nanf(""), Float3{0, 0, 0}, true);
    const auto turned = element_rotation(nan, item_rotation_rules);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->matrix.at(1, 1), 1.0f);
}

}  // namespace
}  // namespace client::render
