/*
 * Draws the GUI's rectangles as instanced quads in a single render pass. One buffer holds the
 * layers end to end: layer 0 goes through the inverting crosshair pipeline, the rest through the
 * normal one. After create, upload writes the layers and records their sizes in counts_, which
 * draw relies on to split the buffer, so upload must come before the draw that shows its data.
 * Atlas pixels arrive separately through upload_atlas_regions.
 */
#include "client/gui/rect_pipeline.hpp"

#include "client/gui/shaders.hpp"
#include "client/gui/texts.hpp"

#include <algorithm>
#include <numeric>

namespace client::gui {

namespace gpu_api = platform::gpu;
using gpu_api::BlendComponent;
using gpu_api::BlendFactor;
using gpu_api::BlendState;

namespace {

constexpr std::uint32_t initial_capacity = 4096;

// The two pipelines built here share the layout, shaders and vertex format and differ only in
// label and blending.
tl::expected<gpu_api::RenderPipeline, GuiError> rect_pipeline(const gpu_api::Device& device,
                                                              const gpu_api::PipelineLayout& layout,
                                                              const gpu_api::ShaderModule& vertex,
                                                              const gpu_api::ShaderModule& fragment,
                                                              gpu_api::TextureFormat format,
                                                              std::string label, BlendState blend) {
    gpu_api::RenderPipelineDescriptor d;
    d.label = std::move(label);
    d.layout = &layout;
    // The offsets 0, 16 and 32 must match GuiRectInstance: two groups of four floats, then four
    // colour bytes. The data advances once per instance, so the four corners of a quad share one
    // record.
    d.vertex = {&vertex,
                "main",
                {{sizeof(GuiRectInstance),
                  gpu_api::VertexStepMode::Instance,
                  {{gpu_api::VertexFormat::Float32x4, 0, 0},
                   {gpu_api::VertexFormat::Float32x4, 16, 1},
                   {gpu_api::VertexFormat::Unorm8x4, 32, 2}}}}};
    d.primitive.topology = gpu_api::PrimitiveTopology::TriangleStrip;
    d.primitive.cull_mode = gpu_api::CullMode::None;
    d.fragment =
        gpu_api::FragmentState{&fragment, "main", {{format, blend, gpu_api::ColorWrites::All}}};
    return gpu(device.create_render_pipeline(d));
}

}  // namespace

// Gives 8192 for 5000 and 1 for 0. Above 2^63 the shift drops the only set bit and p becomes 0,
// which ends the loop and returns n itself.
std::uint64_t next_power_of_two(std::uint64_t n) {
    std::uint64_t p = 1;
    while (p < n && p != 0) p <<= 1;
    return p == 0 ? n : p;
}

GuiRectInstance GuiRectInstance::make(std::array<float, 4> rect, std::array<float, 4> uv,
                                      std::uint32_t argb) {
    GuiRectInstance out{};
    std::copy(rect.begin(), rect.end(), out.rect);
    std::copy(uv.begin(), uv.end(), out.uv);
    // Reorders the packed colour to red, green, blue, alpha bytes: 0x80FF2010 becomes FF, 20, 10,
    // 80.
    out.colour[0] = static_cast<std::uint8_t>(argb >> 16);
    out.colour[1] = static_cast<std::uint8_t>(argb >> 8);
    out.colour[2] = static_cast<std::uint8_t>(argb);
    out.colour[3] = static_cast<std::uint8_t>(argb >> 24);
    return out;
}

GuiRectPipeline::GuiRectPipeline(GuiRectPipeline&&) noexcept = default;
GuiRectPipeline& GuiRectPipeline::operator=(GuiRectPipeline&&) noexcept = default;
GuiRectPipeline::~GuiRectPipeline() = default;

tl::expected<GuiRectPipeline, GuiError> GuiRectPipeline::create(
    const gpu_api::Device& device, gpu_api::TextureFormat surface_format) {
    const std::uint32_t limit = device.limits().max_texture_dimension_2d;
    // Checked before anything is created, so a device with too small a texture limit gets an error
    // naming both sizes.
    if (limit < gui_atlas_size)
        return tl::unexpected(texts::atlas_beyond_device(gui_atlas_size, limit));
    GuiRectPipeline p;
    p.atlas_ = TRY(gpu(device.create_texture(
        {"arayüz atlası",
         {gui_atlas_size, gui_atlas_size, 1},
         1,
         gpu_api::TextureFormat::Rgba8Unorm,
         gpu_api::TextureUsage::CopyDst | gpu_api::TextureUsage::TextureBinding})));
    p.atlas_view_ = TRY(gpu(p.atlas_.create_view()));
    p.layout_ = TRY(gpu(device.create_bind_group_layout(
        {"arayüz",
         {{0, gpu_api::ShaderStage::Fragment,
           gpu_api::TextureBindingLayout{gpu_api::TextureSampleType::Float,
                                         gpu_api::TextureViewDimension::D2, false}}}})));
    p.group_ = TRY(gpu(device.create_bind_group({"arayüz", &p.layout_, {{0, &p.atlas_view_}}})));
    p.pipeline_layout_ = TRY(gpu(device.create_pipeline_layout({"arayüz", {&p.layout_}})));
    p.vertex_ = TRY(gpu(device.create_shader_module("arayüz", client_gui_shaders::gui_rect_vert)));
    // An sRGB target encodes colours as they are written, so it gets a fragment shader of its own.
    p.fragment_ = TRY(gpu(device.create_shader_module(
        "arayüz", gpu_api::is_srgb(surface_format) ? client_gui_shaders::gui_rect_srgb_frag
                                                   : client_gui_shaders::gui_rect_frag)));
    const BlendState normal{{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
                            {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}};
    // Computes src * (1 - dst) + dst * (1 - src): a white source turns 0.2 into 0.8, while black
    // leaves the target as it was. The alpha is simply replaced by the source's.
    const BlendState invert{{BlendFactor::OneMinusDst, BlendFactor::OneMinusSrc},
                            {BlendFactor::One, BlendFactor::Zero}};
    p.normal_ = TRY(rect_pipeline(device, p.pipeline_layout_, p.vertex_, p.fragment_,
                                  surface_format, "arayüz", normal));
    p.crosshair_ = TRY(rect_pipeline(device, p.pipeline_layout_, p.vertex_, p.fragment_,
                                     surface_format, "nişangâh", invert));
    p.instances_ = TRY(gpu(device.create_buffer(
        {"arayüz dikdörtgenleri", std::uint64_t{initial_capacity} * sizeof(GuiRectInstance),
         gpu_api::BufferUsage::Vertex | gpu_api::BufferUsage::CopyDst})));
    // Counts instances, not bytes, as does the total that upload compares with it.
    p.capacity_ = initial_capacity;
    p.pass_.label = "arayüz";
    // Load keeps what is already in the target, so the GUI is drawn over it. The view stays null
    // until draw sets it.
    p.pass_.color_attachments = {{nullptr, gpu_api::LoadOp::Load, {}, gpu_api::StoreOp::Store}};
    return p;
}

// The caller must flag each layer whose contents changed; a difference in size alone only causes
// the later layers to be rewritten.
tl::expected<void, GuiError> GuiRectPipeline::upload(const gpu_api::Device& device,
                                                     gpu_api::Queue& queue,
                                                     const RectLayers& layers,
                                                     std::array<bool, rect_layer_count> changed) {
    std::uint64_t total = 0;
    for (const auto& layer : layers) total += layer.size();
    bool replaced = false;
    if (total > capacity_) {
        const std::uint64_t grown = next_power_of_two(total);
        // The capacity is stored in 32 bits. A total just over 2^31 would round up to 2^32, so it
        // is refused before the buffer is touched.
        if (grown > 0xFFFFFFFFull)
            return tl::unexpected(gpu_error(gpu_api::out_of_memory("arayüz dikdörtgenleri")));
        instances_ = TRY(gpu(
            device.create_buffer({"arayüz dikdörtgenleri", grown * sizeof(GuiRectInstance),
                                  gpu_api::BufferUsage::Vertex | gpu_api::BufferUsage::CopyDst})));
        capacity_ = static_cast<std::uint32_t>(grown);
        // The new buffer holds none of the old contents, so unchanged layers must be written again
        // too.
        replaced = true;
    }
    std::uint64_t offset = 0;
    bool moved = false;
    for (std::size_t k = 0; k < rect_layer_count; ++k) {
        const auto& layer = layers[k];
        if (!layer.empty() && (changed[k] || moved || replaced)) {
            TRY(gpu(queue.write_buffer(instances_, offset * sizeof(GuiRectInstance),
                                       std::as_bytes(std::span(layer)))));
            ++counters_.layer_writes;
        }
        // Set after this layer's own write, because a new size shifts only the layers behind it.
        // If a layer grows from 100 to 101, the next one starts one instance later and is
        // rewritten even if unchanged.
        if (layer.size() != counts_[k]) moved = true;
        offset += layer.size();
    }
    // Updated last, since the loop above compares against the previous sizes.
    for (std::size_t k = 0; k < rect_layer_count; ++k)
        counts_[k] = static_cast<std::uint32_t>(layers[k].size());
    return {};
}

tl::expected<void, GuiError> GuiRectPipeline::upload_atlas_regions(
    gpu_api::Queue& queue, std::vector<AtlasRegion>& regions) {
    for (const AtlasRegion& r : regions) {
        // Rows are tightly packed at four bytes a pixel, so pixels must hold width * 4 * height
        // bytes.
        TRY(gpu(queue.write_texture(atlas_, 0, {r.x, r.y, 0}, std::as_bytes(std::span(r.pixels)),
                                    {0, r.width * 4, r.height}, {r.width, r.height, 1})));
        ++counters_.atlas_writes;
    }
    // Reached only when all writes succeeded; a failure leaves the list whole for the caller.
    regions.clear();
    return {};
}

void GuiRectPipeline::draw(gpu_api::CommandEncoder& encoder, const gpu_api::TextureView& target) {
    const std::uint32_t total = std::accumulate(counts_.begin(), counts_.end(), 0u);
    if (total == 0) return;
    // Only the pointer is stored, and it is set again on each draw, so the target may differ
    // between frames.
    pass_.color_attachments[0].view = &target;
    gpu_api::RenderPass pass = encoder.begin_render_pass(pass_);
    pass.set_bind_group(0, group_);
    pass.set_vertex_buffer(0, instances_);
    // Layer 0 goes first, so the other layers cover it where they overlap.
    if (counts_[0] != 0) {
        pass.set_pipeline(crosshair_);
        pass.draw(4, counts_[0], 0, 0);
    }
    if (total > counts_[0]) {
        pass.set_pipeline(normal_);
        // Starts at the instance after layer 0. With layer 0 holding 1 of 43 instances, this draws
        // 42 beginning at instance 1, all remaining layers in one call.
        pass.draw(4, total - counts_[0], 0, counts_[0]);
    }
    pass.end();
}

}  // namespace client::gui
