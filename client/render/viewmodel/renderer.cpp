/*
 * Puts the loaded weapon meshes and textures on the GPU in small pieces, then draws the stack
 * shown in the player's hand. start() keeps the data and a Setup, set_up() runs set_up_piece()
 * until the state is complete or the upload allowance closes, and draw() returns at once while
 * gpu_ is empty. A draw steps the hand animation, resolves the shown stack into draw_list_, and
 * has place_part() append a mesh to slots and two uniform records to staging. The index in slots
 * ties these together: part u reads record 2u for its cutout quads and record 2u + 1 for its
 * translucent ones.
 */
#include "client/render/viewmodel/renderer.hpp"

#include "client/gui/rect_pipeline.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_resolution.hpp"
#include "client/items/texts.hpp"
#include "client/render/viewmodel/shaders.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace client::render {

namespace {

namespace gpu_api = platform::gpu;
using gui::gpu;
using gui::gpu_error;
using items::ItemError;
using Clock = std::chrono::steady_clock;

constexpr float pi = 3.14159265358979f;
constexpr float radians = pi / 180.0f;
// Two uniform records per part, one for each pass. The uniform buffer and its staging copy are
// sized by this, so a frame must not place more than max_viewmodel_parts parts.
constexpr std::uint32_t slot_count = 2 * max_viewmodel_parts;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Mat4 stores columns one after another: element (r, c) lies at m[c * 4 + r]. The projection in
// viewmodel_frame() is written out in that order too.
Mat4 transpose(const Mat4& a) {
    Mat4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[static_cast<std::size_t>(c * 4 + r)] = a.at(c, r);
    return t;
}

Mat4 quaternion_matrix(const Quaternion& q) {
    return Mat4::rotation(q.x, q.y, q.z, q.w);
}

// Reads 0xRRGGBB and ignores the top byte; alpha is fixed at 1. For example 0xFF8000 gives 1,
// 0.502, 0, 1.
std::array<float, 4> colour_of(std::uint32_t rgb) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f,
            float(rgb & 255) / 255.0f, 1.0f};
}

// The layouts are stored beside the pipeline because set_up_piece() needs them later to make its
// bind groups. Group 0 is the uniform record and group 1 the texture with its sampler; draw()
// binds by the same numbers.
gpu_api::Result<ViewModelPipeline> make_pipeline(gpu_api::Device& device,
                                                 gpu_api::TextureFormat format) {
    ViewModelPipeline p;
    p.format = format;
    p.srgb = gpu_api::is_srgb(format);
    // The `true` asks for a dynamic offset: one bind group serves all the records, and draw()
    // picks the record by the offset it passes.
    p.uniform_layout = TRY(device.create_bind_group_layout(
        {"viewmodel sabitleri",
         {{0, gpu_api::ShaderStage::Vertex | gpu_api::ShaderStage::Fragment,
           gpu_api::BufferBindingLayout{gpu_api::BufferBindingType::Uniform, true,
                                        sizeof(ViewModelRecord)}}}}));
    // The texture is visible to the vertex stage as well as the fragment stage, while the sampler
    // is bound for the fragment stage alone.
    p.texture_layout = TRY(device.create_bind_group_layout(
        {"viewmodel dokusu",
         {{0, gpu_api::ShaderStage::Vertex | gpu_api::ShaderStage::Fragment,
           gpu_api::TextureBindingLayout{gpu_api::TextureSampleType::Float,
                                         gpu_api::TextureViewDimension::D2, false}},
          {1, gpu_api::ShaderStage::Fragment,
           gpu_api::SamplerBindingLayout{gpu_api::SamplerBindingType::Filtering}}}}));
    const auto layout =
        TRY(device.create_pipeline_layout({"viewmodel", {&p.uniform_layout, &p.texture_layout}}));
    const auto vertex =
        TRY(device.create_shader_module("viewmodel", client_viewmodel_shaders::viewmodel_vert));
    const auto fragment =
        TRY(device.create_shader_module("viewmodel", client_viewmodel_shaders::viewmodel_frag));
    gpu_api::RenderPipelineDescriptor d;
    d.label = "viewmodel";
    d.layout = &layout;
    // The offsets 0, 12 and 20 must match the layout of items::ModelVertex, since its vertices are
    // copied into the buffer as raw bytes.
    d.vertex = {&vertex,
                "main",
                {{sizeof(items::ModelVertex),
                  gpu_api::VertexStepMode::Vertex,
                  {{gpu_api::VertexFormat::Float32x3, 0, 0},
                   {gpu_api::VertexFormat::Float32x2, 12, 1},
                   // Four signed bytes, unpacked in the shader.
                   {gpu_api::VertexFormat::Uint32, 20, 2}}}}};
    d.primitive = {gpu_api::PrimitiveTopology::TriangleList, gpu_api::FrontFace::Ccw,
                   gpu_api::CullMode::Back};
    // Depth is reversed: the projection sends near points to 1 and far ones to 0, so the greater
    // value is the nearer one. A change to this comparison needs the matching change in
    // viewmodel_frame().
    d.depth_stencil = gpu_api::DepthStencilState{
        gpu_api::TextureFormat::Depth32Float, true, gpu_api::CompareFunction::GreaterEqual, {}};
    const gpu_api::BlendState blend{
        {gpu_api::BlendFactor::SrcAlpha, gpu_api::BlendFactor::OneMinusSrcAlpha},
        {gpu_api::BlendFactor::One, gpu_api::BlendFactor::OneMinusSrcAlpha}};
    // Alpha is left out of the write mask, so the target keeps the alpha it had and blending
    // affects only its colours.
    d.fragment = gpu_api::FragmentState{
        &fragment,
        "main",
        {{format, blend,
          gpu_api::ColorWrites::Red | gpu_api::ColorWrites::Green | gpu_api::ColorWrites::Blue}}};
    p.pipeline = TRY(device.create_render_pipeline(d));
    p.sampler = TRY(device.create_sampler({"viewmodel"}));
    return p;
}

}  // namespace

tl::expected<ViewModelPipeline, ItemError> ViewModelPipeline::create(
    gpu_api::Device& device, gpu_api::TextureFormat target_format) {
    return TRY(gpu(make_pipeline(device, target_format)));
}

// Compares the full id, so a name without the "minecraft:" prefix does not match.
bool is_crossbow(std::string_view item_id) {
    return item_id == "minecraft:crossbow";
}

// The remainder is taken while the ticks are still integers, because a float would lose single
// ticks in an old world. C++ keeps the sign of the dividend, hence the correction: -1 becomes
// 23999, and 30000 becomes 6000, which gives 0.25 at partial tick 0.
float viewmodel_day_fraction(std::int64_t ticks, float partial_tick) {
    std::int64_t t = ticks % 24000;
    if (t < 0) t += 24000;
    return (float(t) + partial_tick) / 24000.0f;
}

// Builds what the parts of one frame have in common; viewmodel_record() adds the part's own
// display matrix. The matrix product applies to a point from right to left: the hand pose first,
// then sway, bob, hurt tilt and the camera's turn.
ViewModelFrame viewmodel_frame(const ViewModelFrameInputs& in, const Mat4& hand, bool srgb) {
    ViewModelFrame f;
    const Mat4 camera =
        quaternion_matrix(axis_turn_y(pi - in.yaw * radians) * axis_turn_x(-in.pitch * radians));
    // A rotation's transpose is its inverse, so model_view cancels the camera turn at the front of
    // placement, and tilt * bob * sway * hand remains in view space. The turn still matters for
    // the normals, which are derived from the placement and therefore follow the player's view
    // direction.
    f.model_view = transpose(camera);
    Mat4 tilt;
    // The roll is made about an axis turned to the hurt direction: turn there, roll, turn back.
    // The angle is zero at progress 0 and 1 and largest where p to the fourth is one half, near p
    // = 0.84, with 14 degrees times the strength.
    if (in.hurt_progress > 0) {
        const float p = in.hurt_progress;
        tilt =
            Mat4::rotation_y(-in.hurt_direction * radians) *
            Mat4::rotation_z(-std::sin(p * p * p * p * pi) * 14.0f * in.tilt_strength * radians) *
            Mat4::rotation_y(in.hurt_direction * radians);
    }
    const float g = in.bob_phase, h = in.bob_amount;
    // One step swings sideways once while the absolute cosine dips the hand. At phase 0 the shift
    // is (0, -h) with no roll; at phase 0.5 it is (h / 2, 0) with a roll of 3h degrees.
    const Mat4 bob =
        Mat4::translation(std::sin(g * pi) * h * 0.5f, -std::abs(std::cos(g * pi) * h), 0) *
        Mat4::rotation_z(std::sin(g * pi) * h * 3.0f * radians) *
        Mat4::rotation_x(std::abs(std::cos(g * pi - 0.2f) * h) * 5.0f * radians);
    const Mat4 sway =
        Mat4::rotation_x(in.sway_pitch * radians) * Mat4::rotation_y(in.sway_yaw * radians);
    f.placement = camera * tilt * bob * sway * hand;

    // The field of view is vertical and in degrees: 90 gives a focal length of 1, and at 16:9 the
    // x scale is then 0.5625. Sizes are clamped to 1 because draw() calls this before it turns
    // away an empty target.
    const float focal = 1.0f / std::tan(in.fov * radians / 2.0f);
    const float aspect = float(std::max(in.width, 1u)) / float(std::max(in.height, 1u));
    // Column by column. Depth is (0.0005002501 z + 0.050025016) / -z, so z = -0.05 gives 1 and z =
    // -100 gives about 0, the reversed range that the pipeline's GreaterEqual test expects.
    f.proj.m = {focal / aspect, 0, 0, 0, 0, focal, 0, 0, 0, 0, 0.0005002501f, -1, 0, 0,
                0.050025016f,   0};
    // The last two values are left for place_part(): the number of tints and the pass.
    f.params = {viewmodel_day_fraction(in.game_time, in.partial_tick), srgb ? 1.0f : 0.0f, 0, 0};
    f.light_map = {in.light_r, in.light_g, in.light_b, 1};
    return f;
}

// Combines the frame's shared values with one part's display matrix. Tints and the last two params
// are not final here; place_part() sets them.
ViewModelRecord viewmodel_record(const ViewModelFrame& frame, const Mat4& display) {
    ViewModelRecord r;
    r.proj = frame.proj;
    r.model_view = frame.model_view;
    r.pose = frame.placement * display;
    // Inverse transpose of the upper 3 × 3 by cofactors.
    const auto a = [&](std::size_t row, std::size_t col) {
        return r.pose.at(static_cast<int>(row), static_cast<int>(col));
    };
    // The indices run cyclically, which already gives each cofactor its sign, so no factor of -1
    // appears. For i = 0, j = 1 this is a12 * a20 - a10 * a22.
    std::array<std::array<float, 3>, 3> cof{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3,
                              j2 = (j + 2) % 3;
            cof[i][j] = a(i1, j1) * a(i2, j2) - a(i1, j2) * a(i2, j1);
        }
    // Dividing the cofactors by the determinant gives the inverse transpose, which keeps normals
    // at right angles to faces under uneven scale. A uniform scale of 2 has cofactors of 4 and a
    // determinant of 8, so normals shrink to one half and are not of unit length. A flattened
    // matrix, with a determinant near zero, gets the identity instead of a division by zero.
    const float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t row = 0; row < 3; ++row)
            r.normal[c][row] =
                std::abs(det) < 1e-12f ? (row == c ? 1.0f : 0.0f) : cof[row][c] / det;
    r.light0 = {0.16169041f, 0.80845207f, -0.56591642f, 0};
    r.light1 = {-0.16169041f, 0.80845207f, 0.56591642f, 0};
    r.light_map = frame.light_map;
    r.params = frame.params;
    return r;
}

// The blocking way in: it loads the data, then runs the whole GPU setup with no upload allowance
// to stop it. creation_ms covers both the load and the setup.
tl::expected<ViewModelRenderer, ItemError> ViewModelRenderer::create(
    gpu_api::Device& device, gpu_api::TextureFormat target_format,
    const resources::ResourceReader& source, const items::WeaponLoadOptions& options) {
    const auto start = Clock::now();
    items::WeaponLoadOptions within_device = options;
    const std::uint32_t side = device.limits().max_texture_dimension_2d;
    // The loader gets the smaller of the caller's limit and the device's, so that a texture it
    // accepts also fits the device when set_up_piece() creates it.
    within_device.max_texture_side = std::min(options.max_texture_side, side);
    auto data = TRY(items::load_weapon_data(source, within_device));
    ViewModelRenderer renderer =
        ViewModelRenderer::start(target_format, std::move(data), options.refusals);
    // The stacks the draws refuse are said where the load's warnings went.
    if (options.refusals == nullptr && options.print)
        renderer.own_refusals_ = items::ModelRefusals(options.print);
    TRY(renderer.set_up(device, nullptr));
    renderer.counters_.creation_ms = ms_since(start);
    return renderer;
}

// The GPU state while it is being made, and where the making is.
struct ViewModelRenderer::Setup {
    // The steps run in this order. Textures need the layouts of the pipeline step, and indices
    // need the largest mesh size found while the vertex buffer is made.
    enum class Step { pipeline, textures, vertices, indices, uniforms, done };
    Step step = Step::pipeline;
    gpu_api::TextureFormat format = gpu_api::TextureFormat::Bgra8Unorm;
    // Vertices of all meshes together, the missing model included. It sizes the vertex buffer, so
    // it must equal the sum over data_.meshes.
    std::uint64_t vertex_count = 0;
    Gpu g;
    std::size_t next = 0;                     // the texture or mesh being written
    std::optional<gpu_api::Texture> texture;  // the one being written
    // A view into the texture's pixels with the count of rows written so far. The pixels must stay
    // in place until it is done.
    gpu_api::TextureRows rows;
    bool buffer_made = false;  // of the step's vertices or indices
    // A view into a mesh's vertices or into `indices`, with the progress of the write; the viewed
    // vector must outlive it.
    gpu_api::BufferBytes bytes;
    std::uint32_t largest = 0;  // quads of a mesh
    std::vector<std::uint32_t> indices;
    // Time spent inside set_up() over all its calls, without the frames in between.
    Clock::duration spent{};
};

// Touches no device: it only completes the data and decides whether there is GPU work to do.
// Without a Setup, set_up() reports completion at once and draw() draws nothing.
ViewModelRenderer ViewModelRenderer::start(gpu_api::TextureFormat target_format,
                                           items::WeaponData data, items::ModelRefusals* refusals) {
    ViewModelRenderer r;
    r.data_ = std::move(data);
    r.shared_refusals_ = refusals;
    for (auto& t : r.tints_) t = {1, 1, 1, 1};
    r.draw_list_.reserve(max_viewmodel_parts);
    std::uint64_t vertex_count = 0;
    for (const auto& mesh : r.data_.meshes) vertex_count += mesh.vertices.size();
    if (std::any_of(r.data_.entries.begin(), r.data_.entries.end(),
                    [](const auto& entry) { return entry.has_value(); })) {
        // The missing model, drawn in place of a stack past the budget and
        // of a model whose file was refused. Its checkerboard holds no
        // view-model block, so the shader draws it as an ordinary item,
        // posed and lit.
        const items::BakedModel& missing = *items::missing_baked_model();
        items::WeaponMesh mesh;
        for (const items::ModelQuad& quad : missing.quads)
            mesh.vertices.insert(mesh.vertices.end(), quad.vertices.begin(), quad.vertices.end());
        // The texture index is taken before the missing texture is appended, so it points at that
        // new last entry. All the quads count as opaque and none as translucent.
        mesh.groups.push_back({static_cast<std::uint32_t>(r.data_.textures.size()), 0,
                               static_cast<std::uint32_t>(missing.quads.size()), 0});
        mesh.cost = missing.cost;
        vertex_count += mesh.vertices.size();
        const items::TextureImage& image = *items::missing_texture();
        r.data_.textures.push_back(
            {std::string(items::missing_texture_id), image.pixels, image.width, image.height});
        // Also taken before the push, for the same reason. Entries marked with missing_weapon_mesh
        // are then pointed at this mesh, while entries without a value stay absent and are skipped
        // when drawn.
        r.missing_mesh_ = static_cast<std::uint32_t>(r.data_.meshes.size());
        r.data_.meshes.push_back(std::move(mesh));
        for (auto& entry : r.data_.entries)
            if (entry && entry->mesh == items::missing_weapon_mesh) entry->mesh = *r.missing_mesh_;
    }
    // Without vertices there is nothing to draw and no buffer to bind: an
    // empty buffer would be refused.
    if (vertex_count != 0) {
        r.setup_ = std::make_unique<Setup>();
        r.setup_->format = target_format;
        r.setup_->vertex_count = vertex_count;
    } else {
        r.data_.meshes = {};
        r.data_.textures = {};
    }
    return r;
}

// Takes a ready pipeline and begins at the textures. The target format comes from the pipeline, so
// the two cannot differ.
ViewModelRenderer ViewModelRenderer::start(ViewModelPipeline pipeline, items::WeaponData data,
                                           items::ModelRefusals* refusals) {
    ViewModelRenderer r = start(pipeline.format, std::move(data), refusals);
    if (r.setup_) {
        r.setup_->g.base = std::move(pipeline);
        r.setup_->step = Setup::Step::textures;
    }
    return r;
}

// Returns true when nothing is left to do and false when it should be called again, normally in a
// later frame. After an error the Setup is gone and gpu_ stays empty: the error is returned once,
// later calls return true and draws do nothing.
tl::expected<bool, ItemError> ViewModelRenderer::set_up(gpu_api::Device& device,
                                                        gpu_api::UploadAllowance* uploads) {
    if (!setup_) return true;
    const auto began = Clock::now();
    gpu_api::Result<bool> more = true;
    // Ends for one of three reasons: a piece failed, the allowance closed, or a piece reported
    // that it could not go on now. The last covers both the finished state and a write that made
    // no progress.
    while (*more && (uploads == nullptr || uploads->open())) {
        more = set_up_piece(device, uploads);
        if (!more) break;
    }
    setup_->spent += Clock::now() - began;
    counters_.gpu_setup_ms = std::chrono::duration<double, std::milli>(setup_->spent).count();
    if (more && setup_->step != Setup::Step::done) return false;
    // Moved only once the last step is done, so draw() cannot see half-made state.
    if (more) gpu_ = std::move(setup_->g);
    // Only the GPU copies of the geometry and pixels are kept; after a
    // failure nothing is.
    setup_.reset();
    data_.meshes = {};
    data_.textures = {};
    if (!more) return tl::unexpected(gpu_error(more.error()));
    return true;
}

// Every failure here is the GPU layer's; set_up() makes it the client's
// error once.
gpu_api::Result<bool> ViewModelRenderer::set_up_piece(gpu_api::Device& device,
                                                      gpu_api::UploadAllowance* uploads) {
    Setup& s = *setup_;
    Gpu& g = s.g;
    std::optional<gpu_api::UploadAllowance::Piece> piece;
    // Holds a piece of the allowance until the function returns. Steps that create objects use it;
    // the row and byte writes are handed the allowance directly.
    const auto timed = [&] {
        if (uploads != nullptr) piece.emplace(*uploads);
    };
    switch (s.step) {
        case Setup::Step::pipeline: {
            // Compiling the pipeline is one piece, likely a frame's whole
            // allowance: the client makes it before its first frame instead.
            timed();
            g.base = TRY(make_pipeline(device, s.format));
            s.step = Setup::Step::textures;
            return true;
        }
        case Setup::Step::textures: {
            if (s.next == data_.textures.size()) {
                s.step = Setup::Step::vertices;
                s.next = 0;
                return true;
            }
            // A texture takes several calls: create it, write its rows, then make its bind group
            // and move on to the next. s.texture being set is what tells the first stage from the
            // others.
            items::WeaponTexture& t = data_.textures[s.next];
            if (!s.texture) {
                timed();
                // A plain Unorm format hands the shader the stored bytes scaled to 0..1. An sRGB
                // format would bend the values, and with them the data that a view-model block
                // keeps in its pixels.
                s.texture = TRY(device.create_texture(
                    {t.name,
                     {t.width, t.height, 1},
                     1,
                     gpu_api::TextureFormat::Rgba8Unorm,
                     gpu_api::TextureUsage::TextureBinding | gpu_api::TextureUsage::CopyDst}));
                s.rows = {{0, 0, 0}, t.width, t.height, std::as_bytes(std::span(t.pixels))};
                return true;
            }
            const std::uint32_t before = s.rows.written;
            TRY(gpu_api::write_texture_rows(device.queue(), *s.texture, s.rows, uploads));
            // No new rows means that the allowance is used up; returning false then stops the loop
            // in set_up() from spinning.
            if (!s.rows.done()) return s.rows.written != before;
            timed();
            const gpu_api::TextureView view = TRY(s.texture->create_view());
            // One bind group per texture, in the order of data_.textures, so a group's texture
            // index can be used directly in g.textures.
            g.textures.push_back(TRY(device.create_bind_group(
                {t.name, &g.base.texture_layout, {{0, &view}, {1, &g.base.sampler}}})));
            counters_.texture_bytes += std::uint64_t{t.width} * t.height * 4;
            // Nothing reads the pixels again: the GPU's copy is drawn.
            t.pixels = {};
            s.texture.reset();
            ++s.next;
            return true;
        }
        case Setup::Step::vertices: {
            // The first call of this step makes the buffer and the draw tables for all meshes;
            // later calls copy one mesh after another.
            if (!s.buffer_made) {
                timed();
                g.vertices = TRY(device.create_buffer(
                    {"viewmodel köşeleri", s.vertex_count * sizeof(items::ModelVertex),
                     gpu_api::BufferUsage::Vertex | gpu_api::BufferUsage::CopyDst}));
                std::uint32_t first_vertex = 0;
                for (const auto& mesh : data_.meshes) {
                    MeshSpan span{static_cast<std::uint32_t>(g.records.size()), 0, first_vertex,
                                  mesh.cost};
                    for (const auto& group : mesh.groups) {
                        // Index ranges, six indices to a quad, opaque quads first and translucent
                        // ones straight after. With first_quad 2, 3 opaque and 1 translucent
                        // quads, the ranges are 12 to 30 and 30 to 36. They count from the mesh's
                        // own first quad, not from the start of the shared buffer.
                        const std::uint32_t a = 6 * group.first_quad, b = a + 6 * group.opaque,
                                            c = b + 6 * group.translucent;
                        g.records.push_back({a, b, b, c, group.texture});
                    }
                    span.end_record = static_cast<std::uint32_t>(g.records.size());
                    g.meshes.push_back(span);
                    // Meshes lie end to end in the buffer. The upload below uses this start as a
                    // byte offset and the draw uses it as the base vertex, so both must keep the
                    // order of data_.meshes.
                    first_vertex += static_cast<std::uint32_t>(mesh.vertices.size());
                    s.largest =
                        std::max(s.largest, static_cast<std::uint32_t>(mesh.vertices.size() / 4));
                }
                counters_.vertex_bytes = s.vertex_count * sizeof(items::ModelVertex);
                s.buffer_made = true;
                s.next = 0;
                s.bytes = {};
                return true;
            }
            if (s.next == data_.meshes.size()) {
                s.step = Setup::Step::indices;
                s.buffer_made = false;
                return true;
            }
            items::WeaponMesh& mesh = data_.meshes[s.next];
            // Begins a new mesh only when no write is under way; a write cut short by the
            // allowance keeps its position instead.
            if (s.bytes.bytes.empty() && s.bytes.written == 0)
                s.bytes = {
                    std::uint64_t{g.meshes[s.next].first_vertex} * sizeof(items::ModelVertex),
                    std::as_bytes(std::span(mesh.vertices))};
            const std::uint64_t before = s.bytes.written;
            TRY(gpu_api::write_buffer_bytes(device.queue(), g.vertices, s.bytes, uploads));
            if (!s.bytes.done()) return s.bytes.written != before;
            mesh.vertices = {};
            s.bytes = {};
            ++s.next;
            return true;
        }
        case Setup::Step::indices: {
            if (!s.buffer_made) {
                timed();
                // One index list serves every mesh, because each draw adds its mesh's first
                // vertex. It therefore only has to reach the largest mesh, and has at least one
                // quad so that the buffer is not empty.
                s.indices = items::quad_index_list(std::max(s.largest, 1u));
                g.indices = TRY(device.create_buffer(
                    {"viewmodel dizinleri", s.indices.size() * 4,
                     gpu_api::BufferUsage::Index | gpu_api::BufferUsage::CopyDst}));
                counters_.index_bytes = s.indices.size() * 4;
                s.bytes = {0, std::as_bytes(std::span(s.indices))};
                s.buffer_made = true;
                return true;
            }
            const std::uint64_t before = s.bytes.written;
            TRY(gpu_api::write_buffer_bytes(device.queue(), g.indices, s.bytes, uploads));
            if (!s.bytes.done()) return s.bytes.written != before;
            s.indices = {};
            s.step = Setup::Step::uniforms;
            return true;
        }
        case Setup::Step::uniforms: {
            timed();
            const std::uint32_t align =
                std::max(device.limits().min_uniform_buffer_offset_alignment, 1u);
            // Rounds the record size up to the device's alignment, as dynamic offsets must be
            // multiples of it. With an alignment of 256, a record of 300 bytes would take 512.
            g.slot_size =
                (static_cast<std::uint32_t>(sizeof(ViewModelRecord)) + align - 1) / align * align;
            g.uniforms = TRY(device.create_buffer(
                {"viewmodel sabitleri", std::uint64_t{g.slot_size} * slot_count,
                 gpu_api::BufferUsage::Uniform | gpu_api::BufferUsage::CopyDst}));
            g.uniform_group = TRY(device.create_bind_group(
                {"viewmodel sabitleri",
                 &g.base.uniform_layout,
                 {{0, gpu_api::BufferBinding{&g.uniforms, 0, sizeof(ViewModelRecord)}}}}));
            counters_.uniform_bytes = std::uint64_t{g.slot_size} * slot_count;
            g.staging.assign(std::size_t{g.slot_size} * slot_count, std::byte{0});
            g.slots.reserve(max_viewmodel_parts);
            s.step = Setup::Step::done;
            return false;
        }
        case Setup::Step::done:
            break;
    }
    return false;
}

// Draws one frame of the hand. Many early returns are normal results and not errors: an empty
// hand, an unknown model or an empty target. last_parts_ and last_draws_ are cleared first, so
// after such a return they read zero.
tl::expected<void, ItemError> ViewModelRenderer::draw(gpu_api::Device& device,
                                                      gpu_api::CommandEncoder& encoder,
                                                      const gpu_api::TextureView& target,
                                                      const client_net::ItemView* held,
                                                      const ViewModelFrameInputs& in) {
    last_parts_ = 0;
    last_draws_ = {};
    if (!gpu_) return {};
    Gpu& g = *gpu_;
    static const client_net::ItemView empty_hand;
    const client_net::ItemView& current = held ? *held : empty_hand;
    const items::ItemModelSet& set = *data_.set;
    const items::ItemModelEntry* entry =
        items::find_model_by_id(set, current.model ? *current.model : current.item);
    // Stepped before any decision about drawing, so that the animation goes on while nothing is
    // visible. From here on the stack is animation_.shown, which can differ from the held one
    // during a swap.
    items::step_viewmodel_animation(animation_, static_cast<std::uint64_t>(in.game_time), current,
                                    in.attack_strength,
                                    entry ? entry->hand_animation_on_swap : true);
    if (!animation_.shown || animation_.shown->item.empty()) return {};
    const client_net::ItemView& shown = *animation_.shown;
    const auto model =
        items::draw_viewmodel_item(set, data_.entries, shown, in.hand == 1, draw_list_);
    if (!model) return {};

    const bool crossbow = is_crossbow(shown.item);
    const items::ViewModelPose pose{
        in.swing, items::equip_offset(animation_, model->swap_animation_scale, in.partial_tick),
        in.hand == 1, crossbow, crossbow};
    const ViewModelFrame frame =
        viewmodel_frame(in, items::viewmodel_pose_matrix(pose), g.base.srgb);

    g.slots.clear();
    if (over_stack_budget(g)) {
        const std::string_view id = shown.model ? *shown.model : shown.item;
        if (const items::ItemModelEntry* refused = items::find_model_by_id(set, id))
            stack_refusals_.report(shared_refusals_ != nullptr ? *shared_refusals_ : own_refusals_,
                                   *refused, id);
        if (missing_mesh_)
            place_part(g, frame, items::default_display_matrix(), *missing_mesh_, shown,
                       std::numeric_limits<std::uint32_t>::max());
    } else {
        for (const items::ModelPair& pair : draw_list_) {
            if (pair.model >= data_.entries.size() || !data_.entries[pair.model]) continue;
            // Keeps the slots within the records that staging and the uniform buffer have room
            // for.
            if (g.slots.size() == max_viewmodel_parts) break;
            const items::FirstPersonModelEntry& part = *data_.entries[pair.model];
            if (part.mesh >= g.meshes.size()) continue;
            place_part(g, frame, in.hand == 1 ? part.left : part.right, part.mesh, shown,
                       pair.tints);
        }
    }
    // Comes before the depth texture is made, since a texture with a zero side is not valid.
    if (in.width == 0 || in.height == 0 || g.slots.empty()) return {};

    // The depth texture must have the target's size, so it is remade when that changes. The sizes
    // are stored after both calls succeed; if the view fails, the next frame still sees a
    // difference and tries again.
    if (!g.depth || g.depth_width != in.width || g.depth_height != in.height) {
        g.depth = TRY(gpu(device.create_texture({"viewmodel derinliği",
                                                 {in.width, in.height, 1},
                                                 1,
                                                 gpu_api::TextureFormat::Depth32Float,
                                                 gpu_api::TextureUsage::RenderAttachment})));
        g.depth_view = TRY(gpu(g.depth->create_view()));
        g.depth_width = in.width;
        g.depth_height = in.height;
        counters_.depth_bytes = std::uint64_t{in.width} * in.height * 4;
    }
    // Uploads only the records in use: three parts take six slots. Staging keeps the slot spacing,
    // so one write is enough.
    TRY(gpu(device.queue().write_buffer(
        g.uniforms, 0,
        std::span(g.staging.data(), 2 * g.slots.size() * std::size_t{g.slot_size}))));

    g.pass.color_attachments[0].view = &target;
    g.pass.depth_stencil_attachment->view = &*g.depth_view;
    gpu_api::RenderPass pass = encoder.begin_render_pass(g.pass);
    pass.set_vertex_buffer(0, g.vertices);
    pass.set_index_buffer(g.indices, gpu_api::IndexFormat::Uint32);
    pass.set_pipeline(g.base.pipeline);
    // All cutout quads of all parts come before any translucent ones, so that translucent faces
    // blend over the complete solid weapon and do not hide solid parts drawn later.
    for (std::uint32_t p = 0; p < 2; ++p) {
        for (std::size_t u = 0; u < g.slots.size(); ++u) {
            const MeshSpan& mesh = g.meshes[g.slots[u]];
            for (std::uint32_t i = mesh.first_record; i < mesh.end_record; ++i) {
                const DrawRecord& rec = g.records[i];
                const std::uint32_t first = p == 0 ? rec.cutout_first : rec.translucent_first;
                const std::uint32_t end = p == 0 ? rec.cutout_end : rec.translucent_end;
                if (rec.texture >= g.textures.size() || first == end) continue;
                // The same formula as in place_part(): part 2 in the translucent pass reads slot 1
                // + 2 * 2 = 5.
                const std::uint32_t offset = static_cast<std::uint32_t>((p + 2 * u) * g.slot_size);
                pass.set_bind_group(0, g.uniform_group, std::span(&offset, 1));
                pass.set_bind_group(1, g.textures[rec.texture]);
                pass.draw_indexed(end - first, 1, first,
                                  static_cast<std::int32_t>(mesh.first_vertex), 0);
                ++last_draws_[p];
            }
        }
    }
    pass.end();
    last_parts_ = static_cast<std::uint32_t>(g.slots.size());
    return {};
}

// Adds up the costs and stops at the first sum past the budget. It skips the same absent entries
// and meshes as draw(), so a part that cannot be drawn does not count against the stack.
bool ViewModelRenderer::over_stack_budget(const Gpu& g) const {
    // Every part of the list counts, also those past the parts one frame
    // places.
    items::StackCost cost;
    for (const items::ModelPair& pair : draw_list_) {
        if (pair.model >= data_.entries.size() || !data_.entries[pair.model]) continue;
        const std::uint32_t mesh = data_.entries[pair.model]->mesh;
        if (mesh >= g.meshes.size()) continue;
        cost += g.meshes[mesh].cost;
        if (!items::within_stack_budget(cost)) return true;
    }
    return false;
}

// Takes the next free slot, so the caller must make sure that fewer than max_viewmodel_parts are
// used. Nothing reaches the GPU here; draw() uploads staging once all parts are placed.
void ViewModelRenderer::place_part(Gpu& g, const ViewModelFrame& frame, const Mat4& display,
                                   std::uint32_t mesh, const client_net::ItemView& shown,
                                   std::uint32_t tints) {
    const items::ItemModelSet& set = *data_.set;
    ViewModelRecord record = viewmodel_record(frame, display);
    std::uint32_t tint_count = 0;
    if (tints < set.tint_lists.size()) {
        const auto& list = set.tint_lists[tints];
        // The record has room for four tints, so further ones in the list are dropped.
        tint_count = static_cast<std::uint32_t>(std::min<std::size_t>(list.size(), 4));
        const auto& colours = shown.custom_model_data.colors;
        for (std::uint32_t i = 0; i < tint_count; ++i)
            tints_[i] = colour_of(list[i].colour(colours));
    }
    // tints_ outlives the call, so entries past tint_count still hold earlier colours. The count
    // in params[2] says how many belong to this part.
    record.tints = tints_;
    record.params[2] = float(tint_count);
    const std::size_t slot = g.slots.size();
    // The two copies differ only in params[3], the pass number, which matches the p of the draw
    // loop.
    for (int pass = 0; pass < 2; ++pass) {
        record.params[3] = float(pass);
        std::memcpy(g.staging.data() + (2 * slot + std::size_t(pass)) * g.slot_size, &record,
                    sizeof record);
    }
    g.slots.push_back(mesh);
}

// Defaulted here and not in the header because setup_ owns a Setup, and destroying one needs the
// full type, which is defined in this source file.
ViewModelRenderer::ViewModelRenderer() = default;
ViewModelRenderer::ViewModelRenderer(ViewModelRenderer&&) noexcept = default;
ViewModelRenderer& ViewModelRenderer::operator=(ViewModelRenderer&&) noexcept = default;
ViewModelRenderer::~ViewModelRenderer() = default;

}  // namespace client::render
