#include "client/render/entities/tracers.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace client::render {
namespace {

TracerStyle style(float speed, float drag) {
    TracerStyle s;
    s.base_colour = {1, 1, 1, 1};
    s.sections = 1;
    s.colours = {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
    s.lengths = {0.5f, 0.3f, 0.2f};
    s.widths = {0.2f, 0.2f, 0.2f};
    s.opacities = {1, 1, 1};
    s.min_width = 1;
    s.speed = speed;
    s.drag = drag;
    s.lifetime = 40;
    s.shades = {1, 0.8f, 0.6f};
    return s;
}

std::uint32_t shot(float length, std::uint32_t stamp) {
    return static_cast<std::uint32_t>(length * 64) | (stamp << 14);
}

// The tracer's own placement along +z from a start at the origin.
Mat4 along_z(float length) {
    Mat4 m;
    m.m[10] = length;
    m.m[12] = -0.5f;
    m.m[13] = -0.5f;
    return m;
}

TEST(Tracers, SpansOfTheThreeSections) {
    struct Case {
        float drag, age, head, tail;
        std::array<std::array<float, 2>, 3> sections;
    };
    const Case cases[] = {
        {0, 3.5f, 14, 3.4f, {{{12.3f, 14}, {11.28f, 12.3f}, {10.6f, 11.28f}}}},
        {0.5f, 3.5f, 7.25f, 0.425f, {{{7.0375f, 7.25f}, {6.91f, 7.0375f}, {6.825f, 6.91f}}}},
    };
    for (const Case& c : cases) {
        const auto spans = tracer_spans(style(80, c.drag), shot(40, 0), c.age);
        ASSERT_TRUE(spans);
        EXPECT_NEAR(spans->head, c.head, 1e-4);
        EXPECT_NEAR(spans->tail, c.tail, 1e-4);
        for (std::size_t s = 0; s < 3; ++s) {
            EXPECT_NEAR(spans->sections[s][0], c.sections[s][0], 1e-4) << s;
            EXPECT_NEAR(spans->sections[s][1], c.sections[s][1], 1e-4) << s;
        }
    }
    // Drag 1 stops the head after the first tick.
    EXPECT_NEAR(tracer_spans(style(80, 1), shot(40, 0), 7)->head, 4, 1e-5);
    // A head past the line's end is cut there.
    EXPECT_FLOAT_EQ(tracer_spans(style(80, 0), shot(10, 0), 6)->sections[0][1], 10);
}

TEST(Tracers, TimeWindow) {
    const TracerStyle s = style(80, 0);
    EXPECT_FALSE(tracer_spans(s, shot(40, 11), 10));              // a tick in the future: age 999
    EXPECT_FALSE(tracer_spans(s, shot(40, 0), 950));              // stale
    EXPECT_FALSE(tracer_spans(s, shot(40, 0), 40));               // the lifetime is over
    EXPECT_FALSE(tracer_spans(s, shot(0, 0), 3));                 // no length
    EXPECT_FALSE(tracer_spans(style(20, 0), shot(40, 0), 1.5f));  // 1.5 blocks out, too early
    EXPECT_TRUE(tracer_spans(style(20, 0), shot(40, 0), 5));
    EXPECT_TRUE(tracer_spans(s, shot(40, 998), 2));  // across the wrap of the tick counter
}

TEST(Tracers, BoxesWindOutwardsAndCutAtPieces) {
    TracerStyle s = style(80, 0);
    std::vector<TracerVertex> out;
    build_tracer_geometry(s, shot(40, 0), along_z(40), 3.5f, {0, 0, -100}, out);
    // Three sections in one piece: four sides and both ends each.
    ASSERT_EQ(out.size(), 3u * 6 * 6);
    for (std::size_t box = 0; box < 3; ++box) {
        Float3 centre{0, 0, 0};
        for (std::size_t i = 0; i < 36; ++i) {
            centre.x += out[box * 36 + i].position.x / 36;
            centre.y += out[box * 36 + i].position.y / 36;
            centre.z += out[box * 36 + i].position.z / 36;
        }
        for (std::size_t t = 0; t < 12; ++t) {
            const Float3 a = out[box * 36 + t * 3].position, b = out[box * 36 + t * 3 + 1].position,
                         c = out[box * 36 + t * 3 + 2].position;
            const Float3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
            const Float3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            const float outwards =
                n.x * (a.x - centre.x) + n.y * (a.y - centre.y) + n.z * (a.z - centre.z);
            EXPECT_GT(outwards, 0) << box << " " << t;
        }
    }
    // Along +z the first face is the top (+y), the third at -x.
    EXPECT_GT(out[0].position.y, 0);
    EXPECT_FLOAT_EQ(out[0].colour[0], 1);
    EXPECT_LT(out[12].position.x, 0);
    EXPECT_FLOAT_EQ(out[12].colour[0], 0.8f);

    // Four pieces on a 40-block line: a section spanning [28.2, 30.75] is two boxes.
    s.sections = 4;
    const auto spans = tracer_spans(s, shot(40, 0), 3.5f);
    ASSERT_TRUE(spans);
    out.clear();
    build_tracer_geometry(s, shot(40, 0), along_z(40), 3.5f, {0, 0, -100}, out);
    EXPECT_EQ(out.size(), 3u * 6 * 6);  // no section crosses 10, 20 or 30 at this age
    out.clear();
    build_tracer_geometry(s, shot(40, 0), along_z(40), 7.7f, {0, 0, -100}, out);
    // At age 7.7 the head is at 30.8 and section 0 spans [29.1, 30.8]: cut at
    // 30 into a box with only its -D end and one with only its +D end.
    EXPECT_EQ(out.size(), (5u + 5u + 6u + 6u) * 6);
}

TEST(Tracers, ShotStraightUpAndFaintSections) {
    TracerStyle s = style(80, 0);
    Mat4 up;
    up.m[8] = 0;
    up.m[9] = 40;
    up.m[10] = 0;
    std::vector<TracerVertex> out;
    build_tracer_geometry(s, shot(40, 0), up, 3.5f, {0, 0, 0}, out);
    EXPECT_EQ(out.size(), 3u * 36);
    for (const auto& v : out) EXPECT_FALSE(std::isnan(v.position.x));
    s.opacities = {0.05f, 1, 1};
    out.clear();
    build_tracer_geometry(s, shot(40, 0), up, 3.5f, {0, 0, 0}, out);
    EXPECT_EQ(out.size(), 2u * 36);
}

std::vector<std::uint8_t> style_image(std::uint32_t width, std::uint32_t height,
                                      std::uint8_t sections) {
    std::vector<std::uint8_t> px(std::size_t{width} * height * 4, 0);
    const auto set = [&](std::size_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        px[4 * i] = r;
        px[4 * i + 1] = g;
        px[4 * i + 2] = b;
        px[4 * i + 3] = 255;
    };
    set(0, 'D', 'R', 'V');
    set(1, 'T', 'R', 2);
    set(2, 0x00, 0x10, 0x01);  // X = 1, Y = 1
    set(3, sections, 0, 0);    // base colour at row 1
    set(4, 255, 0, 0);
    set(7, 128, 77, 51);
    set(11, 0x14, 0x00, 0x00);  // speed 320 / 4 = 80
    set(12, 20, 0, 0);
    if (height > 1) set(width + 1, 255, 255, 255);
    return px;
}

TEST(Tracers, StyleFromTexturePixels) {
    const auto px = style_image(16, 2, 3);
    const auto s = read_tracer_style(16, 2, px);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sections, 3u);
    EXPECT_FLOAT_EQ(s->colours[0][0], 1);
    EXPECT_NEAR(s->lengths[0], 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(s->speed, 80);
    EXPECT_FLOAT_EQ(s->lifetime, 20);
    EXPECT_FLOAT_EQ(s->base_colour[3], 1);

    EXPECT_FALSE(read_tracer_style(13, 2, style_image(13, 2, 3)));  // narrower than 14
    EXPECT_FALSE(read_tracer_style(16, 2, style_image(16, 2, 0)));  // no pieces
    EXPECT_FALSE(read_tracer_style(16, 1, style_image(16, 1, 3)));  // no base colour row
    auto bad = px;
    bad[4 + 2] = 3;  // version 3
    EXPECT_FALSE(read_tracer_style(16, 2, bad));
    EXPECT_FALSE(read_tracer_style(16, 2, std::span(px).first(40)));  // too short
    // A pack asking for 255 pieces gets the cap.
    EXPECT_EQ(read_tracer_style(16, 2, style_image(16, 2, 255))->sections, max_tracer_sections);
}

}  // namespace
}  // namespace client::render
