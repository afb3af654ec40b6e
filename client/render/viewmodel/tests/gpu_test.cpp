// The view-model pass on the real driver: weapons from generated blocks
// drawn through the whole road (pack, weapon data, renderer, vertex and
// fragment stages) and compared with the processor's reference of the
// same mathematics: bone poses and their sampling, aiming in, the muzzle
// flash's quarter turns and window, and shells in flight.

#include "client/items/tests/memory_source.hpp"
#include "client/items/tests/weapon_fixture.hpp"
#include "client/items/texts.hpp"
#include "client/render/tests/viewmodel_reference.hpp"
#include "client/render/tests/viewmodel_writer.hpp"
#include "client/render/viewmodel/renderer.hpp"
#include "client/resources/model_refusals.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/model_writer.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace client::render {
namespace {

namespace gpu_api = platform::gpu;
using gpu_api::testing::must_ok;
using testing::BlockImage;
using testing::GenBlock;
using testing::GenBone;
using testing::GenClip;
using testing::GenFace;
using testing::Vec3;

constexpr std::uint32_t size = 256;
constexpr std::uint32_t skin_y = 64;  // rows below the block
using Rgb = std::array<int, 3>;
constexpr Rgb quadrant_colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// A face whose corner codes form a counter-clockwise square in the order
// the carrier quads list them (codes 0, 2, 3, 1), and whose texture
// coordinates name the four quadrants of the skin's first 8 × 8 cell.
GenFace square_face(double half, Vec3 centre = {}) {
    GenFace f;
    f.low16 = testing::pack_normal({0, 0, 1});
    for (std::uint32_t c = 0; c < 4; ++c) {
        const double x = (c & 1) ? half : -half, y = (c & 2) ? -half : half;
        f.positions[c] = Float3{float(centre.x + x), float(centre.y + y), float(centre.z)};
        f.uv[c] = {((c & 1) * 4 + 2) * 4, ((c >> 1) * 4 + 2) * 4};
    }
    return f;
}

GenBlock base_block() {
    GenBlock b;
    b.a = {0.25, 0, 0, 0, 0.25, 0, 0, 0, 0.25};
    b.skin_y = skin_y;
    b.clips = {{.id = 0, .start = 0, .fps = 20, .count = 1}};
    b.frames = {{GenBone{}}};
    return b;
}

BlockImage texture_of(const GenBlock& block, std::uint32_t width = size) {
    BlockImage image(width, size);
    testing::write_viewmodel_block(image, block);
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) {
            const Rgb c = quadrant_colours[(x >= 4) + 2 * (y >= 4)];
            image.set(x, skin_y + y, std::uint32_t(c[0] << 16 | c[1] << 8 | c[2]));
        }
    return image;
}

// The elements showing the faces of the block on a texture `width` wide.
std::string elements_of(const GenBlock& block, const std::vector<std::uint32_t>& faces,
                        std::uint32_t width = size) {
    std::string elements;
    const double across = width / 16.0, down = size / 16.0;
    for (const std::uint32_t f : faces) {
        const auto at = testing::carrier_pixel(block, f);
        // A carrier box too small to see: the block places the face.
        elements += fmt::format(
            R"({}{{"from":[8,8,8],"to":[8.01,8.01,8.01],"faces":{{"north":{{"uv":[{},{},{},{}],"texture":"#skin","tintindex":0}}}}}})",
            elements.empty() ? "" : ",", (at[0] + 0.25) / across, (at[1] + 0.25) / down,
            (at[0] + 0.75) / across, (at[1] + 0.75) / down);
    }
    return elements;
}

// Items "weapons:gun_<i>", the i-th showing the faces faces[i] of the one
// texture, each carrier tinted by the item's first custom model data colour.
// The items are never lowered: the swap scale is 0.
items::testing::MemorySource pack_of(const GenBlock& block,
                                     const std::vector<std::vector<std::uint32_t>>& faces) {
    items::testing::MemorySource pack;
    const BlockImage image = texture_of(block);
    pack.files["assets/weapons/textures/item/gun.png"] = resources::testing::write_png(
        size, size, std::string(image.pixels.begin(), image.pixels.end()));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        pack.model(fmt::format("weapons:item/gun_{}", i),
                   R"({"textures":{"skin":"weapons:item/gun"},"elements":[)" +
                       elements_of(block, faces[i]) + "]}");
        pack.files[fmt::format("assets/weapons/items/gun_{}.json", i)] = fmt::format(
            R"({{"model":{{"type":"model","model":"weapons:item/gun_{}","tints":[{{"type":"custom_model_data","index":0,"default":16777215}}]}},"swap_animation_scale":0}})",
            i);
    }
    return pack;
}

// The definition of an item listing `count` copies of weapons:gun_0.
std::string copies_of_gun_0(std::size_t count) {
    return resources::testing::item_definition(
        resources::testing::composite_of("weapons:item/gun_0", count));
}

struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool empty() const { return x1 < x0; }
    void add(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
};

struct ViewModelGpu : gpu_api::testing::GpuFixture {
    gpu_api::Texture target = must_ok(device.create_texture(
        {"target",
         {size, size, 1},
         1,
         gpu_api::TextureFormat::Rgba8Unorm,
         gpu_api::TextureUsage::RenderAttachment | gpu_api::TextureUsage::CopySrc}));
    std::vector<std::uint8_t> pixels;

    ViewModelFrameInputs inputs(std::int64_t ticks, float partial) const {
        ViewModelFrameInputs in;
        in.width = size;
        in.height = size;
        in.game_time = ticks;
        in.partial_tick = partial;
        in.yaw = 180;  // the camera's rotation is the identity
        return in;
    }

    // Refused files and stacks are reported to `refusals` when given.
    ViewModelRenderer renderer(const items::testing::MemorySource& pack,
                               items::ModelRefusals* refusals = nullptr) {
        // Past the device's side: create() holds the load to the device's.
        items::WeaponLoadOptions options(std::numeric_limits<std::uint32_t>::max());
        options.print = [](std::string_view line) { ADD_FAILURE() << line; };
        options.refusals = refusals;
        auto r =
            ViewModelRenderer::create(device, gpu_api::TextureFormat::Rgba8Unorm, pack, options);
        if (!r) {
            ADD_FAILURE() << r.error().display();
            std::abort();
        }
        return std::move(*r);
    }

    void draw(ViewModelRenderer& r, std::uint32_t item, std::int32_t word,
              const ViewModelFrameInputs& in) {
        const gpu_api::TextureView view = must_ok(target.create_view());
        gpu_api::CommandEncoder encoder = must_ok(device.create_command_encoder("frame"));
        encoder
            .begin_render_pass(
                {"clear", {{&view, gpu_api::LoadOp::Clear, {0, 0, 0, 1}}}, std::nullopt})
            .end();
        client_net::ItemView held;
        held.item = fmt::format("weapons:gun_{}", item);
        held.custom_model_data.colors = {word};
        const auto drawn = r.draw(device, encoder, view, &held, in);
        ASSERT_TRUE(drawn) << drawn.error().display();
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        pixels = read_pixels(target);
    }

    Box drawn_box() const {
        Box b;
        for (std::uint32_t y = 0; y < size; ++y)
            for (std::uint32_t x = 0; x < size; ++x) {
                const std::uint8_t* p = &pixels[(std::size_t{y} * size + x) * 4];
                if (p[0] || p[1] || p[2]) {
                    b.add(x, y);
                    b.add(x + 1, y + 1);
                }
            }
        return b;
    }

    Rgb at(double x, double y) const {
        const std::uint8_t* p = &pixels[(std::size_t(y) * size + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Where a camera-space point lands on the 256² target with the hand
// projection of 70°.
std::array<double, 2> to_pixel(Vec3 p) {
    const double f = 1 / std::tan(35 * 3.14159265358979323846 / 180);
    return {(f * p.x / -p.z + 1) / 2 * size, (1 - f * p.y / -p.z) / 2 * size};
}

// The final camera-space position of a vertex whose block places it at
// cam (before the field-of-view scale), with the position weight sup.
Vec3 placed(const ViewModelRenderer& r, Vec3 cam, const testing::RefBlock& block, double fov,
            double sup, float partial) {
    const items::ViewModelPose pose{0, items::equip_offset(r.animation(), 0, partial), false};
    const Mat4 hand = items::viewmodel_pose_matrix(pose);
    const Vec3 input{hand.m[12], hand.m[13], hand.m[14]};
    const double k = testing::fov_scale(fov);
    const Vec3 scaled{cam.x * k, cam.y * k, cam.z};
    return input + scaled - block.anchor - (input - block.anchor) * sup;
}

void expect_box(const Box& got, const Box& want, const char* what) {
    ASSERT_FALSE(got.empty()) << what << ": nothing drawn";
    EXPECT_NEAR(got.x0, want.x0, 1.5) << what;
    EXPECT_NEAR(got.y0, want.y0, 1.5) << what;
    EXPECT_NEAR(got.x1, want.x1, 1.5) << what;
    EXPECT_NEAR(got.y1, want.y1, 1.5) << what;
}

std::optional<testing::RefBlock> reference(const BlockImage& image) {
    return testing::RefBlock::read({image.pixels, image.width, image.height}, 0, 0);
}

TEST_F(ViewModelGpu, BonePosesAreSampledAndBlended) {
    GenBlock block = base_block();
    block.faces = {square_face(0.6)};
    block.clips = {{.id = 0, .start = 0, .fps = 20, .count = 2}};
    block.frames = {{GenBone{}}, {GenBone{{0, 0, 0.3826834, 0.9238795}, {0.8f, 0, 0}}}};
    const auto pack = pack_of(block, {{0}});
    ViewModelRenderer r = renderer(pack);
    const BlockImage image = texture_of(block);
    const auto ref = reference(image);
    ASSERT_TRUE(ref);
    const std::int32_t word = (0 << 20) | (100 << 10);
    struct Case {
        std::int64_t ticks;
        float partial;
        const char* what;
    };
    for (const Case c : {Case{100, 0, "first frame"}, Case{100, 0.5f, "half way"},
                         Case{101, 0, "last frame"}, Case{105, 0.3f, "held at the last frame"}}) {
        draw(r, 0, word, inputs(c.ticks, c.partial));
        const double tau = (double(c.ticks - 100) + c.partial) / 20;
        const testing::RefPose pose = ref->sample(ref->clip(0), 0, tau, 0);
        Box want;
        for (std::uint32_t code = 0; code < 4; ++code) {
            const auto px =
                to_pixel(placed(r, ref->cam(ref->corner(0, code), pose), *ref, 70, 0, c.partial));
            want.add(px[0], px[1]);
        }
        expect_box(drawn_box(), want, c.what);
    }
}

TEST_F(ViewModelGpu, AimingInMovesTheArmsAndNarrowsTheFieldOfView) {
    GenBlock block = base_block();
    block.faces = {square_face(0.5)};
    block.clips = {{.id = 0, .start = 0, .fps = 20, .count = 1},
                   {.id = 1, .start = 1, .fps = 20, .count = 1, .kind = 2}};
    block.frames = {{GenBone{}}, {GenBone{{0, 0, 0, 1}, {0, 0.4f, 0}}}};
    block.extension = testing::GenExtension{.flags = drov::ext_flag_aim,
                                            .aim_time_ms = 200,
                                            .aim_fov_tenths = 500,
                                            .delta = {0.1f, 0, 0},
                                            .curve_ms = 200,
                                            .curve = {{0, 0}, {1, 1}}};
    const auto pack = pack_of(block, {{0}});
    ViewModelRenderer r = renderer(pack);
    const BlockImage image = texture_of(block);
    const auto ref = reference(image);
    ASSERT_TRUE(ref);
    const std::int32_t word = (1 << 20) | (100 << 10) | (2 << 8);  // aiming in, no delta
    for (const std::int64_t ticks : {101, 102, 104, 110}) {
        draw(r, 0, word, inputs(ticks, 0));
        const double tau = double(ticks - 100) / 20;
        const auto aim = ref->aim_in(tau);
        testing::RefPose pose = ref->sample(ref->clip(0), 0, 0, 0);
        const testing::RefPose aimed = ref->sample(ref->clip(1), 0, tau, 0);
        pose.t = pose.t + (aimed.t - pose.t) * aim[1];
        Box want;
        for (std::uint32_t code = 0; code < 4; ++code) {
            const Vec3 cam = ref->cam(ref->corner(0, code), pose, aim[1], {0.1, 0, 0});
            const auto px = to_pixel(placed(r, cam, *ref, 70 + (50 - 70) * aim[2], aim[1], 0));
            want.add(px[0], px[1]);
        }
        expect_box(drawn_box(), want, fmt::format("{} ticks in", ticks - 100).c_str());
    }
}

TEST_F(ViewModelGpu, MuzzleFlashTurnsByQuartersWithinItsWindow) {
    GenBlock block = base_block();
    GenFace flash = square_face(0);
    flash.face_class = drov::cls_flash;
    flash.low16 = 2 * 256;  // two camera pixels across
    block.faces = {flash};
    block.clips = {{.id = 0, .start = 0, .fps = 20, .count = 1},
                   {.id = 4, .start = 0, .fps = 20, .count = 1, .kind = 1, .release = 1},
                   {.id = 5, .start = 0, .fps = 20, .count = 1}};
    block.extension = testing::GenExtension{.flags = drov::ext_flag_flash};
    const auto pack = pack_of(block, {{0}});
    ViewModelRenderer r = renderer(pack);
    const BlockImage image = texture_of(block);
    const auto ref = reference(image);
    ASSERT_TRUE(ref);
    for (const std::uint32_t start : {100u, 217u}) {
        const std::int32_t word = std::int32_t((4u << 20) | (start << 10) | 1);
        struct Case {
            double ticks;  // after the start
            bool shown;
        };
        for (const Case c :
             {Case{0.5, false}, Case{1.4, true}, Case{2.1, true}, Case{2.4, false}}) {
            const std::int64_t whole = std::int64_t(start) + std::int64_t(std::floor(c.ticks));
            const float partial = float(c.ticks - std::floor(c.ticks));
            draw(r, 0, word, inputs(whole, partial));
            const std::string what = fmt::format("start {} at {} ticks", start, c.ticks);
            if (!c.shown) {
                EXPECT_TRUE(drawn_box().empty()) << what;
                continue;
            }
            const double tms = c.ticks / 20 * 1000 - 50;
            const int quarter = testing::flash_quarter(start, tms);
            const Vec3 tip = ref->cam(ref->corner(0, 0), ref->sample(ref->clip(4), 0, 0, 0));
            const double edge = 2 * ref->kk();
            Box want;
            for (const double dx : {-0.5, 0.5})
                for (const double dy : {-0.5, 0.5}) {
                    const auto px = to_pixel(
                        placed(r, tip + Vec3{dx * edge, dy * edge, 0}, *ref, 70, 0, partial));
                    want.add(px[0], px[1]);
                }
            const Box got = drawn_box();
            expect_box(got, want, what.c_str());
            if (got.empty()) continue;
            // The code whose turned offset lands at the top left shows there.
            int top_left = 0;
            for (int code = 0; code < 4; ++code) {
                double x = (code & 1) - 0.5, y = 0.5 - ((code >> 1) & 1);
                for (int q = 0; q < quarter; ++q) std::tie(x, y) = std::pair(-y, x);
                if (x < 0 && y > 0) top_left = code;
            }
            const Rgb seen =
                at(got.x0 + (got.x1 - got.x0) * 0.15, got.y0 + (got.y1 - got.y0) * 0.15);
            EXPECT_EQ(seen, quadrant_colours[top_left]) << what << ", quarter " << quarter;
        }
    }
    // Not a fire clip: never shown.
    draw(r, 0, std::int32_t((5u << 20) | (100u << 10)), inputs(101, 0.4f));
    EXPECT_TRUE(drawn_box().empty());
}

TEST_F(ViewModelGpu, ShellsFlyFromTheirShotsAndExpire) {
    GenBlock block = base_block();
    for (std::uint32_t inst = 0; inst < 4; ++inst) {
        GenFace shell = square_face(0.4);
        shell.face_class = drov::cls_shell;
        shell.shell_instance = inst;
        block.faces.push_back(shell);
    }
    block.clips = {{.id = 0, .start = 0, .fps = 20, .count = 1},
                   {.id = 4, .start = 0, .fps = 20, .count = 1, .kind = 1, .release = 1}};
    testing::GenExtension ext{.flags = drov::ext_flag_shell};
    ext.shell.direction = {1, 0, 0};
    ext.shell.life_ms = 1200;
    ext.shell.interval_fiftieths = 250;  // five ticks between shots
    ext.shell.speed_eighths = 8;
    block.extension = ext;
    const auto pack = pack_of(block, {{0}, {1}, {2}, {3}});
    ViewModelRenderer r = renderer(pack);
    const BlockImage image = texture_of(block);
    const auto ref = reference(image);
    ASSERT_TRUE(ref);
    // The last shot 10 ticks ago, three shells in flight, no recorded gaps.
    // Each item is drawn 20 ticks after the last, so the hand shows it at
    // once rather than lowering the one before.
    const auto word = [](std::uint32_t shot) { return std::int32_t((shot * 4) << 12 | 3 << 7); };
    const testing::RefPose pose = ref->sample(ref->clip(4), 0, 0, 0);
    for (std::uint32_t inst = 0; inst < 4; ++inst) {
        draw(r, inst, word(100 + 20 * inst), inputs(110 + 20 * inst, 0));
        const std::string what = fmt::format("shell {}", inst);
        const double age = (10.0 + 5.0 * inst) / 20;
        if (inst == 3 || age >= 1.2) {
            EXPECT_TRUE(drawn_box().empty()) << what;
            continue;
        }
        const Vec3 centre = ref->cam({}, pose) + ref->apply_a({1, 0, 0}) * age;
        Box want;
        for (std::uint32_t code = 0; code < 4; ++code) {
            const Vec3 c = ref->corner(inst, code);
            const Vec3 cam = centre + Vec3{c.x * ref->kk(), c.y * ref->kk(), c.z / 16};
            const auto px = to_pixel(placed(r, cam, *ref, 70, 0, 0));
            want.add(px[0], px[1]);
        }
        expect_box(drawn_box(), want, what.c_str());
    }
    // Past its life the first shell is gone too.
    draw(r, 0, word(200), inputs(225, 0));
    EXPECT_TRUE(drawn_box().empty());
}

TEST_F(ViewModelGpu, NothingForEmptyHandsUnknownItemsOrAMinimisedTarget) {
    GenBlock block = base_block();
    block.faces = {square_face(0.5)};
    const auto pack = pack_of(block, {{0}});
    ViewModelRenderer r = renderer(pack);
    EXPECT_TRUE(r.has_gpu_state());
    ViewModelFrameInputs in = inputs(100, 0);
    draw(r, 0, 0x019000, in);
    EXPECT_EQ(r.last_parts(), 1u);
    EXPECT_EQ(r.last_draws(), 1u);  // only the cutout pass has faces
    const std::uint64_t depth = r.counters().depth_bytes;
    EXPECT_EQ(depth, 256u * 256 * 4);

    in.width = 0;
    draw(r, 0, 0x019000, in);
    EXPECT_EQ(r.last_draws(), 0u);
    EXPECT_TRUE(drawn_box().empty());
    EXPECT_EQ(r.counters().depth_bytes, depth);

    draw(r, 7, 0x019000, inputs(101, 0));  // no such item
    EXPECT_EQ(r.last_draws(), 0u);
}

TEST_F(ViewModelGpu, PartLimitPassesAndResizes) {
    GenBlock block = base_block();
    block.faces = {square_face(0.5), square_face(0.3)};
    block.faces[1].translucent = true;
    auto pack = pack_of(block, {{0, 1}, {1}});
    // A composite of 65 copies of the first model.
    pack.files["assets/weapons/items/gun_9.json"] = copies_of_gun_0(65);
    ViewModelRenderer r = renderer(pack);

    draw(r, 0, 0x019000, inputs(100, 0));
    EXPECT_EQ(r.last_parts(), 1u);
    EXPECT_EQ(r.last_draws(0), 1u);
    EXPECT_EQ(r.last_draws(1), 1u);
    // Only translucent faces: nothing in the cutout pass.
    draw(r, 1, 0x019000, inputs(120, 0));
    EXPECT_EQ(r.last_draws(0), 0u);
    EXPECT_EQ(r.last_draws(1), 1u);
    draw(r, 9, 0x019000, inputs(140, 0));
    EXPECT_EQ(r.last_parts(), max_viewmodel_parts);

    // A resized window: the depth target follows on the next frame.
    target = must_ok(device.create_texture(
        {"narrow",
         {128, size, 1},
         1,
         gpu_api::TextureFormat::Rgba8Unorm,
         gpu_api::TextureUsage::RenderAttachment | gpu_api::TextureUsage::CopySrc}));
    ViewModelFrameInputs in = inputs(141, 0);
    in.width = 128;
    draw(r, 9, 0x019000, in);
    EXPECT_EQ(r.counters().depth_bytes, 128u * 256 * 4);
}

TEST(ViewModelFrameMath, CameraTiltProjectionAndNormals) {
    ViewModelFrameInputs in;
    in.width = 200;
    in.height = 100;
    in.yaw = 180;
    const Mat4 hand = Mat4::translation(0.56f, -0.52f, -0.72f);
    const ViewModelFrame f = viewmodel_frame(in, hand, true);
    // Yaw 180 and pitch 0 turn nothing; no hurt, bob or sway leaves H alone.
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(f.model_view.m[i], Mat4{}.m[i], 1e-6) << i;
        EXPECT_NEAR(f.placement.m[i], hand.m[i], 1e-6) << i;
    }
    const float focal = 1 / std::tan(35 * 3.14159265f / 180);
    EXPECT_NEAR(f.proj.m[0], focal / 2, 1e-5);
    EXPECT_NEAR(f.proj.m[5], focal, 1e-5);
    EXPECT_FLOAT_EQ(f.proj.m[11], -1);
    EXPECT_FLOAT_EQ(f.params[1], 1);

    // A quarter turn of yaw turns the camera's forward onto the x axis.
    in.yaw = 90;
    const ViewModelFrame turned = viewmodel_frame(in, hand, false);
    const Float3 forward = turned.model_view.transform_vector({0, 0, -1});
    EXPECT_NEAR(std::abs(forward.x), 1, 1e-5);

    // A pose that cannot be inverted keeps the identity normal matrix.
    const ViewModelRecord flat = viewmodel_record(f, Mat4::scaling(1, 0, 1));
    EXPECT_FLOAT_EQ(flat.normal[0][0], 1);
    EXPECT_FLOAT_EQ(flat.normal[1][1], 1);
    const ViewModelRecord scaled = viewmodel_record(f, Mat4::scaling(2, 2, 2));
    EXPECT_FLOAT_EQ(scaled.normal[0][0], 0.5f);

    EXPECT_FLOAT_EQ(viewmodel_day_fraction(-1, 0), 23999.0f / 24000);
    EXPECT_FLOAT_EQ(viewmodel_day_fraction(24000 * 3 + 6000, 0.5f), 6000.5f / 24000);
    EXPECT_TRUE(is_crossbow("minecraft:crossbow"));
    EXPECT_FALSE(is_crossbow("minecraft:crossbow_extra"));
}

// Within a frame's allowance the GPU state is made over many frames, none
// past the allowance (a row of the weapon's texture larger than it goes
// alone), each texture's pixels freed once written; nothing is drawn until
// the state is whole, and then the weapon is drawn as when made at once,
// also through a pipeline made before the weapon data.
TEST_F(ViewModelGpu, TheSetUpIsSpreadOverFramesWithinTheAllowance) {
    GenBlock block = base_block();
    block.faces = {square_face(0.5)};
    const auto pack = pack_of(block, {{0}});
    ViewModelRenderer whole = renderer(pack);
    draw(whole, 0, 0x019000, inputs(100, 0));
    const std::vector<std::uint8_t> want = pixels;
    ASSERT_FALSE(drawn_box().empty());

    constexpr std::uint64_t row = size * 4;
    const struct {
        std::uint64_t bytes;
        int fewest_frames;  // the texture's rows alone
        bool pipeline_made_before;
    } cases[] = {{64 * row, 4, false}, {row / 2, 256, false}, {64 * row, 4, true}};
    for (const auto& c : cases) {
        items::WeaponLoadOptions options(device.limits().max_texture_dimension_2d);
        options.print = [](std::string_view line) { ADD_FAILURE() << line; };
        auto data = items::load_weapon_data(pack, options);
        ASSERT_TRUE(data) << data.error().display();
        ASSERT_EQ(data->textures.size(), 1u);
        ViewModelRenderer r;
        if (c.pipeline_made_before) {
            auto pipeline = ViewModelPipeline::create(device, gpu_api::TextureFormat::Rgba8Unorm);
            ASSERT_TRUE(pipeline) << pipeline.error().display();
            r = ViewModelRenderer::start(std::move(*pipeline), std::move(*data));
        } else {
            r = ViewModelRenderer::start(gpu_api::TextureFormat::Rgba8Unorm, std::move(*data));
        }
        EXPECT_FALSE(r.has_gpu_state());
        gpu_api::UploadAllowance uploads(c.bytes, std::chrono::hours(1));
        int frames = 0, freed_at = 0;
        while (r.setting_up() && frames < 1000) {
            uploads.start_frame();
            const auto done = r.set_up(device, &uploads);
            ASSERT_TRUE(done) << done.error().display();
            ++frames;
            EXPECT_LE(uploads.spent_bytes(), std::max(c.bytes, row)) << "frame " << frames;
            if (!*done) {
                EXPECT_FALSE(r.has_gpu_state());
                draw(r, 0, 0x019000, inputs(100, 0));
                EXPECT_EQ(r.last_draws(), 0u);
                if (freed_at == 0 && r.weapon_data().textures[0].pixels.empty()) freed_at = frames;
            }
        }
        EXPECT_GT(frames, c.fewest_frames) << c.bytes;
        EXPECT_GT(freed_at, 1) << c.bytes;
        EXPECT_LT(freed_at, frames) << c.bytes;
        ASSERT_TRUE(r.has_gpu_state());
        EXPECT_TRUE(r.weapon_data().textures.empty());
        EXPECT_TRUE(r.weapon_data().meshes.empty());
        EXPECT_EQ(r.counters().texture_bytes, whole.counters().texture_bytes);
        draw(r, 0, 0x019000, inputs(100, 0));
        EXPECT_EQ(pixels, want) << c.bytes;
    }
}

TEST_F(ViewModelGpu, WeaponDataWithoutMeshesHasNoGpuState) {
    items::testing::MemorySource pack;
    pack.files["assets/minecraft/items/stick.json"] =
        R"({"model":{"type":"model","model":"item/stick"}})";
    ViewModelRenderer r = renderer(pack);
    EXPECT_FALSE(r.has_gpu_state());
    draw(r, 0, 0, inputs(1, 0));
    EXPECT_EQ(r.last_draws(), 0u);
}

// The pixels of the missing model's magenta squares.
std::size_t magenta(const std::vector<std::uint8_t>& pixels) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        n += pixels[i] > 100 && pixels[i + 2] > 100 && pixels[i + 1] < 40 &&
             std::abs(pixels[i] - pixels[i + 2]) < 30;
    return n;
}

// One stack's parts are summed: 32 copies of a weapon of 256 quads reach
// the quad budget and are drawn; 33 pass it and draw the missing model in
// their place, its magenta and black squares where the weapon was, with
// one warning however many frames show it.
TEST_F(ViewModelGpu, AStackPastTheBudgetDrawsTheMissingModelWithOneWarning) {
    GenBlock block = base_block();
    block.faces = {square_face(0.5)};
    auto pack = pack_of(block, {std::vector<std::uint32_t>(256, 0)});
    pack.files["assets/weapons/items/gun_8.json"] = copies_of_gun_0(32);
    pack.files["assets/weapons/items/gun_9.json"] = copies_of_gun_0(33);
    std::vector<std::string> lines;
    items::ModelRefusals refusals([&](std::string_view line) { lines.emplace_back(line); });
    ViewModelRenderer r = renderer(pack, &refusals);

    draw(r, 8, 0x019000, inputs(100, 0));
    EXPECT_EQ(r.last_parts(), 32u);
    EXPECT_FALSE(drawn_box().empty());
    EXPECT_EQ(magenta(pixels), 0u);
    EXPECT_TRUE(lines.empty());

    for (std::int64_t frame = 0; frame < 2; ++frame) {
        draw(r, 9, 0x019000, inputs(120 + frame, 0));
        EXPECT_EQ(r.last_parts(), 1u);
        EXPECT_GT(magenta(pixels), 1000u);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         items::texts::stack_over_budget("assets/weapons/items/gun_9.json")}));
}

// A model file refused for its elements with no copy below it draws the
// missing model in first person as on the other roads, with the one
// warning for the run, also when no other weapon has a mesh.
TEST_F(ViewModelGpu, ARefusedModelFileDrawsTheMissingModel) {
    GenBlock block = base_block();
    block.faces = {square_face(0.5)};
    const auto pack =
        pack_of(block, {std::vector<std::uint32_t>(resources::max_model_elements + 1, 0)});
    std::vector<std::string> lines;
    items::ModelRefusals refusals([&](std::string_view line) { lines.emplace_back(line); });
    ViewModelRenderer r = renderer(pack, &refusals);
    ASSERT_TRUE(r.has_gpu_state());
    for (std::int64_t frame = 0; frame < 2; ++frame) {
        draw(r, 0, 0x019000, inputs(100 + frame, 0));
        EXPECT_EQ(r.last_parts(), 1u);
        EXPECT_GT(magenta(pixels), 1000u);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{resources::model_refused_line(
                         "assets/weapons/models/item/gun_0.json", {})}));
}

// Faces whose texture does not resolve are not drawn and cost nothing: a
// weapon whose elements each add five such faces to their carrier face
// draws its carriers, and six copies of it, which would pass the quad
// budget if those faces counted, draw whole without a warning.
TEST_F(ViewModelGpu, FacesThatDoNotResolveCostNothing) {
    GenBlock block = base_block();
    block.faces = {square_face(0.5)};
    auto pack = pack_of(block, {std::vector<std::uint32_t>(256, 0)});
    std::string& model = pack.files["assets/weapons/models/item/gun_0.json"];
    std::string undefined;
    for (const char* face : {"down", "up", "south", "west", "east"})
        undefined += fmt::format(R"(,"{}":{{"texture":"#undefined"}})", face);
    for (std::size_t at = model.find(R"("tintindex":0})"); at != std::string::npos;
         at = model.find(R"("tintindex":0})", at + 1))
        model.insert(at + std::string_view(R"("tintindex":0})").size(), undefined);
    pack.files["assets/weapons/items/gun_1.json"] = copies_of_gun_0(6);
    std::vector<std::string> lines;
    items::ModelRefusals refusals([&](std::string_view line) { lines.emplace_back(line); });
    ViewModelRenderer r = renderer(pack, &refusals);
    ASSERT_EQ(r.weapon_data().quads, 256u);

    for (const std::uint32_t item : {0u, 1u}) {
        draw(r, item, 0x019000, inputs(100 + 20 * item, 0));
        EXPECT_EQ(r.last_parts(), item == 0 ? 1u : 6u);
        EXPECT_FALSE(drawn_box().empty());
        EXPECT_EQ(magenta(pixels), 0u);
    }
    EXPECT_TRUE(lines.empty());
}

// A weapon texture wider than the device takes (within what a pack's
// image may decode to) is left out by the load, which create() tells the
// device's side, with one warning, and the weapon drawn with it is not
// shown; the set-up ends and the other weapons draw.
TEST_F(ViewModelGpu, ATextureWiderThanTheDeviceTakesIsLeftOutWithOneWarning) {
    GenBlock block = base_block();
    block.faces = {square_face(0.5)};
    auto pack = pack_of(block, {{0}, {0}});
    const std::uint32_t limit = device.limits().max_texture_dimension_2d;
    const BlockImage wide = texture_of(block, limit + 1);
    pack.files["assets/weapons/textures/item/wide.png"] = resources::testing::write_png(
        wide.width, wide.height, std::string(wide.pixels.begin(), wide.pixels.end()));
    pack.model("weapons:item/gun_1", R"({"textures":{"skin":"weapons:item/wide"},"elements":[)" +
                                         elements_of(block, {0}, wide.width) + "]}");
    std::vector<std::string> lines;
    items::ModelRefusals refusals([&](std::string_view line) { lines.emplace_back(line); });
    ViewModelRenderer r = renderer(pack, &refusals);
    ASSERT_TRUE(r.has_gpu_state());

    for (std::int64_t frame = 0; frame < 2; ++frame) {
        draw(r, 1, 0x019000, inputs(100 + frame, 0));
        EXPECT_EQ(r.last_parts(), 0u);
        EXPECT_TRUE(drawn_box().empty());
    }
    draw(r, 0, 0x019000, inputs(102, 0));
    EXPECT_EQ(r.last_parts(), 1u);
    EXPECT_FALSE(drawn_box().empty());
    EXPECT_EQ(lines, (std::vector<std::string>{items::texts::weapon_texture_over_device_limit(
                         "weapons:item/wide", limit + 1, size, limit)}));
}

}  // namespace
}  // namespace client::render
