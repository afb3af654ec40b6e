// The entity, player and tracer renderers on the real driver (Mesa's
// software rasteriser under the validation layer): a frame of block
// entities, an armor stand, a player and a tracer over a cleared target,
// the second frame baking nothing anew, every buffer that grows with what
// the server sends held to the device's limits, item textures of any
// number drawn on their faces, and the zombie's texture of any scale.

#include "client-net/messages.hpp"
#include "client/render/entities/entity_drawing.hpp"
#include "client/render/entities/entity_renderer.hpp"
#include "client/render/entities/player_renderer.hpp"
#include "client/render/entities/tests/entity_fixture.hpp"
#include "client/render/entities/tracer_renderer.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>

namespace client::render {
namespace {

namespace gpu = platform::gpu;
using gpu::testing::must_ok;
using namespace std::chrono_literals;

constexpr std::uint32_t size = 96;
const Clock::time_point t0 = Clock::time_point{} + 1000s;

template <class T, class E>
T must(tl::expected<T, E> r) {
    if (!r) {
        ADD_FAILURE() << r.error().display();
        std::abort();
    }
    return std::move(*r);
}

// Reverse depth with the near plane at 0.05, looking down -z.
Mat4 projection() {
    Mat4 m;
    m.m = {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 0, -1, 0, 0, 0.05f, 0};
    return m;
}

// A draw of an item model of one part.
void append_item_draw(EntityDrawList& list, std::shared_ptr<const BakedItemModel> model,
                      std::uint64_t hash) {
    EntityDrawRecord& r = list.append();
    r.source = EntityDrawRecord::ItemModel;
    r.item_model_hash = hash;
    r.item_model = std::move(model);
    r.texture_kind = EntityDrawRecord::ItemTextures;
    r.part_matrices.resize(1);
}

// Every item texture is one white pixel.
struct TexturedItems : test::FakeItems {
    std::shared_ptr<const resources::RgbaImage> texture_image(std::string_view,
                                                              bool*) const override {
        auto image = std::make_shared<resources::RgbaImage>();
        image->width = image->height = 1;
        image->pixels = {255, 255, 255, 255};
        return image;
    }
};

struct EntityGpu : gpu::testing::GpuFixture {
    gpu::Texture target = must_ok(
        device.create_texture({"kare",
                               {size, size, 1},
                               1,
                               gpu::TextureFormat::Rgba8Unorm,
                               gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc}));
    gpu::TextureView target_view = must_ok(target.create_view());
    gpu::Texture depth = must_ok(device.create_texture({"derinlik",
                                                        {size, size, 1},
                                                        1,
                                                        gpu::TextureFormat::Depth32Float,
                                                        gpu::TextureUsage::RenderAttachment}));
    gpu::TextureView depth_view = must_ok(depth.create_view());

    // Runs `record` inside one pass over a sky-blue clear; returns the pixels.
    template <class Record>
    std::vector<std::uint8_t> frame(Record&& record) {
        gpu::CommandEncoder encoder = must_ok(device.create_command_encoder("kare"));
        {
            gpu::RenderPass pass = encoder.begin_render_pass(
                {"dünya",
                 {{&target_view, gpu::LoadOp::Clear, {120 / 255.0, 167 / 255.0, 1, 1}}},
                 gpu::RenderPassDepthAttachment{&depth_view, gpu::LoadOp::Clear, 0.0f,
                                                gpu::StoreOp::Discard}});
            record(pass);
            pass.end();
        }
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        return read_pixels(target);
    }

    static std::size_t non_sky(const std::vector<std::uint8_t>& px, std::uint32_t x0,
                               std::uint32_t x1) {
        std::size_t n = 0;
        for (std::uint32_t y = 0; y < size; ++y)
            for (std::uint32_t x = x0; x < x1; ++x) {
                const std::uint8_t* p = &px[(y * size + x) * 4];
                if (p[0] != 120 || p[1] != 167 || p[2] != 255) ++n;
            }
        return n;
    }
};

TEST_F(EntityGpu, BlockEntitiesStandsPlayersAndTracersShowOverTheSky) {
    auto baked = test::entity_bake();
    baked->block_entity_atlas = build_block_entity_atlas(nullptr);
    RenderObjects world = init_render_objects(baked);
    test::MapBlocks blocks;
    client_net::BlockEntityRecord chest;
    chest.x = -2;
    chest.y = -1;
    chest.z = -4;
    put_block_entity(world, chest);
    blocks.states[{-2, -1, -4}] = 1;

    EntityRenderer entities = must(EntityRenderer::create(
        device, {gpu::TextureFormat::Rgba8Unorm, &baked->block_entity_atlas,
                 &baked->block_entity_models, baked, nullptr, nullptr, nullptr}));
    std::vector<std::uint8_t> skins(82u * 64 * 64 * 4, 200);
    PlayerRenderer players =
        must(PlayerRenderer::create(device, gpu::TextureFormat::Rgba8Unorm, skins));
    TracerRenderer tracers = must(TracerRenderer::create(device, gpu::TextureFormat::Rgba8Unorm));

    client_net::net_event::ActorAdded player;
    player.id = 3;
    player.position.z = -3.5;
    player.position.y = -1;
    add_player(world, player);

    DrawScratch scratch;
    EntityDrawList list;
    ObjectDrawInputs in;
    in.now = t0;
    in.blocks = &blocks;
    draw_render_world_objects(world, in, scratch, list);
    PlayerFrameInputs pin;
    pin.now = t0;
    collect_players(world, pin, players, scratch, list);
    ASSERT_EQ(players.wide.size() + players.slim.size(), 1u);
    ASSERT_EQ(list.size(), 1u);

    const Mat4 vp = projection();
    EXPECT_EQ(entities.prepare(vp, nullptr, list), 1u);
    const std::size_t models = entities.model_count();
    players.prepare(vp, {});
    TracerStyle style;
    style.base_colour = {1, 0.2f, 0, 1};
    style.colours = {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
    style.lengths = {0.5f, 0.3f, 0.2f};
    style.widths = {1, 1, 1};
    style.opacities = {1, 1, 1};
    style.min_width = 0.5f;
    style.speed = 20;
    style.lifetime = 40;
    style.shades = {1, 1, 1};
    Mat4 placement;  // from (1.5, -0.5, -1) out along -z
    placement.m[10] = -20;
    placement.m[12] = 1.0f;
    placement.m[13] = -1.0f;
    placement.m[14] = -1;
    std::vector<TracerVertex> lines;
    build_tracer_geometry(style, 20 * 64, placement, 3.5f, {0, 0, 0}, lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(tracers.upload(vp, lines), lines.size());

    std::uint32_t draws = 0;
    const auto px = frame([&](gpu::RenderPass& pass) {
        draws += players.draw_players(pass);
        draws += entities.draw(pass, 0);
        draws += entities.draw(pass, 1);
        draws += tracers.draw(pass);
    });
    EXPECT_EQ(draws, 3u);
    EXPECT_GT(non_sky(px, 0, size / 3), 50u);         // the chest, left
    EXPECT_GT(non_sky(px, size / 3, size / 2), 50u);  // the player, in the middle
    EXPECT_GT(non_sky(px, 2 * size / 3, size), 10u);  // the tracer, right

    // The next frame finds every model and binds the same buffers.
    list.clear();
    draw_render_world_objects(world, in, scratch, list);
    EXPECT_EQ(entities.prepare(vp, nullptr, list), 1u);
    EXPECT_EQ(entities.model_count(), models);
    // An empty frame draws nothing in either pass.
    list.clear();
    EXPECT_EQ(entities.prepare(vp, nullptr, list), 0u);
    EXPECT_EQ(tracers.upload(vp, {}), 0u);
    std::uint32_t empty_draws = 0;
    frame([&](gpu::RenderPass& pass) {
        empty_draws += entities.draw(pass, 0) + entities.draw(pass, 1) + tracers.draw(pass);
    });
    EXPECT_EQ(empty_draws, 0u);
}

TEST_F(EntityGpu, EqualModelsBatchAndItemModelsKeepTheirNames) {
    auto baked = test::entity_bake();
    EntityRenderer entities = must(EntityRenderer::create(
        device, {gpu::TextureFormat::Rgba8Unorm, nullptr, &baked->block_entity_models, baked,
                 nullptr, nullptr, nullptr}));
    EntityDrawList list;
    for (int i = 0; i < 3; ++i) {
        EntityDrawRecord& r = list.append();
        r.model_key = {7, static_cast<std::uint8_t>(i)};  // one model whatever the variant
        r.part_matrices.resize(
            find_block_entity_model(baked->block_entity_models, 7, 0)->poses.size());
    }
    // Two item models whose hashes are equal: two models, not one.
    test::FakeItems items;
    for (const char* name : {"minecraft:a", "minecraft:b"}) {
        auto model = std::make_shared<BakedItemModel>();
        model->name = name;
        append_item_draw(list, std::move(model), 42);
    }
    const std::size_t before = entities.model_count();
    EXPECT_EQ(entities.prepare(projection(), &items, list), 5u);
    EXPECT_EQ(entities.model_count(), before + 2);
    ASSERT_EQ(entities.batches().size(), 3u);
    EXPECT_EQ(entities.batches()[0].end - entities.batches()[0].first, 3u);
}

TEST_F(EntityGpu, AModelBeyondTheDeviceBuffersIsLeftOutAndSaidOnce) {
    gpu::Limits small;
    small.max_buffer_size = 1 << 16;
    gpu::Device limited = must_ok(adapter.request_device({"limited", small}));
    EntityRenderer entities =
        must(EntityRenderer::create(limited, {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr}));
    TexturedItems items;
    // 500 quads: 80 000 bytes of vertices, more than one buffer may hold.
    auto model = std::make_shared<BakedItemModel>();
    model->name = "minecraft:big";
    model->quads.resize(500);
    for (BakedItemQuad& q : model->quads) q.texture = "minecraft:item/big";

    // The same model comes back every frame: it is left out each time, and
    // said once.
    ::testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
        EntityDrawList list;
        append_item_draw(list, model, 7);
        EXPECT_EQ(entities.prepare(projection(), &items, list), 0u);
        EXPECT_EQ(entities.model_count(), 0u);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = said.find("Varlık modelleri"); at != std::string::npos;
         at = said.find("Varlık modelleri", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << said;
}

// An item model's textures are written into the item atlas as pieces of
// the frame's item work: the model waits while the frame has no time left,
// or while one of its textures is still being decoded, and is drawn once
// both allow; a texture written once is not written again.
TEST_F(EntityGpu, ItemTexturesAreWrittenWithinTheFramesItemTime) {
    EntityRenderer entities =
        must(EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr}));
    struct TimedItems final : TexturedItems {
        mutable int pieces = 0;  // what the frame's item time holds
        bool decoding = true;    // of the second texture
        mutable std::map<std::string, int, std::less<>> asked;
        std::shared_ptr<const resources::RgbaImage> texture_image(std::string_view id,
                                                                  bool* still) const override {
            ++asked[std::string(id)];
            if (decoding && id == "minecraft:item/late") {
                *still = true;
                return nullptr;
            }
            return TexturedItems::texture_image(id, still);
        }
        bool within_item_time(platform::FunctionRef<void()> work) const override {
            if (pieces == 0) return false;
            --pieces;
            work();
            return true;
        }
    } items;
    auto model = std::make_shared<BakedItemModel>();
    model->name = "minecraft:two_textures";
    model->quads.resize(2);
    model->quads[0].texture = "minecraft:item/early";
    model->quads[1].texture = "minecraft:item/late";
    const auto frame = [&](int pieces) {
        items.pieces = pieces;
        EntityDrawList list;
        append_item_draw(list, model, 9);
        return entities.prepare(projection(), &items, list);
    };
    EXPECT_EQ(frame(0), 0u);
    EXPECT_TRUE(items.asked.empty());
    EXPECT_EQ(frame(2), 0u);  // the first written, the second still decoding
    items.decoding = false;
    EXPECT_EQ(frame(0), 0u);
    EXPECT_EQ(frame(1), 1u);
    EXPECT_EQ(entities.model_count(), 1u);
    EXPECT_EQ(items.asked["minecraft:item/early"], 1);
    EXPECT_EQ(items.asked["minecraft:item/late"], 2);
    EXPECT_EQ(frame(0), 1u);  // baked: drawn without more item work
}

// Item textures served by id; an id without one cannot be had.
struct ImageItems final : test::FakeItems {
    std::map<std::string, std::shared_ptr<const resources::RgbaImage>, std::less<>> images;
    std::shared_ptr<const resources::RgbaImage> texture_image(std::string_view id,
                                                              bool*) const override {
        const auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }
};

using Rgb = std::array<std::uint8_t, 3>;

// A w × h image whose left half is `left` and right half `right`.
std::shared_ptr<const resources::RgbaImage> halves(std::uint32_t w, std::uint32_t h, Rgb left,
                                                   Rgb right) {
    auto image = std::make_shared<resources::RgbaImage>();
    image->width = w;
    image->height = h;
    image->pixels.resize(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < std::size_t{w} * h; ++i) {
        const Rgb& c = i % w < w / 2 ? left : right;
        std::copy(c.begin(), c.end(), &image->pixels[i * 4]);
        image->pixels[i * 4 + 3] = 255;
    }
    return image;
}

// A quad of the whole texture facing the camera at z = -1, where a world
// unit is 72 pixels of the target.
BakedItemQuad facing_quad(std::string texture, float x0, float y0, float x1, float y1) {
    BakedItemQuad q;
    q.texture = std::move(texture);
    q.positions = {Float3{x0, y0, -1}, Float3{x1, y0, -1}, Float3{x1, y1, -1}, Float3{x0, y1, -1}};
    q.uvs = {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    q.normal = {0, 0, 1};
    return q;
}

// The pixels of the target within the world rectangle at z = -1, shrunk by
// a pixel on each side, for which `is` holds, and all of them.
template <class Is>
std::pair<std::size_t, std::size_t> count_within(const std::vector<std::uint8_t>& px, float x0,
                                                 float y0, float x1, float y1, Is is) {
    constexpr float half = size / 2.0f;
    const auto column = [&](float x) { return (1.5f * x + 1) * half; };
    const auto row = [&](float y) { return (1 - 1.5f * y) * half; };
    std::size_t n = 0, all = 0;
    const auto last_row = static_cast<std::uint32_t>(row(y0)),
               last = static_cast<std::uint32_t>(column(x1));
    for (auto y = static_cast<std::uint32_t>(row(y1)) + 2; y < last_row; ++y)
        for (auto x = static_cast<std::uint32_t>(column(x0)) + 2; x < last; ++x) {
            const std::uint8_t* p = &px[(y * size + x) * 4];
            n += is(p[0], p[1], p[2]);
            ++all;
        }
    return {n, all};
}

// Pure colours under the models' light, which only dims them.
bool green(int r, int g, int b) {
    return g > 100 && r < 30 && b < 30;
}
bool blue(int r, int g, int b) {
    return b > 100 && r < 30 && g < 30;
}
bool red(int r, int g, int b) {
    return r > 100 && g < 30 && b < 30;
}
bool yellow(int r, int g, int b) {
    return r > 100 && g > 100 && b < 30;
}
// The missing texture's magenta, beside its black.
bool magenta(int r, int g, int b) {
    return r > 100 && b > 100 && g < 30;
}
bool sky(int r, int g, int b) {
    return r == 120 && g == 167 && b == 255;
}

// The item roads' loads fit every texture to item_texture_side on the
// loader's workers. One larger that reaches the entity road all the same is
// not fitted on the frame's thread: it draws the missing texture, and the
// textures written after it draw their own.
TEST_F(EntityGpu, ATextureLargerThanTheLoadsKeepDrawsTheMissingTexture) {
    EntityRenderer entities =
        must(EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr}));
    ImageItems items;
    items.images["minecraft:item/large"] = halves(2048, 2048, {0, 200, 0}, {0, 0, 200});
    items.images["minecraft:item/red"] = halves(16, 16, {200, 0, 0}, {200, 0, 0});
    items.images["minecraft:item/yellow"] = halves(16, 16, {200, 200, 0}, {200, 200, 0});
    auto model = std::make_shared<BakedItemModel>();
    model->name = "minecraft:three_faces";
    model->quads = {facing_quad("minecraft:item/large", -0.6f, -0.3f, -0.05f, 0.3f),
                    facing_quad("minecraft:item/red", 0.05f, -0.3f, 0.3f, 0.3f),
                    facing_quad("minecraft:item/yellow", 0.35f, -0.3f, 0.6f, 0.3f)};
    EntityDrawList list;
    append_item_draw(list, model, 5);
    ASSERT_EQ(entities.prepare(projection(), &items, list), 1u);
    const auto px = frame([&](gpu::RenderPass& pass) { entities.draw(pass, 0); });

    const auto [magentas, large_all] = count_within(px, -0.6f, -0.3f, -0.05f, 0.3f, magenta);
    EXPECT_GT(magentas, large_all / 3);
    EXPECT_EQ(count_within(px, -0.6f, -0.3f, -0.05f, 0.3f, green).first, 0u);
    EXPECT_EQ(count_within(px, -0.6f, -0.3f, -0.05f, 0.3f, blue).first, 0u);
    const struct {
        const char* what;
        float x0, x1;
        bool (*is)(int, int, int);
    } faces[] = {{"the red texture", 0.05f, 0.3f, red},
                 {"the yellow texture", 0.35f, 0.6f, yellow}};
    for (const auto& face : faces) {
        const auto [n, all] = count_within(px, face.x0, -0.3f, face.x1, 0.3f, face.is);
        EXPECT_GT(n, all * 9 / 10) << face.what;
    }
}

// Textures lie side by side in the item atlas: a face sampled right at the
// edge of its texture (a full face's last column) takes its own edge, never
// the first column of the texture beside it.
TEST_F(EntityGpu, AFaceAtItsTexturesEdgeTakesNoneOfItsNeighbours) {
    EntityRenderer entities =
        must(EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr}));
    ImageItems items;
    items.images["minecraft:item/red"] = halves(16, 16, {200, 0, 0}, {200, 0, 0});
    items.images["minecraft:item/yellow"] = halves(16, 16, {200, 200, 0}, {200, 200, 0});
    auto model = std::make_shared<BakedItemModel>();
    model->name = "minecraft:edges";
    BakedItemQuad red_edge = facing_quad("minecraft:item/red", -0.6f, -0.3f, -0.05f, 0.3f);
    for (auto& uv : red_edge.uvs) uv[0] = 1;  // the right edge of red, all over
    BakedItemQuad yellow_edge = facing_quad("minecraft:item/yellow", 0.05f, -0.3f, 0.6f, 0.3f);
    for (auto& uv : yellow_edge.uvs) uv[0] = 1;
    model->quads = {red_edge, yellow_edge};
    EntityDrawList list;
    append_item_draw(list, model, 5);
    ASSERT_EQ(entities.prepare(projection(), &items, list), 1u);
    const auto px = frame([&](gpu::RenderPass& pass) { entities.draw(pass, 0); });
    const auto [reds, red_all] = count_within(px, -0.6f, -0.3f, -0.05f, 0.3f, red);
    EXPECT_EQ(reds, red_all);
    const auto [yellows, yellow_all] = count_within(px, 0.05f, -0.3f, 0.6f, 0.3f, yellow);
    EXPECT_EQ(yellows, yellow_all);
}

// Past the room the largest atlas has, even at the bounded size, a face
// draws the missing texture instead of nothing, said once for the run. The
// atlas is held to its first side here, so that filling it stays cheap.
TEST_F(EntityGpu, ItemTexturesPastTheAtlasDrawTheMissingTextureSaidOnce) {
    EntityRenderer entities =
        must(EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr, 2048}));
    ImageItems items;
    const auto image = halves(256, 256, {0, 200, 0}, {0, 200, 0});
    // Nine by eight cells, each a face of a texture of its own.
    constexpr std::size_t columns = 9, rows = 8;
    const auto cell = [&](std::size_t i) {
        const float x0 = -0.6f + static_cast<float>(i % columns) * (1.2f / columns) + 0.02f;
        const float y1 = 0.6f - static_cast<float>(i / columns) * (1.2f / rows) - 0.02f;
        return std::array{x0, y1 - 0.11f, x0 + 1.2f / columns - 0.04f, y1};
    };
    const auto model_of = [&](std::string name, std::size_t first, std::size_t end) {
        auto model = std::make_shared<BakedItemModel>();
        model->name = std::move(name);
        for (std::size_t i = first; i < end; ++i) {
            const std::string texture = fmt::format("minecraft:item/t{}", i);
            items.images[texture] = image;
            const auto [x0, y0, x1, y1] = cell(i);
            model->quads.push_back(facing_quad(texture, x0, y0, x1, y1));
        }
        return model;
    };
    // The last two cells come with a later model.
    const auto first = model_of("minecraft:many", 0, columns * rows - 2);
    const auto later = model_of("minecraft:later", columns * rows - 2, columns * rows);
    ::testing::internal::CaptureStderr();
    EntityDrawList list;
    append_item_draw(list, first, 1);
    ASSERT_EQ(entities.prepare(projection(), &items, list), 1u);
    list.clear();
    append_item_draw(list, first, 1);
    append_item_draw(list, later, 2);
    ASSERT_EQ(entities.prepare(projection(), &items, list), 2u);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const auto px = frame([&](gpu::RenderPass& pass) { entities.draw(pass, 0); });

    std::size_t own = 0;
    for (std::size_t i = 0; i < columns * rows; ++i) {
        const auto [x0, y0, x1, y1] = cell(i);
        const auto [drawn, all] =
            count_within(px, x0, y0, x1, y1, [](int r, int g, int b) { return !sky(r, g, b); });
        EXPECT_EQ(drawn, all) << "cell " << i;
        const bool is_own = count_within(px, x0, y0, x1, y1, green).first == all;
        own += is_own;
        if (!is_own) {
            EXPECT_GT(count_within(px, x0, y0, x1, y1, magenta).first, 0u) << "cell " << i;
        }
    }
    // The bounded size keeps dozens of such textures (cells of 258 a side,
    // seven by seven beside the missing texture); the rest are missing.
    EXPECT_GE(own, 48u);
    EXPECT_LT(own, columns * rows);
    std::size_t warnings = 0;
    for (std::size_t at = said.find("Uyarı"); at != std::string::npos;
         at = said.find("Uyarı", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << said;
    EXPECT_NE(said.find("minecraft:item/t"), std::string::npos) << said;
}

// More textures than the first atlas holds, written over frames within the
// allowance: the atlas grows, and every face shows its own colour, those
// written before the growth as well as after it.
TEST_F(EntityGpu, ItemTexturesPastTheFirstAtlasGrowItAndAllDrawTheirOwnColours) {
    EntityRenderer entities =
        must(EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr}));
    ImageItems items;
    constexpr std::size_t count = 123, columns = 12, rows = 11, before = 40;
    // Seven levels a channel, 40 apart: apart still under the light.
    const auto colour = [](std::size_t i) {
        const auto level = [](std::size_t k) { return static_cast<std::uint8_t>(15 + 40 * k); };
        return Rgb{level(i % 7), level(i / 7 % 7), level(i / 49)};
    };
    const auto cell = [&](std::size_t i) {
        const float w = 1.32f / columns, h = 1.32f / rows;
        const float x0 = -0.66f + static_cast<float>(i % columns) * w + 0.01f;
        const float y1 = 0.66f - static_cast<float>(i / columns) * h - 0.01f;
        return std::array{x0, y1 - h + 0.02f, x0 + w - 0.02f, y1};
    };
    const auto model_of = [&](std::string name, std::size_t first, std::size_t end) {
        auto model = std::make_shared<BakedItemModel>();
        model->name = std::move(name);
        for (std::size_t i = first; i < end; ++i) {
            const std::string texture = fmt::format("minecraft:item/c{}", i);
            items.images[texture] = halves(256, 256, colour(i), colour(i));
            const auto [x0, y0, x1, y1] = cell(i);
            model->quads.push_back(facing_quad(texture, x0, y0, x1, y1));
        }
        return model;
    };
    // The first model's textures fit the first atlas; the second's do not.
    const auto first = model_of("minecraft:first", 0, before);
    const auto second = model_of("minecraft:second", before, count);
    constexpr std::uint64_t allowance = 4u << 20;
    gpu::UploadAllowance uploads(allowance, std::chrono::hours(1));
    ::testing::internal::CaptureStderr();
    std::uint32_t drawn = 0;
    for (int frames = 0; drawn < 2 && frames < 40; ++frames) {
        uploads.start_frame();
        EntityDrawList list;
        append_item_draw(list, first, 1);
        append_item_draw(list, second, 2);
        drawn = entities.prepare(projection(), &items, list, &uploads);
        ASSERT_EQ(entities.last_error(), std::nullopt);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(drawn, 2u);
    EXPECT_EQ(said.find("Uyarı"), std::string::npos) << said;
    const auto px = frame([&](gpu::RenderPass& pass) { entities.draw(pass, 0); });
    // A face toward the camera takes about 0.74 of its colour from the light.
    for (std::size_t i = 0; i < count; ++i) {
        const Rgb c = colour(i);
        const auto own = [&](int r, int g, int b) {
            const auto near = [](int got, std::uint8_t want) {
                return std::abs(got - static_cast<int>(std::lround(want * 0.7395))) <= 8;
            };
            return near(r, c[0]) && near(g, c[1]) && near(b, c[2]);
        };
        const auto [x0, y0, x1, y1] = cell(i);
        const auto [n, all] = count_within(px, x0, y0, x1, y1, own);
        EXPECT_GT(all, 0u) << "cell " << i;
        EXPECT_EQ(n, all) << "cell " << i;
    }
}

// A checker of squares of 8 texels, red where the square's row and column
// add up to an even number, else blue.
std::shared_ptr<const resources::RgbaImage> checker(std::uint32_t side) {
    auto image = std::make_shared<resources::RgbaImage>();
    image->width = image->height = side;
    image->pixels.resize(std::size_t{side} * side * 4);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            std::uint8_t* p = &image->pixels[(std::size_t{y} * side + x) * 4];
            const bool even = (x / 8 + y / 8) % 2 == 0;
            p[0] = even ? 200 : 0;
            p[2] = even ? 0 : 200;
            p[3] = 255;
        }
    return image;
}

// A face that shows texels 60..68 of the texture both ways, nine pixels of
// the target to a texel: the squares meet at texel 64 in the middle.
BakedItemQuad magnified_quad(std::string texture, std::uint32_t side) {
    BakedItemQuad q = facing_quad(std::move(texture), -0.5f, -0.5f, 0.5f, 0.5f);
    const float a = 60.0f / static_cast<float>(side), b = 68.0f / static_cast<float>(side);
    q.uvs = {{{a, b}, {b, b}, {b, a}, {a, a}}};
    return q;
}

// Each quarter of the magnified face is one square of the checker, whole:
// its texels are where the texture has them, none shifted or blended.
void expect_crisp_quarters(const std::vector<std::uint8_t>& px, const std::string& what) {
    const struct {
        float x0, y0, x1, y1;
        bool (*is)(int, int, int);
    } quarters[] = {{-0.5f, 0, 0, 0.5f, red},
                    {0, 0, 0.5f, 0.5f, blue},
                    {-0.5f, -0.5f, 0, 0, blue},
                    {0, -0.5f, 0.5f, 0, red}};
    for (const auto& q : quarters) {
        const auto [n, all] = count_within(px, q.x0, q.y0, q.x1, q.y1, q.is);
        EXPECT_EQ(n, all) << what << ", quarter at " << q.x0 << ", " << q.y0;
    }
}

// A texture of 256 or less a side keeps every texel in the item atlas.
TEST_F(EntityGpu, ATextureOf256OrLessASideIsWrittenTexelForTexel) {
    for (const std::uint32_t side : {256u, 255u, 128u}) {
        EntityRenderer entities =
            must(EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr}));
        ImageItems items;
        items.images["minecraft:item/checker"] = checker(side);
        auto model = std::make_shared<BakedItemModel>();
        model->name = "minecraft:checker";
        model->quads = {magnified_quad("minecraft:item/checker", side)};
        EntityDrawList list;
        append_item_draw(list, model, 3);
        ASSERT_EQ(entities.prepare(projection(), &items, list), 1u);
        expect_crisp_quarters(frame([&](gpu::RenderPass& pass) { entities.draw(pass, 0); }),
                              fmt::format("{0} × {0}", side));
    }
}

// Within a frame's allowance a texture is written over several frames, its
// model waiting until the last row is in; no frame writes more than the
// allowance, and the face then shows the texture whole.
TEST_F(EntityGpu, ALargeItemTextureIsWrittenOverFramesWithinTheAllowance) {
    EntityRenderer entities =
        must(EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr}));
    ImageItems items;
    items.images["minecraft:item/checker"] = checker(256);
    items.images["minecraft:item/red"] = halves(16, 16, {200, 0, 0}, {200, 0, 0});
    auto model = std::make_shared<BakedItemModel>();
    model->name = "minecraft:checker";
    model->quads = {magnified_quad("minecraft:item/checker", 256)};
    auto later = std::make_shared<BakedItemModel>();
    later->name = "minecraft:red";
    later->quads = {facing_quad("minecraft:item/red", 0.55f, -0.3f, 0.6f, 0.3f)};
    // 64 rows of the texture with its border a frame: 258 rows take five.
    constexpr std::uint64_t row = 258 * 4, allowance = 64 * row;
    gpu::UploadAllowance uploads(allowance, std::chrono::hours(1));
    int frames = 0;
    std::uint32_t drawn = 0;
    while (drawn == 0 && frames < 10) {
        uploads.start_frame();
        EntityDrawList list;
        append_item_draw(list, model, 3);
        append_item_draw(list, later, 4);
        drawn = entities.prepare(projection(), &items, list, &uploads);
        ++frames;
        EXPECT_LE(uploads.spent_bytes(), allowance) << "frame " << frames;
    }
    // The small texture waits behind the large one, and is written in the
    // frame that ends it.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(drawn, 2u);
    expect_crisp_quarters(frame([&](gpu::RenderPass& pass) { entities.draw(pass, 0); }),
                          "written over frames");
}

// One file, read by the path it is asked for; none without bytes.
struct OneFile final : resources::ResourceReader {
    std::string bytes;
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view) const override {
        if (bytes.empty()) return std::nullopt;
        return resources::testing::to_bytes(bytes);
    }
};

// A zombie texture of `w` × `h` texels, each of a colour of its own (none
// of them the missing texture's), drawn `scale` times larger by nearest
// neighbour, as a pack of that scale holds it.
std::string zombie_png(std::uint32_t w, std::uint32_t h, std::uint32_t scale) {
    resources::RgbaImage image{w, h, {}};
    image.pixels.reserve(std::size_t{w} * h * 4);
    for (std::uint32_t v = 0; v < h; ++v)
        for (std::uint32_t u = 0; u < w; ++u)
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(u * 4),
                                                     static_cast<std::uint8_t>(64 + v * 2),
                                                     static_cast<std::uint8_t>((u + v) % 64), 255});
    return resources::testing::nearest_scaled_png(image, scale);
}

// The zombie texture at 3, 4 or 5 times its size draws the very pixels of
// the 64 x 64 one, fitted on the loader's worker; one that cannot be used draws
// the missing texture, never the skin its layer held before.
TEST_F(EntityGpu, AZombieTextureOfAnyScaleIsDrawnAndAnUnusableOneIsTheMissingTexture) {
    std::vector<std::uint8_t> skins(82u * 64 * 64 * 4, 200);
    PlayerRenderer players =
        must(PlayerRenderer::create(device, gpu::TextureFormat::Rgba8Unorm, skins));
    RenderObjects world = init_render_objects(nullptr);
    client_net::net_event::EntityAdded zombie;
    zombie.id = 1;
    zombie.look = client_net::entity_look::Generic{std::string(zombie_kind)};
    zombie.position.y = -1;
    zombie.position.z = -3;
    add_entity(world, zombie, t0);
    PlayerFrameInputs pin;
    pin.now = t0;
    const auto drawn = [&](const std::string& png) {
        OneFile file;
        file.bytes = png;
        const std::uint32_t layer = resources::default_skin_count;
        players.upload_skin_layer(
            layer, zombie_skin_pixels(resources::load_image(file, zombie_texture_request())));
        players.wide.clear();
        collect_zombies(world, pin, layer, players.wide);
        players.prepare(projection(), {});
        return frame([&](gpu::RenderPass& pass) { players.draw_players(pass); });
    };
    // The missing texture's texels, and those of any other colour with green
    // in it (the grey the layer held, or the texture's own).
    const auto counts = [](const std::vector<std::uint8_t>& px) {
        std::size_t magentas = 0, others = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) {
            const int r = px[i], g = px[i + 1], b = px[i + 2];
            if (sky(r, g, b)) continue;
            magentas += magenta(r, g, b);
            others += g > 60;
        }
        return std::pair{magentas, others};
    };
    const auto own = drawn(zombie_png(64, 64, 1));
    EXPECT_GT(non_sky(own, 0, size), 500u);
    EXPECT_EQ(counts(own).first, 0u);
    for (const std::uint32_t k : {3u, 4u, 5u})
        EXPECT_TRUE(drawn(zombie_png(64, 64, k)) == own) << "the texture at " << k << " times";
    EXPECT_EQ(counts(drawn(zombie_png(64, 32, 8))).first, 0u) << "the old layout at 8 times";

    const std::string unusable[] = {zombie_png(100, 100, 1), zombie_png(64, 48, 1),
                                    zombie_png(16, 16, 2), "not a png", ""};
    for (const std::string& png : unusable) {
        const auto [magentas, others] = counts(drawn(png));
        EXPECT_GT(magentas, 100u) << png.size();
        EXPECT_EQ(others, 0u) << png.size();
    }
}

TEST_F(EntityGpu, BuffersGrowByPowersOfTwoWithinTheDeviceLimits) {
    // A device whose storage bindings hold 2048 matrices.
    gpu::Limits small;
    small.max_storage_buffer_binding_size = 2048 * 64;
    gpu::Device limited = must_ok(adapter.request_device({"limited", small}));
    auto limited_errors = limited.install_error_slot();
    auto baked = test::entity_bake();
    EntityRenderer entities = must(EntityRenderer::create(
        limited, {gpu::TextureFormat::Rgba8Unorm, nullptr, &baked->block_entity_models, baked,
                  nullptr, nullptr, nullptr}));
    EXPECT_EQ(entities.bone_limit(), 2048u);
    EntityDrawList list;
    for (int i = 0; i < 300; ++i) {
        EntityDrawRecord& r = list.append();
        r.model_key = {0, 0};
        r.part_matrices.resize(10);
    }
    EXPECT_EQ(entities.prepare(projection(), nullptr, list), 204u);
    EXPECT_EQ(entities.dropped_instances(), 96u);
    EXPECT_EQ(entities.bone_capacity(), 2048u * 64);
    EXPECT_EQ(entities.instance_capacity(), 256u * 44);  // 204 still fit the first buffer
    must_ok(limited.poll(true));
    EXPECT_EQ(limited_errors->take(), std::nullopt);

    // The 65th player grows the pose buffer to 128 instances.
    PlayerRenderer players =
        must(PlayerRenderer::create(device, gpu::TextureFormat::Rgba8Unorm, {}));
    players.wide.resize(64);
    players.prepare(projection(), {});
    EXPECT_EQ(players.pose_capacity(), 64u);
    players.slim.resize(1);
    players.prepare(projection(), {});
    EXPECT_EQ(players.pose_capacity(), 128u);
    players.wide.clear();
    players.slim.clear();
    players.prepare(projection(), {});  // nothing to draw: nothing written
    std::uint32_t draws = 1;
    frame([&](gpu::RenderPass& pass) {
        draws = players.draw_players(pass) + players.draw_arm(pass);
    });
    EXPECT_EQ(draws, 0u);
    players.upload_skin_layer(3, std::vector<std::uint8_t>(16383));   // ignored
    players.upload_skin_layer(82, std::vector<std::uint8_t>(16384));  // ignored

    // 4096 tracer vertices fit the first buffer; 4097 grow it to 131072 bytes.
    TracerRenderer tracers = must(TracerRenderer::create(device, gpu::TextureFormat::Rgba8Unorm));
    std::vector<TracerVertex> vertices(4096);
    tracers.upload(projection(), vertices);
    EXPECT_EQ(tracers.capacity(), 114688u);
    vertices.resize(4097);
    tracers.upload(projection(), vertices);
    EXPECT_EQ(tracers.capacity(), 131072u);
}

}  // namespace
}  // namespace client::render
