// The block renderer on the software Vulkan driver under the validation
// layer: the sky, the three block layers with their alpha rules, the
// section origins growing, and the mending of a slab that cannot be made.

#include "client/render/blocks/tests/mesh_fixture.hpp"
#include "client/render/particles/tests/sprite_files.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/render/world/entity_pass.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace client::render {
namespace {

namespace gpu = platform::gpu;
using gpu::testing::must_ok;
using namespace std::chrono_literals;

namespace block {
enum : std::uint32_t { air, stone, kept_leaves, dropped_leaves, red_glass, blue_glass, count };
}

constexpr std::uint32_t stone_rgb = 0xFF3264C8;   // RGBA bytes (200, 100, 50, 255)
constexpr std::uint32_t leaves_rgb = 0xFF20C020;  // (32, 192, 32)
constexpr std::uint32_t glass_rgb = 0xFF0000FF;   // (255, 0, 0)
constexpr std::uint32_t blue_rgb = 0xFFFF0000;    // (0, 0, 255)

// A 16 x 16 atlas of four 8 x 8 regions: opaque white, white at alpha 128,
// white at alpha 127, and white at alpha 128 again for the glass; every mip
// level keeps the same quarters.
resources::AtlasImage quarter_atlas() {
    resources::AtlasImage image;
    image.width = 16;
    image.height = 16;
    const std::uint8_t alpha[4] = {255, 128, 127, 128};
    for (std::uint32_t n = 0; n < resources::atlas_levels; ++n) {
        const std::uint32_t side = 16 >> n;
        auto& level = image.levels[n];
        level.assign(std::size_t{side} * side * 4, 255);
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x) {
                const std::uint32_t quarter = (y * 2 >= side ? 2 : 0) + (x * 2 >= side ? 1 : 0);
                level[(std::size_t{y} * side + x) * 4 + 3] = alpha[side == 1 ? 0 : quarter];
            }
    }
    return image;
}

std::shared_ptr<const BakedBlockModels> quarter_tables() {
    BakedBlockModels t;
    t.atlas = quarter_atlas();
    t.states.assign(block::count, BlockRenderInfo{});
    const auto cube = [&](std::uint32_t state, std::uint32_t region, std::uint32_t colour,
                          std::uint8_t layer) {
        const resources::AtlasSprite sprite{(region % 2) * 8, (region / 2) * 8, 8, 8};
        BlockRenderInfo& info = t.states[state];
        info.block_index = state;
        info.first_quad = static_cast<std::uint32_t>(t.quads.size());
        for (std::uint8_t d = 0; d < 6; ++d) {
            BakedQuad q = make_quad(face_corners({0, 0, 0}, {16, 16, 16}, d),
                                    face_uvs({0, 0, 0}, {16, 16, 16}, d), sprite, colour, d, layer);
            for (Uv& uv : q.uv) uv = {uv[0] / 16, uv[1] / 16};
            t.quads.push_back(q);
        }
        info.quad_count = 6;
        info.full_faces = full_face_mask({t.quads.data() + info.first_quad, 6});
        info.has_translucent = layer == 2;
        // Glass hides its faces towards glass, so one layer of it blends.
        info.cull_same_group = layer == 2;
    };
    cube(block::stone, 0, stone_rgb, 0);
    cube(block::kept_leaves, 1, leaves_rgb, 1);
    cube(block::dropped_leaves, 2, leaves_rgb, 1);
    cube(block::red_glass, 3, glass_rgb, 2);
    cube(block::blue_glass, 3, blue_rgb, 2);
    return std::make_shared<const BakedBlockModels>(std::move(t));
}

struct WorldPass : gpu::testing::GpuFixture {
    static constexpr std::uint32_t size = 64;

    std::unique_ptr<BlockRenderer> renderer(
        gpu::TextureFormat format = gpu::TextureFormat::Rgba8Unorm) {
        const auto tables = quarter_tables();
        return must(BlockRenderer::create(device, format, size, size, tables, tables->atlas,
                                          {.threads = 2}));
    }
    template <class T>
    static T must(tl::expected<T, RenderError> r) {
        if (!r) {
            ADD_FAILURE() << r.error().display();
            std::abort();
        }
        return std::move(*r);
    }
    gpu::Texture target(gpu::TextureFormat format) {
        return must_ok(device.create_texture(
            {"hedef",
             {size, size, 1},
             1,
             format,
             gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc}));
    }
    // Uploads until the renderer holds `entries` meshes (the workers run on).
    void upload_all(BlockRenderer& r, const FrameCamera& camera, std::size_t entries) {
        const auto deadline = Clock::now() + 60s;
        while (r.meshes().entries().size() < entries && Clock::now() < deadline) {
            ASSERT_TRUE(r.upload_section_meshes(camera));
            std::this_thread::yield();
        }
        ASSERT_EQ(r.meshes().entries().size(), entries);
    }
    FrameDrawStats draw(BlockRenderer& r, const gpu::Texture& texture, const FrameView& view) {
        const gpu::TextureView v = must_ok(texture.create_view());
        gpu::CommandEncoder encoder = must_ok(device.create_command_encoder("kare"));
        const FrameDrawStats stats = r.world_pass(encoder, v, view);
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        return stats;
    }
    std::array<int, 4> pixel(const std::vector<std::uint8_t>& p, std::uint32_t x, std::uint32_t y) {
        const std::size_t at = (std::size_t{y} * size + x) * 4;
        return {p[at], p[at + 1], p[at + 2], p[at + 3]};
    }
};

void expect_near(std::array<int, 4> got, std::array<int, 4> want, int tolerance, const char* what) {
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
}

TEST_F(WorldPass, AnEmptyWorldClearsToTheSky) {
    for (const auto format : {gpu::TextureFormat::Rgba8Unorm, gpu::TextureFormat::Rgba8UnormSrgb}) {
        auto r = renderer(format);
        const gpu::Texture texture = target(format);
        FrameView view;
        const FrameDrawStats stats = draw(*r, texture, view);
        EXPECT_EQ(stats, FrameDrawStats{});
        // Stored as the same sRGB bytes either way.
        expect_near(pixel(read_pixels(texture), 10, 10), {120, 167, 255, 255}, 1, "sky");
        EXPECT_EQ(r->srgb_target(), format == gpu::TextureFormat::Rgba8UnormSrgb);
    }
}

TEST_F(WorldPass, LayersDrawWithTheirAlphaRules) {
    for (const auto format : {gpu::TextureFormat::Rgba8Unorm, gpu::TextureFormat::Rgba8UnormSrgb}) {
        auto r = renderer(format);
        SectionBlocks s(block::air);
        for (unsigned x = 0; x < 16; ++x)
            for (unsigned z = 0; z < 16; ++z) {
                s.set(z * 16 + x, block::stone);
                const std::uint32_t above = x < 8 && z < 8    ? block::kept_leaves
                                            : x >= 8 && z < 8 ? block::dropped_leaves
                                            : x < 8           ? block::red_glass
                                                              : block::air;
                s.set(256 + z * 16 + x, above);
            }
        insert_column(r->world(), testing::column(0, 0, {std::move(s)}));
        // Straight down from four blocks above the top at y 2; screen right is
        // -x and screen up is +z.
        FrameView view;
        view.camera.position = {8, 6, 8};
        view.camera.pitch = 90;
        view.camera.fov = 90;
        upload_all(*r, view.camera, 1);
        const gpu::Texture texture = target(format);
        const FrameDrawStats stats = draw(*r, texture, view);
        EXPECT_EQ(stats.sections, 1u);
        EXPECT_EQ(stats.visible_sections, 1u);
        EXPECT_EQ(stats.draw_calls, 3u);  // one per layer
        EXPECT_GT(stats.quads, 0u);

        const auto p = read_pixels(texture);
        // x < 8 is the right half; z < 8 the lower half.
        expect_near(pixel(p, 48, 48), {32, 192, 32, 255}, 1, "alpha 128 is kept");
        expect_near(pixel(p, 16, 48), {200, 100, 50, 255}, 1, "alpha 127 is discarded");
        expect_near(pixel(p, 16, 16), {200, 100, 50, 255}, 1, "stone");
        // Red at alpha 128 over stone; an sRGB target blends in linear light.
        const bool srgb = format == gpu::TextureFormat::Rgba8UnormSrgb;
        const double a = 128.0 / 255;
        const auto blend = [&](double top, double below) {
            if (!srgb) return static_cast<int>(std::lround(top * a + below * (1 - a)));
            const auto linear = [](double c) {
                c /= 255;
                return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            const double l = linear(top) * a + linear(below) * (1 - a);
            const double e = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
            return static_cast<int>(std::lround(e * 255));
        };
        expect_near(pixel(p, 48, 16), {blend(255, 200), blend(0, 100), blend(0, 50), 255}, 2,
                    "glass over stone");
    }
}

TEST_F(WorldPass, OriginsGrowByPowersOfTwoAndStay) {
    auto r = renderer();
    r->view_distance = 255;
    for (std::int32_t x = 0; x < 5; ++x)
        insert_column(
            r->world(),
            testing::column(x, 0, std::vector<SectionBlocks>(205, SectionBlocks(block::stone))));
    FrameView view;
    view.camera.position = {40, 1640, -30};
    view.camera.fov = 179;
    upload_all(*r, view.camera, 1025);
    const gpu::Texture texture = target(gpu::TextureFormat::Rgba8Unorm);
    EXPECT_EQ(draw(*r, texture, view).visible_sections, 1025u);
    EXPECT_EQ(r->origin_capacity(), 2048u);
    // Looking away from nearly all of them keeps the capacity.
    view.camera.yaw = 180;
    view.camera.fov = 70;
    EXPECT_LT(draw(*r, texture, view).visible_sections, 1025u);
    EXPECT_EQ(r->origin_capacity(), 2048u);
}

TEST_F(WorldPass, ParticlesDrawOverTheSkyAndTheirBufferGrowsOnce) {
    auto r = renderer();
    FrameView view;  // at the origin, looking along +z
    auto white = std::make_shared<resources::RgbaImage>();
    white->width = white->height = 8;
    white->pixels.assign(8 * 8 * 4, 255);
    const std::vector<ParticleSpriteEntry> sprites{{"minecraft:particle/flame", white}};
    ParticleAtlas atlas;
    std::vector<AtlasWrite> writes;
    place_particle_textures(atlas, sprites, writes);
    ParticleInstance red;
    red.sprite.index = 0;
    red.position = {0, 0, 3};
    red.size = 0.5f;
    red.colour = {1, 0, 0, 1};
    std::vector<ParticleGpuInstance> instances;
    const auto [opaque, translucent] =
        particle_gpu_instances(atlas, std::vector<ParticleInstance>{red}, instances);
    // The sprite's rows go within the frames' allowance, half of them a
    // frame; its pixels are let go once the last row is written.
    auto held = std::make_shared<const resources::RgbaImage>(*white);
    const std::weak_ptr<const resources::RgbaImage> watched = held;
    std::deque<ParticleUpload> uploads{particle_upload(writes.at(0), std::move(held))};
    gpu::UploadAllowance allowance(8 * 4 * 4, std::chrono::hours(1));
    for (const std::size_t waiting : {1u, 0u}) {
        allowance.start_frame();
        r->upload_particles(view.camera, uploads, &allowance, instances, opaque, translucent);
        EXPECT_EQ(uploads.size(), waiting);
        EXPECT_EQ(allowance.spent_bytes(), 8u * 4 * 4);
    }
    EXPECT_TRUE(watched.expired());
    const gpu::Texture texture = target(gpu::TextureFormat::Rgba8Unorm);
    const FrameDrawStats stats = draw(*r, texture, view);
    EXPECT_EQ(stats.draw_calls, 1u);
    expect_near(pixel(read_pixels(texture), size / 2, size / 2), {255, 0, 0, 255}, 2, "particle");

    // 1024 instances fit the buffer made at creation; 1025 grow it once.
    std::deque<ParticleUpload> none;
    instances.assign(1024, instances[0]);
    r->upload_particles(view.camera, none, nullptr, instances, 1024, 0);
    EXPECT_EQ(r->particle_capacity(), 57344u);
    instances.push_back(instances[0]);
    r->upload_particles(view.camera, none, nullptr, instances, 1025, 0);
    EXPECT_EQ(r->particle_capacity(), 65536u);
    instances.resize(3);
    r->upload_particles(view.camera, none, nullptr, instances, 3, 0);
    EXPECT_EQ(r->particle_capacity(), 65536u);
}

// A sprite larger than the side a particle texture keeps (a 64 x 64 flame
// of an 8-times pack) is drawn, and so is the sprite placed after it in the
// same frame.
TEST_F(WorldPass, AParticleSpriteLargerThanTheTextureSideIsDrawnAndSoIsTheNext) {
    auto r = renderer();
    auto pass = must(EntityPass::create(device, {gpu::TextureFormat::Rgba8Unorm}));
    testing::SpriteFiles res;
    res.files["assets/minecraft/textures/particle/large.png"] =
        resources::testing::solid_png(64, 64, 220, 0, 0);
    res.files["assets/minecraft/textures/particle/small.png"] =
        resources::testing::solid_png(8, 8, 0, 0, 220);
    ParticleSystem& particles = pass->particles();
    for (const auto& [texture, x] : {std::pair{"minecraft:particle/large", -0.8},
                                     std::pair{"minecraft:particle/small", 0.8}}) {
        ParticleSprite sprite;
        sprite.index = register_particle_sprite(particles, res, texture);
        Particle p = init_particle_still(particles, {x, 0, 3}, sprite);
        p.lifetime = 1000;
        p.size = 0.5f;
        p.has_physics = false;
        push_pending(particles, std::move(p));
    }
    FrameView view;  // at the origin, looking along +z
    EntityFrameInputs in;
    in.particle_resources = &res;
    for (const auto now : {Clock::time_point{} + 1000s, Clock::time_point{} + 1000s + 50ms}) {
        in.now = now;
        pass->prepare(in);
    }
    ASSERT_EQ(pass->particle_uploads().size(), 2u);
    EXPECT_EQ(pass->particle_uploads().front().rows.width, 32u);
    r->upload_particles(view.camera, pass->particle_uploads(), nullptr, pass->particle_instances(),
                        pass->opaque_particles(), pass->translucent_particles());
    EXPECT_TRUE(pass->particle_uploads().empty());
    const gpu::Texture texture = target(gpu::TextureFormat::Rgba8Unorm);
    EXPECT_EQ(draw(*r, texture, view).draw_calls, 1u);
    const std::vector<std::uint8_t> px = read_pixels(texture);
    std::size_t red = 0, blue = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        red += px[i] > 200 && px[i + 1] < 20 && px[i + 2] < 20;
        blue += px[i] < 20 && px[i + 1] < 20 && px[i + 2] > 200;
    }
    EXPECT_GT(red, 40u);
    EXPECT_GT(blue, 40u);
}

TEST_F(WorldPass, TheLockScreenShowsThePacksTextOnBlack) {
    auto r = renderer();
    FrameView view;
    view.f5_lock = true;
    view.camera.aspect = 1;
    const gpu::Texture texture = target(gpu::TextureFormat::Rgba8Unorm);
    // Before a picture is made the lock is a black curtain.
    EXPECT_EQ(draw(*r, texture, view).draw_calls, 1u);
    expect_near(pixel(read_pixels(texture), size / 2, size / 2), {0, 0, 0, 255}, 1, "curtain");

    // The default region of a 640 x 176 texture, red, at scale 0.25: a band
    // across the middle, a quarter of the height above and below the centre.
    resources::RgbaImage image{640, 176, std::vector<std::uint8_t>(640 * 176 * 4, 0)};
    for (std::size_t i = 640 * 16 * 4; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 230;
        image.pixels[i + 3] = 255;
    }
    image.pixels[29] = 0x04;  // pixel 7: scale 1024 / 4096
    image.pixels[30] = 0x00;
    r->build_lock_text(&image);
    ASSERT_TRUE(r->lock_text());
    draw(*r, texture, view);
    auto pixels = read_pixels(texture);
    expect_near(pixel(pixels, size / 2, size / 2), {230, 0, 0, 255}, 2, "text");
    expect_near(pixel(pixels, 2, size / 2), {230, 0, 0, 255}, 2, "text edge");
    expect_near(pixel(pixels, size / 2, 4), {0, 0, 0, 255}, 1, "black above");

    // Made once: a later texture changes nothing, and a frame without the
    // lock draws no curtain.
    resources::RgbaImage other = image;
    std::fill(other.pixels.begin(), other.pixels.end(), std::uint8_t{255});
    r->build_lock_text(&other);
    view.f5_lock = false;
    EXPECT_EQ(draw(*r, texture, view).draw_calls, 0u);
    view.f5_lock = true;
    draw(*r, texture, view);
    expect_near(pixel(read_pixels(texture), size / 2, size / 2), {230, 0, 0, 255}, 2, "again");
}

TEST_F(WorldPass, ASlabThatCannotBeMadeIsReportedAndNeverDrawn) {
    auto r = renderer();
    // Beyond the device's largest buffer: the error slot keeps the fault and
    // no slab is recorded.
    EXPECT_FALSE(r->create_slab(12'000'000));
    const auto reported = driver_errors->take();
    ASSERT_TRUE(reported);
    EXPECT_NE(reported->find("bölüm ağları"), std::string::npos) << *reported;

    // Resizing to nothing keeps the depth target; the same size changes nothing.
    r->resize_render_targets(0, 600);
    EXPECT_EQ(r->depth_size(), (std::pair<std::uint32_t, std::uint32_t>{size, size}));
    r->resize_render_targets(100, 50);
    EXPECT_EQ(r->depth_size(), (std::pair<std::uint32_t, std::uint32_t>{100, 50}));
}

// From above, a stone section hides the section under it, and its faces
// that face down (towards that section) are not drawn.
TEST_F(WorldPass, SkipsFacesTurnedAwayAndSectionsBehindClosedOnes) {
    auto r = renderer();
    insert_column(r->world(),
                  testing::column(0, 0,
                                  {testing::section_with({{8, 8, 8, block::stone}}),
                                   SectionBlocks(block::stone), SectionBlocks(block::air)}));
    FrameView view;
    view.camera.position = {8.5, 40, 8.5};
    view.camera.pitch = 90;
    view.camera.fov = 90;
    upload_all(*r, view.camera, 2);
    const gpu::Texture texture = target(gpu::TextureFormat::Rgba8Unorm);
    FrameDrawStats stats = draw(*r, texture, view);
    EXPECT_EQ(stats.sections, 2u);
    EXPECT_EQ(stats.visible_sections, 1u);
    // The top and the four sides of the stone section, each of 256 faces.
    EXPECT_EQ(stats.quads, 5u * 256);
    EXPECT_EQ(stats.draw_calls, 1u);
    expect_near(pixel(read_pixels(texture), size / 2, size / 2), {200, 100, 50, 255}, 1, "stone");

    // From inside the lower section, looking along +z, both show, the
    // lower one whole.
    view.camera.position = {8.5, 3, 1.5};
    view.camera.pitch = 0;
    stats = draw(*r, texture, view);
    EXPECT_EQ(stats.visible_sections, 2u);
    EXPECT_EQ(stats.quads, 6u + 5u * 256);
}

// Seen from below, the farther blue layer must be drawn before the nearer
// red one, though the mesher gave the red one first.
TEST_F(WorldPass, TranslucentQuadsDrawFarthestFirst) {
    auto r = renderer();
    SectionBlocks s(block::air);
    for (unsigned i = 0; i < 256; ++i) {
        s.set(4 * 256 + i, block::red_glass);
        s.set(10 * 256 + i, block::blue_glass);
    }
    insert_column(r->world(), testing::column(0, 0, {std::move(s)}));
    FrameView view;
    view.camera.position = {8, -2, 8};
    view.camera.pitch = -90;
    view.camera.fov = 90;
    upload_all(*r, view.camera, 1);
    const gpu::Texture texture = target(gpu::TextureFormat::Rgba8Unorm);
    draw(*r, texture, view);
    const double a = 128.0 / 255;
    const auto over = [&](std::array<double, 3> top, std::array<double, 3> below) {
        return std::array<double, 3>{top[0] * a + below[0] * (1 - a),
                                     top[1] * a + below[1] * (1 - a),
                                     top[2] * a + below[2] * (1 - a)};
    };
    const auto want = over({255, 0, 0}, over({0, 0, 255}, {120, 167, 255}));
    const auto got = pixel(read_pixels(texture), size / 2, size / 2);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << "channel " << i;
    // Above the layers the order turns round.
    view.camera.position = {8, 14, 8};
    view.camera.pitch = 90;
    draw(*r, texture, view);
    const auto from_above = over({0, 0, 255}, over({255, 0, 0}, {120, 167, 255}));
    const auto seen = pixel(read_pixels(texture), size / 2, size / 2);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], from_above[i], 2) << "channel " << i;
}

TEST(QuadIndices, TwoTrianglesPerQuad) {
    EXPECT_EQ(quad_index_pattern(2),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

}  // namespace
}  // namespace client::render
