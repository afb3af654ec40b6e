// The block renderer's particles: their pipelines, the atlas of their
// textures and the instances of each frame.

#include "client/render/world/block_renderer.hpp"

#include "client/render/world/descriptors.hpp"
#include "client/render/world/shaders.hpp"

namespace client::render {

namespace gpu = platform::gpu;
using gpu::BufferUsage;
using gpu::ShaderStage;
using gpu::TextureUsage;

namespace {

// A 4x4 float matrix of 64 bytes and three groups of four floats: 64 + 3 * 16 = 112. The
// static_assert in upload_particles holds the struct to it.
constexpr std::uint64_t particle_uniform_bytes = 112;
// Counted in instances; build_particles turns it into bytes.
constexpr std::uint64_t particle_instances_at_start = 1024;

}  // namespace

// Must run after the atlas view and sampler exist, because the bind group made here refers to
// both.
gpu::Result<void> BlockRenderer::build_particles(gpu::TextureFormat format) {
    gpu::Device& d = device_;
    particle_vertex_ =
        TRY(d.create_shader_module("parçacıklar", client_render_shaders::particles_vert));
    // Index 0 is opaque and 1 translucent, here, in the pipelines and in draw_particles.
    particle_fragments_[0] =
        TRY(d.create_shader_module("parçacıklar", client_render_shaders::particles_opaque_frag));
    particle_fragments_[1] = TRY(
        d.create_shader_module("parçacıklar", client_render_shaders::particles_translucent_frag));
    // Starts without contents; upload_particles copies the pictures in as they come, which is why
    // it needs CopyDst.
    particle_texture_ =
        TRY(d.create_texture({"parçacık dokuları",
                              {particle_atlas_size, particle_atlas_size, 1},
                              1,
                              gpu::TextureFormat::Rgba8Unorm,
                              TextureUsage::CopyDst | TextureUsage::TextureBinding}));
    particle_view_ = TRY(particle_texture_.create_view());
    particle_sampler_ =
        TRY(d.create_sampler(nearest_sampler("parçacık dokuları", gpu::FilterMode::Nearest)));
    particle_uniforms_ = TRY(d.create_buffer(
        {"parçacıklar", particle_uniform_bytes, BufferUsage::Uniform | BufferUsage::CopyDst}));
    particle_layout_ = TRY(d.create_bind_group_layout(
        {"parçacıklar",
         {uniform_entry(0, ShaderStage::Vertex | ShaderStage::Fragment), texture_entry(1),
          sampler_entry(2), texture_entry(3), sampler_entry(4)}}));
    particle_group_ = TRY(d.create_bind_group({"parçacıklar",
                                               &particle_layout_,
                                               {{0, gpu::BufferBinding{&particle_uniforms_}},
                                                {1, &particle_view_},
                                                {2, &particle_sampler_},
                                                {3, &atlas_view_},
                                                {4, &atlas_sampler_}}}));
    particle_pipeline_layout_ = TRY(d.create_pipeline_layout({"parçacıklar", {&particle_layout_}}));
    for (std::size_t i = 0; i < 2; ++i) {
        gpu::RenderPipelineDescriptor p;
        p.label = "parçacıklar";
        p.layout = &particle_pipeline_layout_;
        // The only buffer advances per instance, so a particle is one record and its corners come
        // from the vertex index. The offsets must follow ParticleGpuInstance, whose bytes are
        // uploaded as they lie in memory; the last attribute ends at 48 + 8 = 56.
        p.vertex = {&particle_vertex_,
                    "main",
                    {{particle_instance_bytes,
                      gpu::VertexStepMode::Instance,
                      {{gpu::VertexFormat::Float32x3, 0, 0},
                       {gpu::VertexFormat::Float32, 12, 1},
                       {gpu::VertexFormat::Float32x4, 16, 2},
                       {gpu::VertexFormat::Float32x4, 32, 3},
                       {gpu::VertexFormat::Float32x2, 48, 4}}}}};
        // Translucent particles are tested against depth but do not write it, so one does not hide
        // another behind it. Nearer means a greater depth, as the world pass clears to 0.
        p.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, i == 0,
                                                 gpu::CompareFunction::GreaterEqual};
        std::optional<gpu::BlendState> blend;
        if (i == 1) blend = gpu::BlendState::alpha_blending();
        p.fragment = gpu::FragmentState{&particle_fragments_[i], "main", {{format, blend}}};
        particle_pipelines_[i] = TRY(d.create_render_pipeline(p));
    }
    // Kept in bytes, to compare directly with the size of a frame's instances.
    particle_capacity_ = particle_instances_at_start * particle_instance_bytes;
    particle_instances_ = TRY(d.create_buffer(
        {"parçacık örnekleri", particle_capacity_, BufferUsage::Vertex | BufferUsage::CopyDst}));
    return {};
}

ParticleUpload particle_upload(const AtlasWrite& write,
                               std::shared_ptr<const resources::RgbaImage> image) {
    // This span points into the image. The shared pointer is moved into the same upload, so the
    // pixels live as long as the rows still to be written.
    const auto pixels = std::as_bytes(std::span(image->pixels));
    return {std::move(image), {{write.x, write.y, 0}, write.width, write.height, pixels}};
}

// Sends waiting pictures first, then the frame's instances and uniforms. The instances must hold
// the opaque ones first and the translucent ones after them, since draw_particles finds them by
// these two counts. A null allowance puts no limit on the pictures.
void BlockRenderer::upload_particles(const FrameCamera& camera,
                                     std::deque<ParticleUpload>& textures,
                                     gpu::UploadAllowance* uploads,
                                     std::span<const ParticleGpuInstance> instances,
                                     std::uint32_t opaque, std::uint32_t translucent) {
    gpu::Queue& queue = device_.queue();
    while (!textures.empty() && (uploads == nullptr || uploads->open())) {
        ParticleUpload& next = textures.front();
        if (auto r = gpu::write_texture_rows(queue, particle_texture_, next.rows, uploads); !r) {
            device_.report(r.error());
            // A picture that fails is dropped, or it would hold up those behind it on each later
            // frame.
            textures.pop_front();
            continue;
        }
        // A picture written only in part stays at the front, and a later call goes on with it.
        if (!next.rows.done()) break;
        textures.pop_front();
    }
    // Cleared before any early return, so a frame whose instances did not reach the buffer draws
    // no particles instead of stale ones.
    opaque_particles_ = translucent_particles_ = 0;
    const std::uint64_t bytes = instances.size() * particle_instance_bytes;
    if (bytes > particle_capacity_) {
        // The buffer grows by powers of two, never beyond the device's largest.
        std::uint64_t capacity = 64;
        while (capacity < bytes) capacity <<= 1;
        // A need of 100000 bytes asks for 131072; if that is over the limit, this frame goes
        // without particles.
        if (capacity > device_.limits().max_buffer_size) return;
        auto grown = device_.create_buffer(
            {"parçacık örnekleri", capacity, BufferUsage::Vertex | BufferUsage::CopyDst});
        if (!grown) {
            device_.report(grown.error());
            return;
        }
        // The old contents are not copied, because the whole list is written again below.
        particle_instances_ = std::move(*grown);
        particle_capacity_ = capacity;
    }
    // The camera's right and up turn the particles' squares to face it.
    const float a = 3.1415927f - camera.yaw * 3.1415927f / 180.0f;
    const float b = -camera.pitch * 3.1415927f / 180.0f;
    const Quaternion q = axis_turn_y(a) * axis_turn_x(b);
    const Mat4 turn = Mat4::rotation(q.x, q.y, q.z, q.w);
    const Float3 right = turn.transform_vector({1, 0, 0}), up = turn.transform_vector({0, 1, 0});
    struct ParticleGlobals {
        Mat4 view_projection;
        std::array<float, 4> right, up, options;
    } g{frame_view_projection(camera),
        {right.x, right.y, right.z, 0},
        {up.x, up.y, up.z, 0},
        {srgb_ ? 1.0f : 0.0f, 0, 0, 0}};
    static_assert(sizeof(ParticleGlobals) == particle_uniform_bytes);
    // A failure here is only reported and the particles are still drawn, unlike a failed instance
    // write, which leaves the counts at 0.
    if (auto w = queue.write_buffer(particle_uniforms_, 0, std::as_bytes(std::span(&g, 1))); !w)
        device_.report(w.error());
    if (!instances.empty())
        if (auto w = queue.write_buffer(particle_instances_, 0, std::as_bytes(instances)); !w) {
            device_.report(w.error());
            return;
        }
    opaque_particles_ = opaque;
    translucent_particles_ = translucent;
}

// Returns whether a draw was recorded, which world_pass adds to its count of draw calls.
bool BlockRenderer::draw_particles(gpu::RenderPass& pass, bool translucent, std::uint32_t first,
                                   std::uint32_t count) {
    if (count == 0) return false;
    pass.set_pipeline(particle_pipelines_[translucent ? 1 : 0]);
    pass.set_bind_group(0, particle_group_);
    pass.set_vertex_buffer(0, particle_instances_);
    // Six vertices make the two triangles of a square, and first skips to the wanted part of the
    // instance buffer.
    pass.draw(6, count, 0, first);
    return true;
}

}  // namespace client::render
