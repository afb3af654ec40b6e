// One model file drawn three ways: as a block placed in the world (the
// block bake and the world pass), as an item an entity holds (the item
// models' bake, the model's right-hand transform and the entity renderer)
// and as a GUI icon (the icon reader, baker and rasteriser). Each is seen
// square on from the south, and the three pictures must show the same
// faces, textures, texture turns and element rotation.
//
// Lighting is each drawing's own (the block's face shade, the entity
// light, the icon's GUI light), so pixels are compared by the texture
// colour they show: each is classed by its hue, and the class maps of any
// two pictures may differ in at most `tolerance` of their pixels, which
// leaves room for edges and the world's perspective.
//
// A table of stacks then goes down the two item roads a pack's stack
// takes, the hand or the ground (the entity renderer) and the slot (the
// icon), through the item textures they share: each case has one look and
// one cost on both.

#include "client/items/entity_item_source.hpp"
#include "client/items/icon_mesh.hpp"
#include "client/items/icon_model.hpp"
#include "client/items/icon_raster.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/texts.hpp"
#include "client/render/blocks/tests/layers_fixture.hpp"
#include "client/render/blocks/tests/mesh_fixture.hpp"
#include "client/render/entities/camera.hpp"
#include "client/render/entities/entity_drawing.hpp"
#include "client/render/entities/entity_renderer.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace client::items {
namespace {

namespace gpu = platform::gpu;
using gpu::testing::must_ok;
using render::testing::Files;
using render::testing::LayersFixture;
using namespace std::chrono_literals;

constexpr std::uint32_t frame_size = 64;
constexpr std::uint32_t face_pixels = 48;  // the south face's side in every picture
constexpr double tolerance = 0.06;

using Rgb = std::array<std::uint8_t, 3>;
// The texture colours; the sky and the placeholder are classes of their own.
const std::array<Rgb, 6> palette{{
    {220, 40, 40},   // front, top left
    {40, 200, 40},   // front, top right
    {40, 40, 220},   // front, bottom left
    {220, 220, 40},  // front, bottom right
    {220, 40, 220},  // knob, left half
    {40, 220, 220},  // knob, right half
}};

std::string pattern_png(std::uint32_t side, Rgb (*colour)(std::uint32_t x, std::uint32_t y)) {
    std::string rgba;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const Rgb c = colour(x, y);
            rgba += {static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2]),
                     static_cast<char>(255)};
        }
    return resources::testing::write_png(side, side, rgba);
}

// A cube whose south face shows four quadrants turned a quarter, with a
// knob standing out of it, turned 22.5 degrees about z and rescaled. Its
// GUI and right-hand transforms leave it as it is.
Files model_jar() {
    const std::string side = R"({"texture":"#side"})";
    const std::string knob = R"({"texture":"#knob"})";
    Files files{
        {"assets/minecraft/blockstates/stone.json",
         R"({"variants":{"":{"model":"block/golden_crate"}}})"},
        {render::testing::model_path("block/golden_crate"),
         R"({"textures":{"front":"block/gc_front","knob":"block/gc_knob","side":"block/gc_side",
             "particle":"#side"},
           "elements":[
             {"from":[0,0,0],"to":[16,16,16],"faces":{"down":)" +
             side + R"(,"up":)" + side + R"(,"north":)" + side + R"(,"west":)" + side +
             R"(,"east":)" + side + R"(,
               "south":{"texture":"#front","uv":[0,0,16,16],"rotation":90}}},
             {"from":[4,4,16],"to":[12,12,18],
              "rotation":{"origin":[8,8,17],"axis":"z","angle":22.5,"rescale":true},
              "faces":{"south":)" +
             knob + R"(,"north":)" + knob + R"(,"west":)" + knob + R"(,"east":)" + knob +
             R"(,"up":)" + knob + R"(,"down":)" + knob + R"(}}],
           "display":{"gui":{"rotation":[0,0,0]},"thirdperson_righthand":{"rotation":[0,0,0]}}})"},
        {"assets/minecraft/textures/block/gc_front.png",
         pattern_png(16,
                     [](std::uint32_t x, std::uint32_t y) {
                         return palette[(y < 8 ? 0 : 2) + (x < 8 ? 0 : 1)];
                     })},
        {"assets/minecraft/textures/block/gc_knob.png",
         pattern_png(16, [](std::uint32_t x, std::uint32_t) { return palette[x < 8 ? 4 : 5]; })},
        {"assets/minecraft/textures/block/gc_side.png",
         resources::testing::solid_png(16, 16, 128, 128, 128)},
    };
    return files;
}

// A picture's pixel as the palette entry whose hue it shows, or 6 for the
// sky, 7 for anything else.
using ClassMap = std::vector<std::uint8_t>;

std::uint8_t colour_class(const std::uint8_t* p) {
    const double sum = static_cast<double>(p[0]) + p[1] + p[2];
    if (sum < 30) return 7;
    const auto chroma = [](double r, double g, double b) {
        const double s = r + g + b;
        return std::array<double, 3>{r / s, g / s, b / s};
    };
    const auto c = chroma(p[0], p[1], p[2]);
    std::uint8_t best = 7;
    double best_distance = 0.02;  // beyond it, no texture colour
    for (std::uint8_t i = 0; i < 7; ++i) {
        const auto q =
            i < 6 ? chroma(palette[i][0], palette[i][1], palette[i][2]) : chroma(120, 167, 255);
        const double d = (c[0] - q[0]) * (c[0] - q[0]) + (c[1] - q[1]) * (c[1] - q[1]) +
                         (c[2] - q[2]) * (c[2] - q[2]);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

// The classes of a square of `face_pixels` whose top left corner is (x0, y0).
ClassMap classes(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t x0,
                 std::uint32_t y0) {
    ClassMap out;
    for (std::uint32_t y = 0; y < face_pixels; ++y)
        for (std::uint32_t x = 0; x < face_pixels; ++x)
            out.push_back(colour_class(&rgba[((y0 + y) * width + x0 + x) * 4]));
    return out;
}

double difference(const ClassMap& a, const ClassMap& b) {
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    return static_cast<double>(differ) / static_cast<double>(a.size());
}

void save(const std::string& name, const std::vector<std::uint8_t>& rgba, std::uint32_t side) {
    resources::testing::write_file(
        std::filesystem::path(QUENK_PICTURE_DIR) / name,
        resources::testing::write_png(side, side,
                                      {reinterpret_cast<const char*>(rgba.data()), rgba.size()}));
}

template <class T, class E>
T must(tl::expected<T, E> r) {
    if (!r) {
        ADD_FAILURE() << r.error().display();
        std::abort();
    }
    return std::move(*r);
}

// The frame and the entity renderer's pictures of it.
struct ItemPictures : gpu::testing::GpuFixture {
    gpu::Texture target() {
        return must_ok(device.create_texture(
            {"hedef",
             {frame_size, frame_size, 1},
             1,
             gpu::TextureFormat::Rgba8Unorm,
             gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc}));
    }

    // What the prepared renderer draws over the sky.
    std::vector<std::uint8_t> entity_picture(render::EntityRenderer& renderer) {
        const gpu::Texture texture = target();
        const gpu::TextureView view = must_ok(texture.create_view());
        const gpu::Texture depth =
            must_ok(device.create_texture({"derinlik",
                                           {frame_size, frame_size, 1},
                                           1,
                                           gpu::TextureFormat::Depth32Float,
                                           gpu::TextureUsage::RenderAttachment}));
        const gpu::TextureView depth_view = must_ok(depth.create_view());
        gpu::CommandEncoder encoder = must_ok(device.create_command_encoder("kare"));
        {
            gpu::RenderPass pass = encoder.begin_render_pass(
                {"dünya",
                 {{&view, gpu::LoadOp::Clear, {120 / 255.0, 167 / 255.0, 1, 1}}},
                 gpu::RenderPassDepthAttachment{&depth_view, gpu::LoadOp::Clear, 0.0f,
                                                gpu::StoreOp::Discard}});
            renderer.draw(pass, 0);
            renderer.draw(pass, 1);
            pass.end();
        }
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        return read_pixels(texture);
    }
};

struct OneModel : ItemPictures {
    LayersFixture jar{model_jar()};
    resources::ResourceLayers layers = jar.layers();
    std::shared_ptr<const render::BakedBlockModels> baked =
        std::make_shared<const render::BakedBlockModels>(must(render::bake_block_models(
            {jar.inputs, 1}, std::vector<render::BlockStateDescription>{
                                 {"minecraft:air", {}, true}, {"minecraft:stone", {}, false}})));

    // Square on from the south, far off through a narrow lens so that the
    // face spans `face_pixels` of the frame and the perspective is slight.
    render::FrameCamera camera() const {
        render::FrameCamera c;
        c.fov = 3;
        const double distance =
            0.5 * frame_size / face_pixels / std::tan(1.5 * 3.14159265358979 / 180);
        c.position = {0.5, 0.5, 1 + distance};
        c.yaw = 180;
        return c;
    }

    std::vector<std::uint8_t> placed_block() {
        auto renderer =
            must(render::BlockRenderer::create(device, gpu::TextureFormat::Rgba8Unorm, frame_size,
                                               frame_size, baked, baked->atlas, {.threads = 1}));
        render::SectionBlocks section(0);
        section.set(0, 1);
        render::insert_column(renderer->world(), render::testing::column(0, 0, {section}));
        render::FrameView view;
        view.camera = camera();
        const auto deadline = render::Clock::now() + 60s;
        while (renderer->meshes().entries().empty() && render::Clock::now() < deadline) {
            EXPECT_TRUE(renderer->upload_section_meshes(view.camera));
            std::this_thread::yield();
        }
        EXPECT_EQ(renderer->meshes().entries().size(), 1u);
        const gpu::Texture texture = target();
        const gpu::TextureView v = must_ok(texture.create_view());
        gpu::CommandEncoder encoder = must_ok(device.create_command_encoder("kare"));
        renderer->world_pass(encoder, v, view);
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        return read_pixels(texture);
    }

    std::vector<std::uint8_t> held_item() {
        const EntityItemSource items(layers, std::make_shared<const ItemModelSet>());
        const auto model = items.block_model("minecraft:block/golden_crate");
        EXPECT_TRUE(model);
        if (!model) return {};
        auto renderer = must(render::EntityRenderer::create(
            device, {gpu::TextureFormat::Rgba8Unorm, nullptr, &baked->block_entity_models, baked,
                     nullptr, nullptr, nullptr}));
        // Where the block stands, from the frame's draw origin.
        const render::FrameCamera c = camera();
        const auto origin = render::draw_origin(c.position);
        render::EntityDrawList list;
        render::EntityDrawRecord& r = list.append();
        r.source = render::EntityDrawRecord::ItemModel;
        r.item_model = model;
        r.item_model_hash = 1;
        r.texture_kind = render::EntityDrawRecord::ItemTextures;
        r.part_matrices.push_back(
            render::Mat4::translation(static_cast<float>(0.5 - origin.x),
                                      static_cast<float>(0.5 - origin.y),
                                      static_cast<float>(0.5 - origin.z)) *
            render::display_transform_for_context(*model, 2));  // thirdperson_righthand
        EXPECT_EQ(renderer.prepare(render::frame_view_projection(c), &items, list), 1u);

        return entity_picture(renderer);
    }

    std::vector<std::uint8_t> icon() {
        const auto model = load_gui_item_model("minecraft:block/golden_crate", layers);
        EXPECT_TRUE(model);
        if (!model) return {};
        IconMesh mesh;
        bake_gui_item_mesh(mesh, *model, {});
        std::vector<resources::RgbaImage> owned;
        owned.reserve(mesh.texture_names.size());
        for (const std::string& name : mesh.texture_names) owned.push_back(*load_sprite(name));
        std::vector<const resources::RgbaImage*> images;
        for (const auto& image : owned) images.push_back(&image);
        return build_item_icon_image(mesh.quads, images, face_pixels).pixels;
    }

    std::optional<resources::RgbaImage> load_sprite(const std::string& name) {
        auto bytes =
            layers.read_resource(resources::resource_location_affixed("textures", name, ".png"));
        if (!bytes || !*bytes) return std::nullopt;
        auto image = decode_texture_png(name, **bytes);
        if (!image) return std::nullopt;
        return std::move(*image);
    }
};

TEST_F(OneModel, LooksTheSameAsABlockAHeldItemAndAnIcon) {
    const auto block = placed_block();
    const auto held = held_item();
    const auto gui = icon();
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(gui.empty());
    save("one-model-block.png", block, frame_size);
    save("one-model-held.png", held, frame_size);
    save("one-model-icon.png", gui, face_pixels);

    constexpr std::uint32_t at = (frame_size - face_pixels) / 2;
    const ClassMap block_classes = classes(block, frame_size, at, at);
    const ClassMap held_classes = classes(held, frame_size, at, at);
    const ClassMap icon_classes = classes(gui, face_pixels, 0, 0);

    // The front's quarter turn and the knob's turn show in the icon as the
    // rules give them: corner 0 of the face (top left) takes the texture's
    // corner 1 (bottom left), so the blue quadrant stands top left; the
    // knob's left half is magenta.
    const auto icon_at = [&](std::uint32_t x, std::uint32_t y) {
        return icon_classes[y * face_pixels + x];
    };
    EXPECT_EQ(icon_at(4, 4), 2);
    EXPECT_EQ(icon_at(43, 4), 0);
    EXPECT_EQ(icon_at(4, 43), 3);
    EXPECT_EQ(icon_at(43, 43), 1);
    EXPECT_EQ(icon_at(18, 24), 4);
    EXPECT_EQ(icon_at(30, 24), 5);

    EXPECT_LE(difference(block_classes, icon_classes), tolerance);
    EXPECT_LE(difference(held_classes, icon_classes), tolerance);
    EXPECT_LE(difference(block_classes, held_classes), tolerance);
}

// The sky and an empty icon pixel are both nothing.
ClassMap seen(ClassMap map) {
    for (std::uint8_t& c : map)
        if (c == 6) c = 7;
    return map;
}

// The share of the square x0..x1, y0..y1 (of a face_pixels map) in class `c`.
double share(const ClassMap& map, std::uint8_t c, std::uint32_t x0, std::uint32_t y0,
             std::uint32_t x1, std::uint32_t y1) {
    std::size_t in = 0;
    for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = x0; x < x1; ++x) in += map[y * face_pixels + x] == c;
    return static_cast<double>(in) / ((x1 - x0) * (y1 - y0));
}

std::string solid(Rgb c) {
    return resources::testing::solid_png(16, 16, c[0], c[1], c[2]);
}

// A panel of one face, a square seen from the south, textured "#t".
std::string panel(const std::string& rotation, const std::string& texture = "#t") {
    return R"({"textures":{"t":"block/yellow"},"elements":[{"from":[4,4,8],"to":[12,12,8],)" +
           rotation + R"("faces":{"south":{"texture":")" + texture + R"("}}}]})";
}

struct StackCase {
    std::string what;
    std::string model;
    // Checked on both pictures, each a face_pixels map.
    std::function<void(const ClassMap&, const std::string&)> look;
};

struct OneStack : ItemPictures {
    std::vector<std::string> warnings;
    ItemWork work{{}, ModelRefusals([&](std::string_view l) { warnings.emplace_back(l); })};

    // A stack's models as the entity road draws them: one model per tint
    // index, each its own draw record. Its draws are ordered by their model
    // keys, not by layer: here the upper layers sort first, the order that
    // buried them under the lower ones.
    std::vector<std::uint8_t> draw_entity_item(const render::FrameCamera& c,
                                               const EntityItemSource& items,
                                               const BakedModel& model) {
        auto renderer = must(
            render::EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr}));
        const auto origin = render::draw_origin(c.position);
        render::EntityDrawList list;
        const std::vector<TintLayer> layers = entity_item_layers(model);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            render::EntityDrawRecord& r = list.append();
            r.source = render::EntityDrawRecord::ItemModel;
            r.item_model = layers[i].model;
            r.item_model_hash = 100 - i;
            r.texture_kind = render::EntityDrawRecord::ItemTextures;
            r.part_matrices.push_back(
                render::Mat4::translation(static_cast<float>(0.5 - origin.x),
                                          static_cast<float>(0.5 - origin.y),
                                          static_cast<float>(0.5 - origin.z)) *
                render::display_transform_for_context(*layers[i].model, 2));
        }
        // A texture's decode may take a frame or two to be written.
        const auto deadline = render::Clock::now() + 30s;
        while (renderer.prepare(render::frame_view_projection(c), &items, list) != layers.size() &&
               render::Clock::now() < deadline) {
        }
        return entity_picture(renderer);
    }
};

TEST_F(OneStack, LooksAndCostsTheSameInTheHandAndInTheSlot) {
    const auto corners = [](const ClassMap& m, std::uint8_t c) {
        return std::min({share(m, c, 0, 0, 6, 6), share(m, c, 42, 0, 48, 6),
                         share(m, c, 0, 42, 6, 48), share(m, c, 42, 42, 48, 48)});
    };
    const std::vector<StackCase> cases{
        // The upper layer over the lower, with none of the lower showing
        // through its centre, and the lower round it.
        {"two layers",
         R"({"parent":"builtin/generated","textures":{"layer0":"block/red","layer1":"block/centre"}})",
         [](const ClassMap& m, const std::string& road) {
             EXPECT_EQ(share(m, 1, 14, 14, 34, 34), 1.0) << road;
             EXPECT_GE(share(m, 0, 0, 0, 48, 10), 0.9) << road;
         }},
        // A face texture written without '#' that no variable has is the
        // texture it names.
        {"literal texture", panel("", "block/blue"),
         [](const ClassMap& m, const std::string& road) {
             EXPECT_GE(share(m, 2, 14, 14, 34, 34), 0.95) << road;
         }},
        // Turned a quarter about Z (the axis in capitals) and stretched back
        // to the block: a diamond reaching each side's middle, the corners empty.
        {"rescaled turn",
         panel(R"("rotation":{"origin":[8,8,8],"axis":"Z","angle":45,"rescale":true},)"),
         [&](const ClassMap& m, const std::string& road) {
             EXPECT_GE(share(m, 3, 20, 4, 28, 44), 0.95) << road;
             EXPECT_GE(corners(m, 7), 0.95) << road;
         }},
        // The three-angle form turns the panel too: its corners leave the
        // square it had and the square's corners show the sky.
        {"three-angle turn", panel(R"("rotation":{"origin":[8,8,8],"z":45},)"),
         [&](const ClassMap& m, const std::string& road) {
             EXPECT_LE(share(m, 3, 12, 12, 15, 15), 0.05) << road;
             EXPECT_GE(share(m, 3, 22, 11, 26, 14), 0.95) << road;
         }},
        // The parent's panel with the child's texture in place of its own.
        {"parent chain", R"({"parent":"item/panel","textures":{"t":"block/blue"}})",
         [](const ClassMap& m, const std::string& road) {
             EXPECT_GE(share(m, 2, 14, 14, 34, 34), 0.95) << road;
         }},
        // Past the decoder's limit: the missing texture's magenta and black.
        {"undecodable texture", panel("", "block/huge"),
         [](const ClassMap& m, const std::string& road) {
             const double magenta = share(m, 4, 12, 12, 36, 36);
             EXPECT_GE(magenta, 0.3) << road;
             EXPECT_GE(magenta + share(m, 7, 12, 12, 36, 36), 0.95) << road;
         }},
    };

    Files files{
        {"assets/minecraft/textures/block/red.png", solid(palette[0])},
        {"assets/minecraft/textures/block/blue.png", solid(palette[2])},
        {"assets/minecraft/textures/block/yellow.png", solid(palette[3])},
        {"assets/minecraft/textures/block/huge.png",
         resources::testing::png_header_only(5000, 5000)},
    };
    // Green in the middle, transparent round it.
    {
        std::string rgba;
        for (std::uint32_t y = 0; y < 16; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                const bool in = x >= 4 && x < 12 && y >= 4 && y < 12;
                const Rgb c = in ? palette[1] : Rgb{0, 0, 0};
                rgba += {static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2]),
                         static_cast<char>(in ? 255 : 0)};
            }
        files["assets/minecraft/textures/block/centre.png"] =
            resources::testing::write_png(16, 16, rgba);
    }
    files[render::testing::model_path("item/panel")] = panel("");
    for (std::size_t i = 0; i < cases.size(); ++i)
        files[render::testing::model_path(fmt::format("item/case{}", i))] = cases[i].model;
    LayersFixture jar{files};
    const resources::ResourceLayers layers = jar.layers();
    const EntityItemSource items(layers, std::make_shared<const ItemModelSet>(), &work);
    ModelTables tables(layers, nullptr, &work);
    const auto texture = [&](std::string_view name, bool* decoding) {
        return item_texture(work, layers, name, decoding);
    };

    // Square on from the south, as the model above.
    render::FrameCamera camera;
    camera.fov = 3;
    camera.position = {0.5, 0.5,
                       1 + 0.5 * frame_size / face_pixels / std::tan(1.5 * 3.14159265358979 / 180)};
    camera.yaw = 180;
    constexpr std::uint32_t at = (frame_size - face_pixels) / 2;

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const StackCase& c = cases[i];
        const std::string id = fmt::format("minecraft:item/case{}", i);
        const auto baked = tables.bake_model(id);
        ASSERT_TRUE(baked) << c.what;
        const auto icon_model = load_gui_item_model(id, layers, &work.refusals);
        ASSERT_TRUE(icon_model) << c.what;

        const auto cost = icon_model_cost(*icon_model, texture);
        ASSERT_TRUE(cost) << c.what;
        EXPECT_EQ(cost->quads, baked->cost.quads) << c.what;
        EXPECT_NEAR(cost->area, baked->cost.area, 1e-6 * baked->cost.area) << c.what;

        const auto held = draw_entity_item(camera, items, *baked);
        IconMesh mesh;
        bake_gui_item_mesh(mesh, *icon_model, {});
        std::vector<std::shared_ptr<const TextureImage>> owned;
        std::vector<const resources::RgbaImage*> images;
        for (const std::string& name : mesh.texture_names) {
            owned.push_back(texture(name, nullptr));
            images.push_back(owned.back().get());
        }
        const auto gui = build_item_icon_image(mesh.quads, images, face_pixels).pixels;
        save(fmt::format("one-stack-{}-held.png", i), held, frame_size);
        save(fmt::format("one-stack-{}-icon.png", i), gui, face_pixels);

        const ClassMap held_classes = seen(classes(held, frame_size, at, at));
        const ClassMap icon_classes = seen(classes(gui, face_pixels, 0, 0));
        c.look(held_classes, c.what + ", entity road");
        c.look(icon_classes, c.what + ", icon");
        EXPECT_LE(difference(held_classes, icon_classes), tolerance) << c.what;
    }
    // The undecodable texture was said once, in the words of the item roads.
    EXPECT_EQ(warnings,
              std::vector<std::string>{texts::texture_not_decoded("minecraft:block/huge")});
}

}  // namespace
}  // namespace client::items
