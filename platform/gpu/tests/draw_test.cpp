// Draws on the real driver and reads the pixels back: the conventions the
// renderer relies on (clip space y up, counter-clockwise front faces,
// reverse depth, alpha blending, mip levels uploaded largest first) and the
// rules that turn a wrong call into an error value.

#include "platform/gpu/builder.hpp"
#include "platform/gpu/detail/core.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"
#include "platform/gpu/tests/shaders.hpp"
#include "testing/thread_stats.hpp"

#include <gmock/gmock.h>

#include <sys/mman.h>
#include <unistd.h>

#include <numeric>

namespace platform::gpu {
namespace {

using testing::bytes_of;
using testing::GpuFixture;
using testing::must_ok;
namespace shaders = platform_gpu_test_shaders;

// Runs small frames and copies through the device's interface and compares the bytes that come
// back. TriangleFixture adds shaders, a tint layout and a 64x64 target to the device from
// GpuFixture; its tests build pipelines with descriptor(), bind a colour with tint_group() and
// look at single texels with pixel(). A render pass lives in its own block, so that it ends before
// the encoder is finished, submitted and read back. Tests on the plain GpuFixture cover uploads,
// copies, lifetimes and errors. Vertex is 16 bytes with its colour at offset 12, numbers the
// pipeline descriptors repeat by hand.
struct Vertex {
    float x, y, z;
    // Read as Unorm8x4, so 255 reaches the shader as 1.0 and 128 as about 0.502.
    std::uint8_t rgba[4];
};

// With this size a clip space point lands at column (x + 1) * 32 and row (1 - y) * 32, counted
// from the top. The pixel positions in the tests follow from it: x -0.75 is column 8, y -0.75 is
// row 56.
constexpr std::uint32_t size = 64;

// The members are initialised in the order they stand, and later ones use earlier ones: the
// pipeline layout points at the bind group layout, and the view is made from the target.
struct TriangleFixture : GpuFixture {
    ShaderModule vs = must_ok(device.create_shader_module("triangle.vert", shaders::triangle_vert));
    ShaderModule fs = must_ok(device.create_shader_module("triangle.frag", shaders::triangle_frag));
    BindGroupLayout layout = must_ok(device.create_bind_group_layout(
        {"tint", {{0, ShaderStage::Vertex, BufferBindingLayout{}}}}));
    PipelineLayout pipeline_layout = must_ok(device.create_pipeline_layout({"tint", {&layout}}));
    Texture target =
        must_ok(device.create_texture({"target",
                                       {size, size, 1},
                                       1,
                                       TextureFormat::Rgba8Unorm,
                                       TextureUsage::RenderAttachment | TextureUsage::CopySrc}));
    TextureView target_view = must_ok(target.create_view());

    RenderPipeline pipeline(std::optional<DepthStencilState> depth,
                            std::optional<BlendState> blend) {
        return must_ok(device.create_render_pipeline(descriptor(depth, blend)));
    }
    // The result points at the fixture's shaders and layout, so it must not outlive the fixture.
    // Tests that need a variation change their copy before making the pipeline from it.
    RenderPipelineDescriptor descriptor(std::optional<DepthStencilState> depth,
                                        std::optional<BlendState> blend) {
        RenderPipelineDescriptor d;
        d.label = "triangle";
        d.layout = &pipeline_layout;
        // Each attribute is a format, a byte offset and a shader location: the position at 0 feeds
        // location 0, the colour at 12 feeds location 1.
        d.vertex = {&vs,
                    "main",
                    {{sizeof(Vertex),
                      VertexStepMode::Vertex,
                      {{VertexFormat::Float32x3, 0, 0}, {VertexFormat::Unorm8x4, 12, 1}}}}};
        d.primitive.cull_mode = CullMode::Back;
        d.depth_stencil = depth;
        d.fragment = FragmentState{&fs, "main", {{TextureFormat::Rgba8Unorm, blend}}};
        return d;
    }

    // The buffer is dropped on return, so the draws that use the group also depend on the group
    // keeping its buffer alive.
    BindGroup tint_group(std::array<float, 4> tint) {
        Buffer buffer =
            must_ok(device.create_buffer_init("tint", BufferUsage::Uniform, bytes_of(tint)));
        return must_ok(device.create_bind_group({"tint", &layout, {{0, BufferBinding{&buffer}}}}));
    }

    static std::array<std::uint8_t, 4> pixel(const std::vector<std::uint8_t>& pixels, int x,
                                             int y) {
        // Rows are packed without gaps, four bytes to a texel: (32, 44) starts at byte (44 * 64 +
        // 32) * 4 = 11392.
        const std::uint8_t* p = &pixels[(y * size + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

using Rgba = std::array<std::uint8_t, 4>;
// Allows one step in each channel, since a value such as 0.5 * 255 = 127.5 may be stored as 127 or
// 128.
MATCHER_P(NearRgba, expected, "") {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(int(arg[i]) - int(expected[i])) > 1) return false;
    }
    return true;
}

TEST_F(TriangleFixture, DrawsWithClipSpaceYUpAndCullsClockwiseFaces) {
    std::vector<Vertex> vertices = {
        // counter-clockwise, apex at the top
        {-0.5f, -0.5f, 0, {255, 255, 255, 255}},
        {0.5f, -0.5f, 0, {255, 255, 255, 255}},
        {0.0f, 0.5f, 0, {255, 255, 255, 255}},
        // clockwise, near the top left corner: culled
        {-0.9f, 0.6f, 0, {255, 255, 255, 255}},
        {-0.75f, 0.9f, 0, {255, 255, 255, 255}},
        {-0.6f, 0.6f, 0, {255, 255, 255, 255}},
    };
    Buffer vertex_buffer =
        must_ok(device.create_buffer_init("vertices", BufferUsage::Vertex, bytes_of(vertices)));
    // No depth state and no blending, so coverage and culling alone decide what shows.
    RenderPipeline p = pipeline(std::nullopt, std::nullopt);
    BindGroup group = tint_group({1.0f, 0.5f, 0.0f, 1.0f});

    CommandEncoder encoder = must_ok(device.create_command_encoder("frame"));
    {
        RenderPass pass = encoder.begin_render_pass(
            {"triangle", {{&target_view, LoadOp::Clear, {0, 0, 1, 1}}}, std::nullopt});
        pass.set_pipeline(p);
        pass.set_bind_group(0, group);
        pass.set_vertex_buffer(0, vertex_buffer);
        // Both triangles go through one draw with the same state; only their winding sets them
        // apart.
        pass.draw(6);
    }
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    auto pixels = read_pixels(target);

    Rgba blue{0, 0, 255, 255}, orange{255, 128, 0, 255};
    // The triangle spans rows 16 to 48 and, at row 44, about columns 18 to 46. Upside down it
    // would still cover column 32 here but only about columns 30 to 34, so the check at column 20
    // is the one that tells the two apart.
    EXPECT_THAT(pixel(pixels, 32, 44), NearRgba(orange));
    // Wide near the bottom: only true when the apex is at the top.
    EXPECT_THAT(pixel(pixels, 20, 44), NearRgba(orange));
    // Row 50 lies just below the base at row 48, and row 10 in the next check lies above the apex
    // at row 16.
    EXPECT_THAT(pixel(pixels, 32, 50), NearRgba(blue));
    EXPECT_THAT(pixel(pixels, 32, 10), NearRgba(blue));
    // Inside the clockwise triangle, which spans about columns 3 to 13 and rows 3 to 13, so blue
    // here proves that it was culled.
    EXPECT_THAT(pixel(pixels, 8, 10), NearRgba(blue));
}

TEST_F(TriangleFixture, SpecialisationConstantsReachTheFragmentShader) {
    // A single triangle reaching to 3 on both axes covers the whole target, so any pixel will do
    // for the check.
    const std::vector<Vertex> vertices = {{-1, -1, 0, {255, 255, 255, 255}},
                                          {3, -1, 0, {255, 255, 255, 255}},
                                          {-1, 3, 0, {255, 255, 255, 255}}};
    Buffer vertex_buffer =
        must_ok(device.create_buffer_init("vertices", BufferUsage::Vertex, bytes_of(vertices)));
    BindGroup group = tint_group({1.0f, 0.5f, 0.0f, 1.0f});
    ShaderModule halving = must_ok(
        device.create_shader_module("pipeline_constant.frag", shaders::pipeline_constant_frag));
    // Unset, the shader's default; an id the shader lacks changes nothing.
    const std::vector<std::pair<std::vector<SpecializationConstant>, Rgba>> cases = {
        {{}, {255, 128, 0, 255}},
        {{{3, 0}}, {255, 128, 0, 255}},
        {{{3, 1}}, {128, 64, 0, 255}},
        {{{7, 1}, {3, 1}}, {128, 64, 0, 255}},
    };
    // The constants are fixed when a pipeline is made, so each case needs a pipeline of its own.
    for (const auto& [constants, want] : cases) {
        RenderPipelineDescriptor d = descriptor(std::nullopt, std::nullopt);
        // This shader's constant has id 3. Set to 1 it halves the colour but not the alpha: 255
        // and 128 become 128 and 64.
        d.fragment->module = &halving;
        d.fragment->constants = constants;
        RenderPipeline p = must_ok(device.create_render_pipeline(d));
        CommandEncoder encoder = must_ok(device.create_command_encoder("frame"));
        {
            RenderPass pass = encoder.begin_render_pass(
                {"constant", {{&target_view, LoadOp::Clear, {0, 0, 1, 1}}}, std::nullopt});
            pass.set_pipeline(p);
            pass.set_bind_group(0, group);
            pass.set_vertex_buffer(0, vertex_buffer);
            pass.draw(3);
        }
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        // The number of constants is printed to help tell which case failed.
        EXPECT_THAT(pixel(read_pixels(target), 32, 32), NearRgba(want)) << constants.size();
    }
    RenderPipelineDescriptor twice = descriptor(std::nullopt, std::nullopt);
    twice.fragment->module = &halving;
    // The same id twice with different values leaves no single answer, so making the pipeline must
    // fail as a validation error.
    twice.fragment->constants = {{3, 0}, {3, 1}};
    const auto refused = device.create_render_pipeline(twice);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::Validation);
}

TEST_F(TriangleFixture, ReverseDepthKeepsTheNearerFaceAndBlendsOverIt) {
    Texture depth = must_ok(device.create_texture({"depth",
                                                   {size, size, 1},
                                                   1,
                                                   TextureFormat::Depth32Float,
                                                   TextureUsage::RenderAttachment}));
    TextureView depth_view = must_ok(depth.create_view());
    // Depth runs backwards here, larger being nearer, so the comparison is greater-or-equal. This
    // state also writes depth, for opaque surfaces.
    DepthStencilState write{TextureFormat::Depth32Float, true, CompareFunction::GreaterEqual};
    // Tests against the opaque depth but does not write its own, so translucent layers do not hide
    // one another.
    DepthStencilState test_only{TextureFormat::Depth32Float, false, CompareFunction::GreaterEqual};
    RenderPipeline opaque = pipeline(write, std::nullopt);
    RenderPipeline translucent = pipeline(test_only, BlendState::alpha_blending());
    BindGroup group = tint_group({1, 1, 1, 1});

    // Three full-screen triangles: opaque red at depth 0.5, then translucent
    // blue behind it (0.25) and translucent green in front (0.75).
    auto full = [](float z, Rgba c) {
        return std::vector<Vertex>{{-1, -1, z, {c[0], c[1], c[2], c[3]}},
                                   {3, -1, z, {c[0], c[1], c[2], c[3]}},
                                   {-1, 3, z, {c[0], c[1], c[2], c[3]}}};
    };
    // Vertices 0 to 2 are the red triangle, 3 to 5 the blue one and 6 to 8 the green one; the
    // draws below count on this order.
    std::vector<Vertex> vertices = full(0.5f, {255, 0, 0, 255});
    for (auto v : full(0.25f, {0, 0, 255, 128})) vertices.push_back(v);
    for (auto v : full(0.75f, {0, 255, 0, 128})) vertices.push_back(v);
    Buffer vertex_buffer =
        must_ok(device.create_buffer_init("vertices", BufferUsage::Vertex, bytes_of(vertices)));

    CommandEncoder encoder = must_ok(device.create_command_encoder("frame"));
    {
        // The depth attachment is cleared to 0, the far end when depth is reversed, so red at 0.5
        // passes. Clearing to 1 would reject all three triangles.
        RenderPass pass = encoder.begin_render_pass(
            {"layers",
             {{&target_view, LoadOp::Clear, {0, 0, 0, 1}}},
             RenderPassDepthAttachment{&depth_view, LoadOp::Clear, 0.0f}});
        pass.set_bind_group(0, group);
        pass.set_vertex_buffer(0, vertex_buffer);
        pass.set_pipeline(opaque);
        pass.draw(3);
        pass.set_pipeline(translucent);
        // Six vertices, one instance, starting at vertex 3: blue and green in one draw. Blue at
        // 0.25 fails against the stored 0.5, while green at 0.75 passes.
        pass.draw(6, 1, 3);
    }
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    auto pixels = read_pixels(target);
    // red × (1 − 0.502) + green × 0.502
    EXPECT_THAT(pixel(pixels, 10, 10), NearRgba(Rgba{127, 128, 0, 255}));
    // Had blue passed the depth test, its channel would hold about 64 here: 128 from its own
    // blend, then times 0.498 under green.
    EXPECT_THAT(pixel(pixels, 60, 60), NearRgba(Rgba{127, 128, 0, 255}));
}

TEST_F(GpuFixture, EachMipLevelHoldsItsPartOfTheInitialContents) {
    // A 4×4 texture with three levels, each one colour, laid out largest first.
    TextureDescriptor desc{
        "levels", {4, 4, 1}, 3, TextureFormat::Rgba8Unorm, TextureUsage::TextureBinding};
    std::vector<std::uint8_t> contents;
    const std::uint8_t colors[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // The levels measure 4x4, 2x2 and 1x1, which is 16, 4 and 1 texels or 84 bytes in all. An
    // upload that took a wrong offset for a level would pick up a neighbour's colour.
    for (std::uint32_t level = 0; level < 3; ++level) {
        for (std::uint64_t i = 0; i < mip_level_bytes(desc, level) / 4; ++i)
            contents.insert(contents.end(), colors[level], colors[level] + 4);
    }
    Texture texture = must_ok(device.create_texture_with_data(desc, bytes_of(contents)));
    TextureView view = must_ok(texture.create_view());
    // Nearest between levels, so a sample holds one level's colour and not a mixture of two.
    Sampler sampler =
        must_ok(device.create_sampler({.label = "levels", .mipmap_filter = FilterMode::Nearest}));
    // Sixteen bytes for one vector of four floats; the level to show goes in the first.
    Buffer level =
        must_ok(device.create_buffer({"level", 16, BufferUsage::Uniform | BufferUsage::CopyDst}));

    ShaderModule vs = must_ok(device.create_shader_module("textured.vert", shaders::textured_vert));
    ShaderModule fs = must_ok(device.create_shader_module("textured.frag", shaders::textured_frag));
    BindGroupLayout layout = must_ok(
        device.create_bind_group_layout({"textured",
                                         {{0, ShaderStage::Fragment, BufferBindingLayout{}},
                                          {1, ShaderStage::Fragment, TextureBindingLayout{}},
                                          {2, ShaderStage::Fragment, SamplerBindingLayout{}}}}));
    BindGroup group = must_ok(device.create_bind_group(
        {"textured", &layout, {{0, BufferBinding{&level}}, {1, &view}, {2, &sampler}}}));
    PipelineLayout pipeline_layout =
        must_ok(device.create_pipeline_layout({"textured", {&layout}}));
    RenderPipelineDescriptor d;
    d.layout = &pipeline_layout;
    // No vertex buffers are listed and none is bound, so the vertex shader has to work out its
    // three corners without them.
    d.vertex = {&vs, "main", {}};
    d.fragment = FragmentState{&fs, "main", {{TextureFormat::Rgba8Unorm}}};
    RenderPipeline pipeline = must_ok(device.create_render_pipeline(d));
    Texture target =
        must_ok(device.create_texture({"target",
                                       {4, 4, 1},
                                       1,
                                       TextureFormat::Rgba8Unorm,
                                       TextureUsage::RenderAttachment | TextureUsage::CopySrc}));
    TextureView target_view = must_ok(target.create_view());

    for (std::uint32_t l = 0; l < 3; ++l) {
        std::array<float, 4> value{float(l), 0, 0, 0};
        // Written between submissions: each frame sees its own value.
        must_ok(device.queue().write_buffer(level, 0, bytes_of(value)));
        CommandEncoder encoder = must_ok(device.create_command_encoder());
        {
            // The view is named alone, so the load operation and clear colour are the attachment's
            // defaults.
            RenderPass pass = encoder.begin_render_pass({"levels", {{&target_view}}, std::nullopt});
            pass.set_pipeline(pipeline);
            pass.set_bind_group(0, group);
            pass.draw(3);
        }
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        auto pixels = read_pixels(target);
        // Compared exactly, unlike the blended colours elsewhere: 0 and 255 survive the trip
        // through the shader without rounding.
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 4),
                  std::vector<std::uint8_t>(colors[l], colors[l] + 4))
            << "level " << l;
    }
}

TEST_F(TriangleFixture, IndexedDrawsWithABaseVertexAndPerInstanceOrigins) {
    // Two squares of four vertices each and the two triangles of a quad.
    auto square = [](float x, float y, Rgba c) {
        std::uint8_t rgba[4] = {c[0], c[1], c[2], c[3]};
        return std::vector<Vertex>{{x, y, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}},
                                   {x + 0.3f, y, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}},
                                   {x + 0.3f, y + 0.3f, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}},
                                   {x, y + 0.3f, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}}};
    };
    // The corners run counter-clockwise, so back face culling keeps the squares. Red takes
    // vertices 0 to 3 and green 4 to 7.
    std::vector<Vertex> vertices = square(-0.9f, -0.9f, {255, 0, 0, 255});
    for (auto v : square(-0.9f, 0.5f, {0, 255, 0, 255})) vertices.push_back(v);
    // Six indices serve both squares, as they only name vertices 0 to 3; green is reached by
    // adding a base vertex.
    const std::uint32_t indices[] = {0, 1, 2, 2, 3, 0};
    // Two origins of three floats each: the second moves an instance by 1 along x, which is 32
    // pixels.
    const float origins[] = {0, 0, 0, 1, 0, 0};
    Buffer vertex_buffer =
        must_ok(device.create_buffer_init("vertices", BufferUsage::Vertex, bytes_of(vertices)));
    Buffer index_buffer =
        must_ok(device.create_buffer_init("indices", BufferUsage::Index, bytes_of(indices)));
    Buffer origin_buffer =
        must_ok(device.create_buffer_init("origins", BufferUsage::Vertex, bytes_of(origins)));

    ShaderModule instanced =
        must_ok(device.create_shader_module("instanced.vert", shaders::instanced_vert));
    PipelineLayout empty = must_ok(device.create_pipeline_layout({"empty", {}}));
    RenderPipelineDescriptor d;
    d.layout = &empty;
    // The first buffer advances with each vertex. The second advances with each instance, 12 bytes
    // at a time, and feeds location 2.
    d.vertex = {&instanced,
                "main",
                {{sizeof(Vertex),
                  VertexStepMode::Vertex,
                  {{VertexFormat::Float32x3, 0, 0}, {VertexFormat::Unorm8x4, 12, 1}}},
                 {12, VertexStepMode::Instance, {{VertexFormat::Float32x3, 0, 2}}}}};
    d.primitive.cull_mode = CullMode::Back;
    d.fragment = FragmentState{&fs, "main", {{TextureFormat::Rgba8Unorm}}};
    RenderPipeline p = must_ok(device.create_render_pipeline(d));

    CommandEncoder encoder = must_ok(device.create_command_encoder());
    {
        RenderPass pass = encoder.begin_render_pass({"squares", {{&target_view}}, std::nullopt});
        pass.set_pipeline(p);
        pass.set_vertex_buffer(0, vertex_buffer);
        pass.set_vertex_buffer(1, origin_buffer);
        pass.set_index_buffer(index_buffer, IndexFormat::Uint32);
        // Six indices and two instances: the red square at x -0.9 and again at 0.1.
        pass.draw_indexed(6, 2);
        // One instance from index 0 with 4 added to each index, so index 0 fetches vertex 4 and
        // the green square is drawn.
        pass.draw_indexed(6, 1, 0, 4);
    }
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    auto pixels = read_pixels(target);
    Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    // Squares' centres: x -0.75 and 0.25, y -0.75 (the red pair), y 0.65 (green).
    EXPECT_THAT(pixel(pixels, 8, 56), NearRgba(red));
    EXPECT_THAT(pixel(pixels, 40, 56), NearRgba(red));
    EXPECT_THAT(pixel(pixels, 8, 11), NearRgba(green));
    // Where a second green instance would be, so black shows that the instance count of the last
    // draw was kept to one.
    EXPECT_THAT(pixel(pixels, 40, 11), NearRgba(black));
    // The gap between the red squares, which cover about columns 3 to 13 and 35 to 45.
    EXPECT_THAT(pixel(pixels, 24, 56), NearRgba(black));
}

TEST_F(TriangleFixture, DynamicOffsetsStorageBuffersScissorsAndWriteMasks) {
    ShaderModule corners_vs =
        must_ok(device.create_shader_module("storage.vert", shaders::storage_vert));
    ShaderModule fill_fs =
        must_ok(device.create_shader_module("dynamic.frag", shaders::dynamic_frag));
    // The uniform takes its offset when the group is bound, and 16 bytes is one colour. The vertex
    // corners come from a storage buffer instead of vertex attributes.
    BindGroupLayout fill_layout = must_ok(device.create_bind_group_layout(
        {"fill",
         {{0, ShaderStage::Fragment,
           BufferBindingLayout{.has_dynamic_offset = true, .min_binding_size = 16}},
          {1, ShaderStage::Vertex,
           BufferBindingLayout{.type = BufferBindingType::ReadOnlyStorage}}}}));
    PipelineLayout fill_pipeline_layout =
        must_ok(device.create_pipeline_layout({"fill", {&fill_layout}}));
    // The two pipelines made with this differ only in the colour channels they may write.
    auto make = [&](ColorWrites mask) {
        RenderPipelineDescriptor d;
        d.layout = &fill_pipeline_layout;
        d.vertex = {&corners_vs, "main", {}};
        d.fragment =
            FragmentState{&fill_fs, "main", {{TextureFormat::Rgba8Unorm, std::nullopt, mask}}};
        return must_ok(device.create_render_pipeline(d));
    };
    RenderPipeline all = make(ColorWrites::All);
    RenderPipeline green_only = make(ColorWrites::Green);

    // Three fills, one per 256-byte slot: red, blue, white.
    std::vector<float> fills(3 * 64, 0.0f);
    const float colors[3][4] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    // A slot is 64 floats, so colour i starts at byte 256 * i. Dynamic offsets must be multiples
    // of the device's alignment, and 256 is the largest that Vulkan lets a device ask for.
    for (int i = 0; i < 3; ++i) std::copy(colors[i], colors[i] + 4, fills.begin() + i * 64);
    const float corners[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
    Buffer fill_buffer =
        must_ok(device.create_buffer_init("fills", BufferUsage::Uniform, bytes_of(fills)));
    Buffer corner_buffer =
        must_ok(device.create_buffer_init("corners", BufferUsage::Storage, bytes_of(corners)));
    // Binds only 16 bytes of the fills; the dynamic offset slides that window to another slot
    // without a new group.
    BindGroup group = must_ok(device.create_bind_group(
        {"fill",
         &fill_layout,
         {{0, BufferBinding{&fill_buffer, 0, 16}}, {1, BufferBinding{&corner_buffer}}}}));

    CommandEncoder encoder = must_ok(device.create_command_encoder());
    {
        RenderPass pass = encoder.begin_render_pass({"fills", {{&target_view}}, std::nullopt});
        const std::uint32_t offsets[3] = {0, 256, 512};
        pass.set_pipeline(all);
        // Each corner triangle covers the whole target, so the scissor alone keeps red to the left
        // half and blue to the right.
        pass.set_scissor_rect(0, 0, size / 2, size);
        pass.set_bind_group(0, group, std::span(offsets, 1));
        pass.draw(3);
        pass.set_scissor_rect(size / 2, 0, size / 2, size);
        pass.set_bind_group(0, group, std::span(offsets + 1, 1));
        pass.draw(3);
        pass.set_pipeline(green_only);
        // The scissor stays in force when the pipeline changes, so it has to be widened again, or
        // white would reach only the right half.
        pass.set_scissor_rect(0, 0, size, size);
        pass.set_bind_group(0, group, std::span(offsets + 2, 1));
        pass.draw(3);
    }
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    auto pixels = read_pixels(target);
    // White through the green-only mask adds 255 to green and leaves the rest: red turns yellow,
    // and blue turns cyan in the next check.
    EXPECT_THAT(pixel(pixels, 10, 30), NearRgba(Rgba{255, 255, 0, 255}));
    EXPECT_THAT(pixel(pixels, 50, 30), NearRgba(Rgba{0, 255, 255, 255}));
}

TEST_F(TriangleFixture, BrokenCallsGiveErrorValues) {
    Buffer uniform =
        must_ok(device.create_buffer({"u", 16, BufferUsage::Uniform | BufferUsage::CopyDst}));
    Buffer vertex = must_ok(device.create_buffer({"v", 16, BufferUsage::Vertex}));
    // 32 bytes, twice the size of either buffer below.
    std::array<std::uint32_t, 8> eight{};
    // The first word is not the SPIR-V magic number, so the module must be refused.
    const std::uint32_t not_spirv[] = {1, 2, 3, 4, 5, 6};

    EXPECT_FALSE(device.create_buffer({"empty", 0, BufferUsage::Vertex}));
    EXPECT_FALSE(
        device.create_buffer({"huge", device.limits().max_buffer_size + 1, BufferUsage::Vertex}));
    EXPECT_FALSE(device.queue().write_buffer(uniform, 8, bytes_of(eight)));  // runs past the end
    EXPECT_FALSE(
        device.queue().write_buffer(vertex, 0, bytes_of(eight)));  // no copy-destination usage
    EXPECT_FALSE(device.create_shader_module("junk", not_spirv));
    // The buffer has only the Vertex usage, but the layout wants a uniform buffer at binding 0.
    EXPECT_FALSE(device.create_bind_group({"wrong kind", &layout, {{0, BufferBinding{&vertex}}}}));
    // The layout's one binding is left without an entry.
    EXPECT_FALSE(device.create_bind_group({"missing", &layout, {}}));
    EXPECT_FALSE(device.create_texture(
        {"no size", {0, 4, 1}, 1, TextureFormat::Rgba8Unorm, TextureUsage::CopyDst}));
    // A 4x4 texture has three levels at most, of sizes 4, 2 and 1.
    EXPECT_FALSE(device.create_texture(
        {"levels", {4, 4, 1}, 4, TextureFormat::Rgba8Unorm, TextureUsage::CopyDst}));
    // The data holds 32 bytes, while 4x4 texels of four bytes need 64.
    EXPECT_FALSE(device.create_texture_with_data(
        {"short", {4, 4, 1}, 1, TextureFormat::Rgba8Unorm, TextureUsage::TextureBinding},
        bytes_of(eight)));
    // The target has a single level, number 0, so a view cannot start at 1.
    EXPECT_FALSE(target.create_view({.base_mip_level = 1}));

    // A draw without a pipeline, and an indexed draw past its indices, fail
    // the encoder rather than reach the driver.
    Buffer indices = must_ok(device.create_buffer({"i", 12, BufferUsage::Index}));
    RenderPipeline p = pipeline(std::nullopt, std::nullopt);
    BindGroup group = tint_group({1, 1, 1, 1});
    // Variant 0 draws with no pipeline set. Variant 1 sets all the state and breaks only the index
    // range.
    for (int variant = 0; variant < 2; ++variant) {
        CommandEncoder encoder = must_ok(device.create_command_encoder());
        {
            RenderPass pass = encoder.begin_render_pass({"broken", {{&target_view}}, std::nullopt});
            if (variant == 1) {
                pass.set_pipeline(p);
                pass.set_bind_group(0, group);
                pass.set_vertex_buffer(0, vertex);
                pass.set_index_buffer(indices, IndexFormat::Uint32);
                pass.draw_indexed(4);
            } else {
                pass.draw(3);
            }
        }
        // The calls on a pass are made without checking a result; the error is kept and comes out
        // when the encoder is finished.
        auto finished = encoder.finish();
        ASSERT_FALSE(finished) << variant;
        EXPECT_EQ(finished.error().kind, ErrorKind::Validation);
    }
    // A pipeline whose target format differs from the pass's attachment.
    Texture other = must_ok(device.create_texture(
        {"bgra", {size, size, 1}, 1, TextureFormat::Bgra8Unorm, TextureUsage::RenderAttachment}));
    TextureView other_view = must_ok(other.create_view());
    CommandEncoder encoder = must_ok(device.create_command_encoder());
    {
        RenderPass pass = encoder.begin_render_pass({"mismatch", {{&other_view}}, std::nullopt});
        // Setting the pipeline is enough to fail the encoder, since nothing is drawn in this pass.
        pass.set_pipeline(p);
    }
    EXPECT_FALSE(encoder.finish());
}

TEST_F(GpuFixture, TheObjectBuilderKeepsTheFirstFailureAndSkipsTheRest) {
    ObjectBuilder make(device);
    Buffer first, empty, after;
    make.buffer(first, "first", 16, BufferUsage::Vertex);
    EXPECT_FALSE(make.failed());
    // A buffer of size 0 is refused, and this is the failure that the builder has to remember.
    make.buffer(empty, "empty", 0, BufferUsage::Vertex);
    const std::uint32_t not_spirv[] = {1, 2, 3, 4, 5, 6};
    ShaderModule junk;
    // Would fail by itself as well, so the check on the text below shows that a later failure does
    // not replace the first.
    make.shader(junk, "junk", not_spirv);
    // A valid request, equal to the first but for its label, so only the earlier failure can be
    // the reason that it stays empty.
    make.buffer(after, "after", 16, BufferUsage::Vertex);

    EXPECT_TRUE(first.core);
    EXPECT_FALSE(empty.core);
    EXPECT_FALSE(junk.core);
    EXPECT_FALSE(after.core);  // nothing is made after a failure
    ASSERT_TRUE(make.failed());
    const Result<void> result = make.result();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::Validation);
    EXPECT_THAT(result.error().text, ::testing::HasSubstr("\"empty\""));
}

TEST_F(GpuFixture, AnOffscreenSurfaceTextureIsDrawnLikeASurfacesAndPresentsNothing) {
    Texture target =
        must_ok(device.create_texture({"off",
                                       {4, 4, 1},
                                       1,
                                       TextureFormat::Rgba8Unorm,
                                       TextureUsage::RenderAttachment | TextureUsage::CopySrc}));
    // Opens a frame on the device without a swapchain; the second argument is handed back by
    // suboptimal().
    SurfaceTexture frame = SurfaceTexture::offscreen(target, true);
    EXPECT_TRUE(frame.suboptimal());
    TextureView view = must_ok(frame.texture().create_view());
    CommandEncoder encoder = must_ok(device.create_command_encoder());
    {
        // The pass draws nothing: clearing to green is all the work there is to check.
        RenderPass pass = encoder.begin_render_pass(
            {"off", {{&view, LoadOp::Clear, {0, 1, 0, 1}}}, std::nullopt});
    }
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    frame.present();
    // The second call must return at once; otherwise the frame would be ended twice.
    frame.present();
    EXPECT_EQ(read_pixels(target)[1], 255);
}

TEST_F(GpuFixture, ObjectsDroppedWhileTheirWorkRunsStayValidUntilItEnds) {
    Texture target =
        must_ok(device.create_texture({"target",
                                       {8, 8, 1},
                                       1,
                                       TextureFormat::Rgba8Unorm,
                                       TextureUsage::RenderAttachment | TextureUsage::CopySrc}));
    Buffer out = must_ok(
        device.create_buffer({"out", 8 * 8 * 4, BufferUsage::MapRead | BufferUsage::CopyDst}));
    // The frames follow each other without a wait, so earlier work may still be running while the
    // next one is recorded.
    for (int frame = 0; frame < 3; ++frame) {
        CommandEncoder encoder = must_ok(device.create_command_encoder());
        {
            // The view is dropped before the submission.
            TextureView view = must_ok(target.create_view());
            // Green is cleared to 0, 0.5 and 1 in turn, so the last frame can be told from the
            // others.
            RenderPass pass = encoder.begin_render_pass(
                {"clear", {{&view, LoadOp::Clear, {0, double(frame) / 2, 0, 1}}}, std::nullopt});
        }
        // Rows of 8 texels take 32 bytes. All three frames copy into the same buffer, and the last
        // one must win.
        encoder.copy_texture_to_buffer(target, 0, {}, {8, 8, 1}, out, {0, 32, 8});
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
    }
    // The first texel's green byte must be 255, the value of the last frame.
    auto bytes = must_ok(out.read(0, 4));
    EXPECT_EQ(std::to_integer<int>(bytes[1]), 255);
    must_ok(device.poll(true));
}

TEST_F(GpuFixture, AnUploadLargerThanAStagingChunkArrivesWhole) {
    // 1100 × 1000 texels: more than one 4 MiB staging chunk, rows not a
    // power of two long.
    TextureDescriptor desc{"large",
                           {1100, 1000, 1},
                           1,
                           TextureFormat::Rgba8Unorm,
                           TextureUsage::TextureBinding | TextureUsage::CopySrc};
    // 1100 * 1000 * 4 = 4,400,000 bytes, a little above the 4,194,304 of one chunk.
    std::vector<std::uint8_t> contents(texture_bytes(desc));
    // A row is 4400 bytes, so i / 4400 is the row number. Each row starts 81 higher, modulo 256,
    // than the one before, and a row that lands in the wrong place shows.
    for (std::size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<std::uint8_t>(i * 7 + i / 4400);
    Texture texture = must_ok(device.create_texture_with_data(desc, bytes_of(contents)));
    EXPECT_EQ(read_pixels(texture), contents);
    // Once more, after the large chunk was given back.
    Texture again = must_ok(device.create_texture_with_data(desc, bytes_of(contents)));
    EXPECT_EQ(read_pixels(again), contents);
}

TEST_F(GpuFixture, WritesToOneBufferBeforeASubmitLandInTheirOrder) {
    Buffer buffer = must_ok(device.create_buffer(
        {"twice", 16, BufferUsage::CopyDst | BufferUsage::CopySrc | BufferUsage::Vertex}));
    const std::array<std::uint32_t, 4> first{1, 2, 3, 4}, second{5, 6, 7, 8};
    must_ok(device.queue().write_buffer(buffer, 0, bytes_of(first)));
    // Only 5 and 6 are written, at byte 8, over the 3 and 4 of the first write. If the order were
    // lost, the old values would come back.
    must_ok(device.queue().write_buffer(buffer, 8, bytes_of(second).subspan(0, 8)));
    Buffer out =
        must_ok(device.create_buffer({"out", 16, BufferUsage::MapRead | BufferUsage::CopyDst}));
    CommandEncoder encoder = must_ok(device.create_command_encoder("copy"));
    encoder.copy_buffer_to_buffer(buffer, 0, out, 0, 16);
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    auto bytes = must_ok(out.read(0, 16));
    std::array<std::uint32_t, 4> got{};
    std::memcpy(got.data(), bytes.data(), 16);
    EXPECT_EQ(got, (std::array<std::uint32_t, 4>{1, 2, 5, 6}));
}

// Bind groups take their sets from shared pools, which a dropped group's
// set goes back to; steady frames of one encoder, a write and a draw each
// make no GPU object at all.
TEST_F(TriangleFixture, BindGroupsSharePoolsAndSteadyFramesMakeNothing) {
    const CreatedObjects start = device.created_objects();
    std::vector<BindGroup> groups;
    // The number is tied to the size of a pool: this many groups must need exactly two, so a
    // change to the pool size changes the expectation below.
    for (int i = 0; i < 300; ++i)
        groups.push_back(tint_group({float(i % 2), 0.5f, float(i % 3) / 2, 1.0f}));
    const CreatedObjects made = device.created_objects();
    EXPECT_EQ(made.bind_groups - start.bind_groups, 300u);
    EXPECT_EQ(made.descriptor_pools - start.descriptor_pools, 2u);
    // Their sets are freed once the work after their last use has run.
    groups.clear();
    // An empty submission gives the dropped sets a later point on the queue to wait for, and the
    // poll waits until it is reached.
    must_ok(device.queue().submit({}));
    must_ok(device.poll(true));
    // As many groups again must fit into the sets given back, without a third pool.
    for (int i = 0; i < 300; ++i) groups.push_back(tint_group({1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(device.created_objects().descriptor_pools, made.descriptor_pools);

    std::vector<Vertex> vertices = {{-1, -1, 0, {255, 255, 255, 255}},
                                    {3, -1, 0, {255, 255, 255, 255}},
                                    {-1, 3, 0, {255, 255, 255, 255}}};
    Buffer vertex_buffer = must_ok(device.create_buffer(
        {"vertices", sizeof(Vertex) * 3, BufferUsage::Vertex | BufferUsage::CopyDst}));
    RenderPipeline p = pipeline(std::nullopt, std::nullopt);
    std::optional<CreatedObjects> steady;
    for (int frame = 0; frame < 8; ++frame) {
        // The first three frames may still create what later ones reuse. From the fourth on, the
        // counts must stand still until the loop ends.
        if (frame == 3) steady = device.created_objects();
        // Opens the frame that present() closes at the end of the round, as a window's frame
        // would, but with no window.
        SurfaceTexture surface = SurfaceTexture::offscreen(target);
        must_ok(device.queue().write_buffer(vertex_buffer, 0, bytes_of(vertices)));
        CommandEncoder encoder = must_ok(device.create_command_encoder("frame"));
        {
            RenderPass pass = encoder.begin_render_pass(
                {"frame", {{&target_view, LoadOp::Clear, {0, 0, 1, 1}}}, std::nullopt});
            pass.set_pipeline(p);
            pass.set_bind_group(0, groups.back());
            pass.set_vertex_buffer(0, vertex_buffer);
            pass.draw(3);
        }
        const CommandBuffer commands = must_ok(encoder.finish());
        must_ok(device.queue().submit(std::span(&commands, 1)));
        surface.present();
    }
    EXPECT_EQ(device.created_objects(), *steady);
    // The clear is blue, so orange shows that the steady frames really drew.
    EXPECT_THAT(pixel(read_pixels(target), 5, 5), NearRgba(Rgba{255, 128, 0, 255}));
}

// Writes to different bytes share the upload's barriers; a write over bytes
// written before it in the same upload still lands after it (the driver's
// synchronisation check reports a missing barrier).
TEST_F(GpuFixture, OverlappingWritesOfOneUploadLandInOrderBesideOthers) {
    Buffer buffer = must_ok(device.create_buffer(
        {"rows", 32, BufferUsage::CopyDst | BufferUsage::CopySrc | BufferUsage::Vertex}));
    // In words of the buffer, a goes to 0 and 1, b to 4 and 5, c to 1 and 2, and d to 5 and 6.
    const std::array<std::uint32_t, 2> a{1, 2}, b{3, 4}, c{5, 6}, d{7, 8};
    must_ok(device.queue().write_buffer(buffer, 0, bytes_of(a)));
    must_ok(device.queue().write_buffer(buffer, 16, bytes_of(b)));
    // Overlaps the second word of a, so 5 must replace 2. The write before it touched other bytes
    // and needs no order against this one.
    must_ok(device.queue().write_buffer(buffer, 4, bytes_of(c)));
    must_ok(device.queue().write_buffer(buffer, 20, bytes_of(d)));
    Buffer out =
        must_ok(device.create_buffer({"out", 32, BufferUsage::MapRead | BufferUsage::CopyDst}));
    CommandEncoder encoder = must_ok(device.create_command_encoder("copy"));
    encoder.copy_buffer_to_buffer(buffer, 0, out, 0, 32);
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    auto bytes = must_ok(out.read(0, 32));
    std::array<std::uint32_t, 8> got{};
    std::memcpy(got.data(), bytes.data(), 32);
    // Words 3 and 7 were not written and keep the zero that a new buffer starts with.
    EXPECT_EQ(got, (std::array<std::uint32_t, 8>{1, 5, 6, 0, 3, 7, 8, 0}));
}

TEST_F(GpuFixture, AdapterAndDeviceRequestsFailWithTheReason) {
    // The software driver is the fallback adapter; asking for one finds it.
    EXPECT_EQ(adapter.info().backend, Backend::Vulkan);
    // Holds only where the tests run on a software driver; on other hardware there may be no such
    // adapter to find.
    if (adapter.info().device_type == DeviceType::Cpu) {
        EXPECT_TRUE(instance.request_adapter({.force_fallback_adapter = true}));
    }

    // The instance itself is made without any back end; the failure comes with the adapter
    // request.
    Instance no_backend = must_ok(Instance::create({.vulkan = false}));
    auto none = no_backend.request_adapter({});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().text, "no GPU back end is enabled");

    Limits beyond;
    // One above what the adapter has, so the smallest possible excess must already be refused, and
    // the message must name the limit.
    beyond.max_texture_dimension_2d = adapter.limits().max_texture_dimension_2d + 1;
    auto refused = adapter.request_device({"quenk", beyond});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::Unsupported);
    EXPECT_NE(refused.error().text.find("max_texture_dimension_2d"), std::string::npos);
}

// Without a Wayland session, an instance that enables Wayland surfaces makes
// Mesa's device selection try to connect to one, and libwayland prints its
// complaint twice on standard error; one made for an X11 window says nothing.
TEST(GpuInstance, AnInstanceForOneWindowSystemLeavesTheOthersAlone) {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("WAYLAND_DISPLAY");
    ::testing::internal::CaptureStderr();
    {
        Instance x11 = must_ok(Instance::create({.window_systems = WindowSystems::Xlib}));
        EXPECT_FALSE(x11.enumerate_adapters().empty());
        // It cannot make what it did not ask for.
        int fake = 0;
        // The handles point at a plain int and not at a Wayland display, so the call has to fail
        // before anything uses them as one.
        auto wayland = x11.create_surface(WaylandWindow{&fake, &fake}, nullptr);
        ASSERT_FALSE(wayland);
        EXPECT_NE(wayland.error().display().find("creating the window surface"), std::string::npos);
    }
    // Creation, the adapter listing and the refused surface are all inside the capture, so a line
    // printed by any of them fails the test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(window_system_of(XlibWindow{}), WindowSystems::Xlib);
    EXPECT_EQ(window_system_of(WaylandWindow{}), WindowSystems::Wayland);
}

TEST_F(GpuFixture, NewBuffersAndTexturesStartZeroed) {
    // Driver memory is reused; what a new object shows must not be old data.
    for (int round = 0; round < 2; ++round) {
        Buffer vertices = must_ok(device.create_buffer(
            {"v", 256, BufferUsage::Vertex | BufferUsage::CopySrc | BufferUsage::CopyDst}));
        Buffer out = must_ok(
            device.create_buffer({"out", 256, BufferUsage::MapRead | BufferUsage::CopyDst}));
        // Read before any copy into it, so the zeros must come from the creation of the buffer.
        EXPECT_EQ(must_ok(out.read(0, 256)), std::vector<std::byte>(256));
        CommandEncoder encoder = must_ok(device.create_command_encoder());
        encoder.copy_buffer_to_buffer(vertices, 0, out, 0, 256);
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        EXPECT_EQ(must_ok(out.read(0, 256)), std::vector<std::byte>(256));

        // A texture array: one layer written, the other still zero.
        Texture array = must_ok(device.create_texture(
            {"skins",
             {2, 2, 2},
             1,
             TextureFormat::Rgba8Unorm,
             TextureUsage::CopyDst | TextureUsage::CopySrc | TextureUsage::TextureBinding}));
        const std::uint8_t layer[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        // An origin with z 1 selects the second layer; the rows are 8 bytes, two to a layer.
        must_ok(device.queue().write_texture(array, 0, {0, 0, 1}, bytes_of(layer), {0, 8, 2},
                                             {2, 2, 1}));
        Buffer texels = must_ok(
            device.create_buffer({"texels", 32, BufferUsage::MapRead | BufferUsage::CopyDst}));
        encoder = must_ok(device.create_command_encoder());
        // A depth of 2 copies both layers one after the other: bytes 0 to 15 are the untouched
        // layer, 16 to 31 the one filled with 9.
        encoder.copy_texture_to_buffer(array, 0, {}, {2, 2, 2}, texels, {0, 8, 2});
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        auto bytes = must_ok(texels.read(0, 32));
        EXPECT_EQ(std::to_integer<int>(bytes[0]), 0);
        EXPECT_EQ(std::to_integer<int>(bytes[15]), 0);
        EXPECT_EQ(std::to_integer<int>(bytes[16]), 9);
        EXPECT_EQ(std::to_integer<int>(bytes[31]), 9);
        // Leaves nines behind in the buffer that is about to be dropped, so that reused memory
        // which was not cleared shows in the next round.
        must_ok(device.queue().write_buffer(vertices, 0, bytes_of(layer)));
    }
}

// What a texture holds is copied into a region of a larger one, staged
// writes landing before the copy; a copy breaking a rule fails the encoder.
TEST_F(GpuFixture, ATextureIsCopiedIntoARegionOfAnother) {
    const TextureUsage usage =
        TextureUsage::CopySrc | TextureUsage::CopyDst | TextureUsage::TextureBinding;
    Texture small =
        must_ok(device.create_texture({"small", {2, 2, 1}, 1, TextureFormat::Rgba8Unorm, usage}));
    Texture large =
        must_ok(device.create_texture({"large", {4, 4, 1}, 1, TextureFormat::Rgba8Unorm, usage}));
    Texture other =
        must_ok(device.create_texture({"other", {4, 4, 1}, 1, TextureFormat::Bgra8Unorm, usage}));
    std::array<std::uint8_t, 16> texels{};
    // Values 1 to 16, none of them zero, so a copied texel cannot be taken for an untouched one.
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i + 1);
    must_ok(device.queue().write_texture(small, 0, {}, bytes_of(texels), {0, 8, 2}, {2, 2, 1}));
    CommandEncoder encoder = must_ok(device.create_command_encoder());
    // The 2x2 square goes to columns 1 and 2 and rows 2 and 3 of the larger texture.
    encoder.copy_texture_to_texture(small, {}, large, {1, 2, 0}, {2, 2, 1});
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    const std::vector<std::uint8_t> px = read_pixels(large);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 2;
            // Maps a texel back to its source by taking off the origin: (2, 3) comes from texel 3,
            // byte 12, which holds 13. Outside the square the new texture must still be zero.
            const std::uint8_t want =
                inside ? texels[((y - 2) * 2 + (x - 1)) * 4] : std::uint8_t{0};
            EXPECT_EQ(px[(y * 4 + x) * 4], want) << x << ", " << y;
        }

    // Each case breaks one rule. In the first, column 3 plus a width of 2 ends at 5 in a texture
    // only 4 wide.
    const struct {
        const char* what;
        const Texture* destination;
        Origin3d at;
    } broken[] = {{"past the destination", &large, {3, 0, 0}},
                  {"another format", &other, {}},
                  {"onto itself", &small, {}}};
    for (const auto& b : broken) {
        CommandEncoder e = must_ok(device.create_command_encoder());
        e.copy_texture_to_texture(small, {}, *b.destination, b.at, {2, 2, 1});
        EXPECT_FALSE(e.finish()) << b.what;
    }
}

TEST_F(GpuFixture, ContentsOfOddSizeArePaddedAndReportedErrorsReachTheSlot) {
    const std::uint8_t six[] = {1, 2, 3, 4, 5, 6};
    Buffer source = must_ok(device.create_buffer_init("six", BufferUsage::CopySrc, bytes_of(six)));
    // Six bytes are rounded up to the next multiple of four.
    EXPECT_EQ(source.size(), 8u);
    Buffer out =
        must_ok(device.create_buffer({"out", 8, BufferUsage::MapRead | BufferUsage::CopyDst}));
    CommandEncoder encoder = must_ok(device.create_command_encoder());
    encoder.copy_buffer_to_buffer(source, 0, out, 0, 8);
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    auto bytes = must_ok(out.read(0, 8));
    // The last byte given, followed in the next check by the first byte of padding, which must be
    // zero and not leftover memory.
    EXPECT_EQ(std::to_integer<int>(bytes[5]), 6);
    EXPECT_EQ(std::to_integer<int>(bytes[6]), 0);

    auto slot = device.install_error_slot();
    device.report(validation_error("first"));
    // The slot keeps the first error until it is taken. The second report is dropped and not
    // queued, as the empty second take shows.
    device.report(out_of_memory("second"));
    EXPECT_EQ(slot->take(), "first");
    EXPECT_EQ(slot->take(), std::nullopt);
}

// Minor page faults so far of the process's threads, but the one that
// faults buffer pages in ahead.
std::int64_t faults_beside_the_toucher() {
    double total = 0;
    // The helper thread is recognised by its name; if that were changed, its faults would be
    // counted and the comparison below would lose its meaning.
    for (const quenk_testing::ThreadStat& thread : quenk_testing::thread_stats())
        if (thread.name != "quenk-gpu-sayfa") total += thread.minor_faults;
    return static_cast<std::int64_t>(total);
}

// Tries the call on one throwaway page, because the macro only tells that the headers know it: an
// older running kernel can still refuse it.
bool kernel_faults_in_ahead() {
#ifdef MADV_POPULATE_WRITE
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return false;
    const bool can = madvise(page, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(page, 4096);
    return can;
#else
    return false;
#endif
}

// A buffer's range touched ahead takes its first copy with its pages
// already in memory, where an untouched one faults them in during the
// copy; what is written lands whole either way.
TEST_F(GpuFixture, ABuffersPagesFaultedInAheadSpareItsFirstCopyAndKeepItsContents) {
    if (!kernel_faults_in_ahead()) GTEST_SKIP() << "the kernel cannot fault pages in ahead";
    const VkPhysicalDeviceMemoryProperties& memory = device.core->memory_properties;
    bool reachable = false;
    // Looks for one memory type with both properties. Two types with one each would not do, as the
    // buffer's own memory must be mapped for the host to touch it.
    for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        const VkMemoryPropertyFlags both =
            VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        reachable = reachable || (memory.memoryTypes[i].propertyFlags & both) == both;
    }
    if (!reachable) GTEST_SKIP() << "the driver's memory is out of the host's reach";
    constexpr std::uint64_t bytes = 4 << 20;
    std::vector<std::uint32_t> words(bytes / 4);
    // Counts up from 7, so no word near the start is zero and a buffer left in its initial state
    // cannot pass the comparison at the end.
    std::iota(words.begin(), words.end(), 7u);
    const auto buffer = [&](const char* label, bool ahead) {
        return must_ok(device.create_buffer(
            {label, bytes, BufferUsage::CopyDst | BufferUsage::CopySrc, false, ahead}));
    };
    // Returns the faults taken by one upload. The empty submission sends the staged write, and the
    // poll waits for it, so the whole copy falls between the two counts.
    const auto fill = [&](const Buffer& b) {
        const std::int64_t before = faults_beside_the_toucher();
        must_ok(device.queue().write_buffer(b, 0, bytes_of(words)));
        must_ok(device.queue().submit(std::span<const CommandBuffer>{}));
        must_ok(device.poll(true));
        return faults_beside_the_toucher() - before;
    };
    // The staging memory's own pages come in with this first write.
    fill(buffer("staging", false));
    const Buffer ahead = buffer("ahead", true);
    // Made with the same flag as the other buffer but not touched, so that the two differ only in
    // whether their pages are in.
    const Buffer cold = buffer("cold", true);
    ahead.touch_ahead(0, bytes);
    ASSERT_TRUE(device.core->toucher);
    // The touching runs on another thread; without this wait the measurement could begin while
    // pages are still missing.
    device.core->toucher->wait_idle();
    Buffer out =
        must_ok(device.create_buffer({"out", bytes, BufferUsage::MapRead | BufferUsage::CopyDst}));
    // Both fills fault the same around the copy (command memory, the
    // sanitizer's own); the buffer's pages make the difference.
    const std::int64_t ahead_faults = fill(ahead), cold_faults = fill(cold);
    // With pages of 4096 bytes this is 4 MiB / 4096 = 1024.
    const auto pages = static_cast<std::int64_t>(bytes / static_cast<std::uint64_t>(getpagesize()));
    // Asks for three quarters of the pages, 768 of 1024, and not for all, which leaves room for
    // faults unrelated to the buffers.
    EXPECT_GT(cold_faults - ahead_faults, pages * 3 / 4)
        << ahead_faults << " faults with the pages in ahead, " << cold_faults << " without";

    CommandEncoder encoder = must_ok(device.create_command_encoder());
    // Reads back the touched buffer: faulting its pages in must not disturb what the upload wrote.
    encoder.copy_buffer_to_buffer(ahead, 0, out, 0, bytes);
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    const auto got = must_ok(out.read(0, bytes));
    EXPECT_EQ(std::memcmp(got.data(), words.data(), bytes), 0);
}

}  // namespace
}  // namespace platform::gpu
