// Shader modules, pipeline layouts and render pipelines: each checked
// against the rules of the portable interface before the driver sees it.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

#include <algorithm>

namespace platform::gpu::detail {
// Runs when the last holder lets go. The lambda copies the device and module handles instead of
// capturing this, so it can still run after the core is gone. A null handle means creation failed
// or never got that far, and nothing is retired.
ShaderModuleCore::~ShaderModuleCore() {
    if (module)
        device->retire([d = device->device, m = module] { vkDestroyShaderModule(d, m, nullptr); });
}

// Takes the same path as the shader module: a half-built layout, dropped by an early return in
// create_pipeline_layout, still has a null handle and so hands nothing to retire.
PipelineLayoutCore::~PipelineLayoutCore() {
    if (layout)
        device->retire(
            [d = device->device, l = layout] { vkDestroyPipelineLayout(d, l, nullptr); });
}

// Only the pipeline handle is retired here. The layout held in this core has a destructor of its
// own that deals with the layout handle.
RenderPipelineCore::~RenderPipelineCore() {
    if (pipeline)
        device->retire([d = device->device, p = pipeline] { vkDestroyPipeline(d, p, nullptr); });
}

namespace {

// The Vulkan name spells out the width of each component, so Unorm8x4 becomes four 8-bit channels
// in R, G, B, A order. There is no default label, which lets a compiler that warns about unhandled
// enumerators point at a newly added format.
VkFormat vk_vertex_format(VertexFormat f) {
    switch (f) {
        case VertexFormat::Uint8x4:
            return VK_FORMAT_R8G8B8A8_UINT;
        case VertexFormat::Unorm8x4:
            return VK_FORMAT_R8G8B8A8_UNORM;
        case VertexFormat::Snorm8x4:
            return VK_FORMAT_R8G8B8A8_SNORM;
        case VertexFormat::Uint16x2:
            return VK_FORMAT_R16G16_UINT;
        case VertexFormat::Sint16x2:
            return VK_FORMAT_R16G16_SINT;
        case VertexFormat::Unorm16x2:
            return VK_FORMAT_R16G16_UNORM;
        case VertexFormat::Float16x2:
            return VK_FORMAT_R16G16_SFLOAT;
        case VertexFormat::Float16x4:
            return VK_FORMAT_R16G16B16A16_SFLOAT;
        case VertexFormat::Float32:
            return VK_FORMAT_R32_SFLOAT;
        case VertexFormat::Float32x2:
            return VK_FORMAT_R32G32_SFLOAT;
        case VertexFormat::Float32x3:
            return VK_FORMAT_R32G32B32_SFLOAT;
        case VertexFormat::Float32x4:
            return VK_FORMAT_R32G32B32A32_SFLOAT;
        case VertexFormat::Uint32:
            return VK_FORMAT_R32_UINT;
        case VertexFormat::Uint32x2:
            return VK_FORMAT_R32G32_UINT;
        case VertexFormat::Uint32x4:
            return VK_FORMAT_R32G32B32A32_UINT;
        case VertexFormat::Sint32:
            return VK_FORMAT_R32_SINT;
    }
    // Reached only by a value outside the cases above. A new VertexFormat needs its case here as
    // well as a size from vertex_format_size, since create_render_pipeline uses both for the same
    // attribute.
    return VK_FORMAT_UNDEFINED;
}

// Serves both the colour and the alpha half of a blend state. In the alpha half Vulkan takes the
// alpha component of a colour factor, so Src and SrcAlpha give the same result there.
VkBlendFactor vk_blend(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return VK_BLEND_FACTOR_ZERO;
        case BlendFactor::One:
            return VK_BLEND_FACTOR_ONE;
        case BlendFactor::Src:
            return VK_BLEND_FACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrc:
            return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return VK_BLEND_FACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::Dst:
            return VK_BLEND_FACTOR_DST_COLOR;
        case BlendFactor::OneMinusDst:
            return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return VK_BLEND_FACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    }
    return VK_BLEND_FACTOR_ONE;
}

VkBlendOp vk_blend_op(BlendOperation op) {
    switch (op) {
        case BlendOperation::Add:
            return VK_BLEND_OP_ADD;
        case BlendOperation::Subtract:
            return VK_BLEND_OP_SUBTRACT;
        case BlendOperation::ReverseSubtract:
            return VK_BLEND_OP_REVERSE_SUBTRACT;
        // Vulkan ignores both blend factors for Min and Max and compares the raw source and
        // destination values, so the factors set beside them have no effect.
        case BlendOperation::Min:
            return VK_BLEND_OP_MIN;
        case BlendOperation::Max:
            return VK_BLEND_OP_MAX;
    }
    return VK_BLEND_OP_ADD;
}

VkPrimitiveTopology vk_topology(PrimitiveTopology t) {
    switch (t) {
        case PrimitiveTopology::PointList:
            return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        case PrimitiveTopology::LineList:
            return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        case PrimitiveTopology::LineStrip:
            return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
        case PrimitiveTopology::TriangleList:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        case PrimitiveTopology::TriangleStrip:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    }
    return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
}
}  // namespace
}  // namespace platform::gpu::detail

namespace platform::gpu {

using namespace detail;

// Checks only that the words look like SPIR-V; anything deeper is left to the driver. The core is
// built first with a null handle, so a failed creation simply drops it.
Result<ShaderModule> Device::create_shader_module(std::string label,
                                                  std::span<const std::uint32_t> spirv) const {
    constexpr std::uint32_t magic = 0x07230203;
    // The SPIR-V header is five words long. Size is tested first so that spirv[0] is never read
    // from an empty span. Words in the opposite byte order fail too, as their first word reads
    // 0x03022307.
    if (spirv.size() < 5 || spirv[0] != magic)
        return tl::unexpected(
            validation_error(fmt::format("shader module \"{}\" is not SPIR-V", label)));
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    // Vulkan wants the size in bytes although pCode points at 32-bit words: a span of 100 words
    // gives 400.
    info.codeSize = spirv.size_bytes();
    info.pCode = spirv.data();
    auto module = std::make_shared<ShaderModuleCore>();
    module->device = core;
    if (VkResult r = vkCreateShaderModule(core->device, &info, nullptr, &module->module);
        r != VK_SUCCESS) {
        // The handle is put back to null because the destructor takes a non-null value as a module
        // to destroy, and a failed call need not leave a usable one behind.
        module->module = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating shader module \"{}\"", label)));
    }
    core->name(VK_OBJECT_TYPE_SHADER_MODULE, reinterpret_cast<std::uint64_t>(module->module),
               label);
    return ShaderModule{std::move(module)};
}

// Turns the list of bind group layouts into a Vulkan layout in which a group's position in the
// list is its set number. An empty list is accepted and gives a layout with no sets.
Result<PipelineLayout> Device::create_pipeline_layout(const PipelineLayoutDescriptor& d) const {
    if (d.bind_group_layouts.size() > core->limits.max_bind_groups)
        return tl::unexpected(validation_error(
            fmt::format("pipeline layout \"{}\" has {} bind groups; at most {}", d.label,
                        d.bind_group_layouts.size(), core->limits.max_bind_groups)));
    auto layout = std::make_shared<PipelineLayoutCore>();
    layout->device = core;
    std::vector<VkDescriptorSetLayout> sets;
    for (const BindGroupLayout* group : d.bind_group_layouts) {
        if (!group || !group->core)
            return tl::unexpected(
                validation_error(fmt::format("pipeline layout \"{}\" has an empty slot", d.label)));
        // Both lists grow together, so index i in sets and in layout->groups means the same bind
        // group. The raw handles are needed only for the call below, while the cores stay with the
        // new layout.
        sets.push_back(group->core->layout);
        layout->groups.push_back(group->core);
    }
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = static_cast<std::uint32_t>(sets.size());
    info.pSetLayouts = sets.data();
    if (VkResult r = vkCreatePipelineLayout(core->device, &info, nullptr, &layout->layout);
        r != VK_SUCCESS) {
        layout->layout = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating pipeline layout \"{}\"", d.label)));
    }
    return PipelineLayout{std::move(layout)};
}

// Validates the descriptor while filling the Vulkan state structs, then makes one create call at
// the end. Those structs point into local vectors and into d, so the vectors must not grow after
// their data() is taken, and everything must live until that call returns.
Result<RenderPipeline> Device::create_render_pipeline(const RenderPipelineDescriptor& d) const {
    auto fail = [&](std::string_view why) {
        return tl::unexpected(
            validation_error(fmt::format("render pipeline \"{}\": {}", d.label, why)));
    };
    // These checks come before all else because the code below follows the core pointers without
    // testing them again. A missing fragment stage is allowed; a fragment stage without a module
    // is not.
    if (!d.layout || !d.layout->core) return fail("no layout");
    if (!d.vertex.module || !d.vertex.module->core) return fail("no vertex module");
    if (d.fragment && (!d.fragment->module || !d.fragment->module->core))
        return fail("no fragment module");
    std::vector<VkSpecializationMapEntry> constant_entries;
    std::vector<std::uint32_t> constant_values;
    if (d.fragment) {
        for (const SpecializationConstant& c : d.fragment->constants) {
            // A linear search over the entries so far: Vulkan requires each constantID in one
            // specialisation map to be unique.
            for (const VkSpecializationMapEntry& e : constant_entries)
                if (e.constantID == c.id) return fail("a specialisation constant is given twice");
            // The offset is taken before the value is pushed, so it names the slot the value is
            // about to fill: the third constant has two values ahead of it and gets offset 8.
            constant_entries.push_back({c.id,
                                        static_cast<std::uint32_t>(constant_values.size() * 4),
                                        sizeof(std::uint32_t)});
            constant_values.push_back(c.value);
        }
    }
    const Limits& limits = core->limits;
    if (d.vertex.buffers.size() > limits.max_vertex_buffers) return fail("too many vertex buffers");

    std::vector<VkVertexInputBindingDescription> bindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
    // The position in the descriptor list becomes the Vulkan binding number, and the attributes
    // below refer back to it through slot.
    for (std::uint32_t slot = 0; slot < d.vertex.buffers.size(); ++slot) {
        const auto& buffer = d.vertex.buffers[slot];
        // A stride of zero passes both tests. The upper limit is checked before the stride is
        // narrowed to 32 bits below.
        if (buffer.array_stride > limits.max_vertex_buffer_array_stride ||
            buffer.array_stride % 4 != 0)
            return fail("a vertex stride is unaligned or too large");
        bindings.push_back({slot, static_cast<std::uint32_t>(buffer.array_stride),
                            buffer.step_mode == VertexStepMode::Instance
                                ? VK_VERTEX_INPUT_RATE_INSTANCE
                                : VK_VERTEX_INPUT_RATE_VERTEX});
        for (const auto& a : buffer.attributes) {
            // One past the attribute's last byte. A Float32x3 at offset 8 takes 12 bytes and ends
            // at 20, so it fits a stride of 20 and is refused for a stride of 16. With stride zero
            // every element reads the same bytes, so there is no stride to overrun.
            std::uint64_t end = a.offset + vertex_format_size(a.format);
            if (a.shader_location >= limits.max_vertex_attributes || a.offset % 4 != 0 ||
                (buffer.array_stride != 0 && end > buffer.array_stride))
                return fail(
                    "a vertex attribute lies outside its buffer's stride or location range");
            // The list holds the attributes of earlier buffers too, so a location is unique across
            // the whole pipeline. As each location is also below max_vertex_attributes, the total
            // number of attributes cannot pass that limit.
            if (std::any_of(attributes.begin(), attributes.end(),
                            [&](auto& o) { return o.location == a.shader_location; }))
                return fail("two vertex attributes share a location");
            attributes.push_back({a.shader_location, slot, vk_vertex_format(a.format),
                                  static_cast<std::uint32_t>(a.offset)});
        }
    }
    VkPipelineVertexInputStateCreateInfo vertex_input{
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertex_input.vertexBindingDescriptionCount = static_cast<std::uint32_t>(bindings.size());
    vertex_input.pVertexBindingDescriptions = bindings.data();
    vertex_input.vertexAttributeDescriptionCount = static_cast<std::uint32_t>(attributes.size());
    vertex_input.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo assembly{
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    assembly.topology = vk_topology(d.primitive.topology);

    VkPipelineViewportStateCreateInfo viewport{
        VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    // Only the counts are fixed here. The rectangles themselves are dynamic state, so the pointers
    // stay null and a viewport and scissor must be set while recording, before drawing.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;

    VkPipelineRasterizationStateCreateInfo raster{
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = d.primitive.cull_mode == CullMode::Back    ? VK_CULL_MODE_BACK_BIT
                      : d.primitive.cull_mode == CullMode::Front ? VK_CULL_MODE_FRONT_BIT
                                                                 : VK_CULL_MODE_NONE;
    // The viewport is flipped to give clip space y up, which also turns the
    // winding seen in the framebuffer around.
    raster.frontFace = d.primitive.front_face == FrontFace::Ccw ? VK_FRONT_FACE_COUNTER_CLOCKWISE
                                                                : VK_FRONT_FACE_CLOCKWISE;
    // Vulkan needs a width of exactly 1.0 unless the wide lines feature is on; the zero left by
    // the initialiser would not do.
    raster.lineWidth = 1.0f;

    VkPipelineMultisampleStateCreateInfo multisample{
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;

    // Stays zeroed when the descriptor has no depth state, which leaves depth test and depth write
    // off. The stencil test is off in either case.
    VkPipelineDepthStencilStateCreateInfo depth{
        VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    if (d.depth_stencil) {
        if (!is_depth(d.depth_stencil->format))
            return fail("the depth format is not a depth format");
        depth.depthTestEnable = VK_TRUE;
        depth.depthWriteEnable = d.depth_stencil->depth_write_enabled;
        depth.depthCompareOp = vk_compare(d.depth_stencil->depth_compare);
        const DepthBiasState& bias = d.depth_stencil->bias;
        // Either part alone turns the bias on: a constant of 2 with no slope is enough. The clamp
        // stays zero, which in Vulkan means the bias is not clamped.
        if (bias.constant != 0 || bias.slope_scale != 0.0f) {
            raster.depthBiasEnable = VK_TRUE;
            raster.depthBiasConstantFactor = static_cast<float>(bias.constant);
            raster.depthBiasSlopeFactor = bias.slope_scale;
        }
    }

    std::vector<VkPipelineColorBlendAttachmentState> blends;
    std::vector<VkFormat> color_formats;
    // Made before the targets are read so that their formats can be recorded on it. Its handle is
    // null until the final call, so an early return below drops it without retiring anything.
    auto pipeline = std::make_shared<RenderPipelineCore>();
    if (d.fragment) {
        if (d.fragment->targets.size() > limits.max_color_attachments)
            return fail("too many colour targets");
        for (const auto& target : d.fragment->targets) {
            if (is_depth(target.format)) return fail("a colour target has a depth format");
            // Zeroed, so a target without a blend state has blending off and the shader's output
            // replaces what was there, subject to the write mask.
            VkPipelineColorBlendAttachmentState b{};
            if (target.blend) {
                b.blendEnable = VK_TRUE;
                b.srcColorBlendFactor = vk_blend(target.blend->color.src_factor);
                b.dstColorBlendFactor = vk_blend(target.blend->color.dst_factor);
                b.colorBlendOp = vk_blend_op(target.blend->color.operation);
                b.srcAlphaBlendFactor = vk_blend(target.blend->alpha.src_factor);
                b.dstAlphaBlendFactor = vk_blend(target.blend->alpha.dst_factor);
                b.alphaBlendOp = vk_blend_op(target.blend->alpha.operation);
            }
            // The bits pass through unchanged, so the portable mask has to use Vulkan's bit
            // values: red 1, green 2, blue 4, alpha 8.
            b.colorWriteMask = static_cast<VkColorComponentFlags>(target.write_mask);
            blends.push_back(b);
            // Pushed along with the blend state, which keeps the attachment counts of the blend
            // and rendering structs equal, as Vulkan requires. The pipeline core keeps the
            // portable format as well.
            color_formats.push_back(vk_format(target.format));
            pipeline->color_formats.push_back(target.format);
        }
    }
    VkPipelineColorBlendStateCreateInfo blend{
        VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blend.attachmentCount = static_cast<std::uint32_t>(blends.size());
    blend.pAttachments = blends.data();

    VkDynamicState dynamic_states[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = 2;
    dynamic.pDynamicStates = dynamic_states;

    // Stands in for a render pass object: the pipeline is tied to attachment formats alone, and a
    // rendering scope that uses it must have matching ones.
    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rendering.colorAttachmentCount = static_cast<std::uint32_t>(color_formats.size());
    rendering.pColorAttachmentFormats = color_formats.data();
    if (d.depth_stencil) {
        rendering.depthAttachmentFormat = vk_format(d.depth_stencil->format);
        // A combined format has to be named for both aspects. For other depth formats the stencil
        // format stays zero, which is VK_FORMAT_UNDEFINED.
        if (d.depth_stencil->format == TextureFormat::Depth24PlusStencil8)
            rendering.stencilAttachmentFormat = rendering.depthAttachmentFormat;
    }

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = d.vertex.module->core->module;
    stages[0].pName = d.vertex.entry_point.c_str();
    std::uint32_t stage_count = 1;
    if (d.fragment) {
        stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
        stages[1].module = d.fragment->module->core->module;
        stages[1].pName = d.fragment->entry_point.c_str();
        stage_count = 2;
    }
    VkSpecializationInfo constants{};
    // Entries are gathered only from a fragment stage, so a non-empty list means stages[1] has
    // been filled in.
    if (!constant_entries.empty()) {
        constants.mapEntryCount = static_cast<std::uint32_t>(constant_entries.size());
        constants.pMapEntries = constant_entries.data();
        constants.dataSize = constant_values.size() * sizeof(std::uint32_t);
        constants.pData = constant_values.data();
        stages[1].pSpecializationInfo = &constants;
    }

    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = &rendering;
    info.stageCount = stage_count;
    info.pStages = stages;
    info.pVertexInputState = &vertex_input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = d.layout->core->layout;

    // Set before the create call, so a core that holds a pipeline handle also has the device its
    // destructor needs. The shader modules are not kept, since Vulkan lets them be destroyed once
    // the pipeline exists.
    pipeline->device = core;
    pipeline->layout = d.layout->core;
    pipeline->vertex_buffers = d.vertex.buffers;
    if (d.depth_stencil) pipeline->depth_format = d.depth_stencil->format;
    if (VkResult r = vkCreateGraphicsPipelines(core->device, VK_NULL_HANDLE, 1, &info, nullptr,
                                               &pipeline->pipeline);
        r != VK_SUCCESS) {
        pipeline->pipeline = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating render pipeline \"{}\"", d.label)));
    }
    core->name(VK_OBJECT_TYPE_PIPELINE, reinterpret_cast<std::uint64_t>(pipeline->pipeline),
               d.label);
    return RenderPipeline{std::move(pipeline)};
}
}  // namespace platform::gpu
