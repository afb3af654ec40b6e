/*
 * Builds the render pipeline for a pipeline id from the pack's shaders, or from the built-in ones
 * when the pack has none or they fail. row_of looks up the fixed facts of the id,
 * checked_pack_modules compiles the pack's stages and compares them with those facts, and
 * create_pack_render_pipeline joins modules, layouts and target. A pack failure is printed as a
 * warning and leads to the built-in stages; an unknown id or a failure of the built-in stages goes
 * back to the caller. The bind group layouts must be created beforehand, since pipelines are built
 * against them.
 */
#include "client/pack_shaders/pack_pipeline.hpp"

#include "client/pack_shaders/gpu_result.hpp"
#include "client/pack_shaders/texts.hpp"
#include "client/resources/layers.hpp"
#include "platform/base/try.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace client::shaders {

namespace gpu_api = platform::gpu;

namespace {

// Gives the number type a shader input must have to read the attribute. Formats not listed count
// as Float, so an integer format added to a vertex layout has to be listed here or its integer
// input is refused.
NumericKind attribute_kind(gpu_api::VertexFormat format) {
    switch (format) {
        case gpu_api::VertexFormat::Uint8x4:
        case gpu_api::VertexFormat::Uint16x2:
        case gpu_api::VertexFormat::Uint32:
        case gpu_api::VertexFormat::Uint32x2:
        case gpu_api::VertexFormat::Uint32x4:
            return NumericKind::Uint;
        case gpu_api::VertexFormat::Sint16x2:
        case gpu_api::VertexFormat::Sint32:
            return NumericKind::Sint;
        default:
            return NumericKind::Float;
    }
}

// Group 0 holds uniform blocks; group 1 holds pairs, the texture at the even binding and its
// sampler at the odd one. With sampler_count 2 the bindings 0 to 3 exist: 3 must be a sampler, and
// 4 is refused whatever its kind.
bool resource_fits(const ShaderResource& r, std::uint32_t sampler_count) {
    if (r.group == 0)
        return r.binding < uniform_block_count && r.kind == ResourceKind::UniformBuffer;
    if (r.group != 1 || r.binding >= 2 * sampler_count) return false;
    return r.kind == (r.binding % 2 == 0 ? ResourceKind::Texture2D : ResourceKind::Sampler);
}

// The result points into the given vector, so it holds only while that vector lives unchanged;
// null means no variable has the location.
const StageVariable* at_location(const std::vector<StageVariable>& variables,
                                 std::uint32_t location) {
    auto it = std::find_if(variables.begin(), variables.end(),
                           [&](const StageVariable& v) { return v.location == location; });
    return it == variables.end() ? nullptr : &*it;
}

}  // namespace

tl::expected<PackBindGroupLayouts, ShaderError> PackBindGroupLayouts::create(
    const gpu_api::Device& device) {
    const auto stages = gpu_api::ShaderStage::Vertex | gpu_api::ShaderStage::Fragment;
    PackBindGroupLayouts out;
    gpu_api::BindGroupLayoutDescriptor uniforms{"paket shader uniformları", {}};
    for (std::uint32_t b = 0; b < uniform_block_count; ++b)
        uniforms.entries.push_back({b, stages, gpu_api::BufferBindingLayout{}});
    out.uniforms = TRY(
        gpu(device.create_bind_group_layout(uniforms), GpuErrorKind::GpuResource, uniforms.label));
    // The index is the number of slots, so the array needs room for index 8 and entry 0 is left
    // unfilled. A pipeline without samplers gets no second group and does not look at entry 0.
    for (std::uint32_t count = 1; count <= sampler_slot_count; ++count) {
        gpu_api::BindGroupLayoutDescriptor samplers{
            fmt::format("paket shader dokuları ({})", count), {}};
        // Slot n takes bindings 2n and 2n + 1, the numbering resource_fits and set_use_flags count
        // on. Three slots give bindings 0 to 5.
        for (std::uint32_t slot = 0; slot < count; ++slot) {
            samplers.entries.push_back({2 * slot, stages, gpu_api::TextureBindingLayout{}});
            samplers.entries.push_back({2 * slot + 1, stages, gpu_api::SamplerBindingLayout{}});
        }
        out.samplers[count] = TRY(gpu(device.create_bind_group_layout(samplers),
                                      GpuErrorKind::GpuResource, samplers.label));
    }
    return out;
}

// Returns the text of the first mismatch, or nothing when the stages fit each other, the layout
// and the vertex data. Declarations that are not used are skipped throughout, so a shader may
// declare more than the pipeline offers.
std::optional<std::string> interface_mismatch(const ShaderInterface& vertex,
                                              const ShaderInterface& fragment,
                                              std::uint32_t sampler_count,
                                              const VertexLayout& layout) {
    for (const ShaderInterface* stage : {&vertex, &fragment})
        for (const ShaderResource& r : stage->resources)
            if (r.used && !resource_fits(r, sampler_count))
                return texts::resource_outside_layout(r.group, r.binding);
    // The check runs from the shader to the layout: an attribute the shader does not read is fine,
    // a used input without an attribute is not. Uint8x4 data needs an unsigned input, so a float
    // input at that location is refused.
    for (const StageVariable& input : vertex.inputs) {
        if (!input.used) continue;
        auto attribute = std::find_if(
            layout.attributes.begin(), layout.attributes.end(),
            [&](const gpu_api::VertexAttribute& a) { return a.shader_location == input.location; });
        if (attribute == layout.attributes.end())
            return texts::vertex_input_missing(input.location);
        if (input.kind != attribute_kind(attribute->format))
            return texts::vertex_input_type(input.location);
    }
    for (const StageVariable& input : fragment.inputs) {
        if (!input.used) continue;
        const StageVariable* output = at_location(vertex.outputs, input.location);
        // An output that is declared but not used counts as missing, since the fragment stage
        // would read a value nobody wrote.
        if (!output || !output->used) return texts::stage_input_unwritten(input.location);
        // Equal type keys pass at once. Otherwise the number kind must agree and the output be at
        // least as wide: four float components feed an input of two, but two do not feed four.
        // Kind Other passes by equal keys alone.
        const bool alike = output->type_key == input.type_key ||
                           (input.kind != NumericKind::Other && output->kind == input.kind &&
                            output->components >= input.components);
        if (!alike) return texts::stage_input_type(input.location);
    }
    // A fragment stage with no output at location 0, or an unused one, is accepted here; a used
    // one must be Float.
    if (const StageVariable* colour = at_location(fragment.outputs, 0);
        colour && colour->used && colour->kind != NumericKind::Float)
        return texts::colour_output_type();
    return std::nullopt;
}

tl::expected<gpu_api::RenderPipeline, ShaderError> create_pack_render_pipeline(
    const gpu_api::Device& device, std::string_view label, const PipelineShaderInfo& info,
    const VertexLayout& layout, const gpu_api::ShaderModule& vertex,
    const gpu_api::ShaderModule& fragment, const PackBindGroupLayouts& layouts,
    const PipelineTarget& target) {
    gpu_api::PipelineLayoutDescriptor groups{std::string(label), {&layouts.uniforms}};
    // The position in the list is the group number, so uniforms must come first.
    // info.sampler_count is the table's own figure, and the clamp keeps the index inside the
    // array: 12 would pick entry 8.
    if (info.sampler_count > 0)
        groups.bind_group_layouts.push_back(
            &layouts.samplers[std::min<std::size_t>(info.sampler_count, sampler_slot_count)]);
    // The descriptor below stores the address of this local, so it has to live until
    // create_render_pipeline returns.
    const gpu_api::PipelineLayout pipeline_layout =
        TRY(gpu(device.create_pipeline_layout(groups), GpuErrorKind::GpuResource, label));
    gpu_api::RenderPipelineDescriptor d;
    d.label = std::string(label);
    d.layout = &pipeline_layout;
    d.vertex = {&vertex, "main", {layout.buffer_layout()}};
    d.primitive.cull_mode =
        info.cull_back_faces ? gpu_api::CullMode::Back : gpu_api::CullMode::None;
    // Without a depth format in the target the depth state stays unset, whatever info.depth asks
    // for.
    if (target.depth) d.depth_stencil = depth_stencil_state(info.depth, *target.depth);
    d.fragment = gpu_api::FragmentState{
        &fragment, "main", {{target.colour, blend_state(info.blend), gpu_api::ColorWrites::All}}};
    return gpu(device.create_render_pipeline(d), GpuErrorKind::GpuResource, label);
}

namespace {

struct Row {
    PipelineShaderInfo info;
    VertexLayout layout;
    // The table's count limited to sampler_slot_count, while info.sampler_count keeps the
    // unlimited figure. Checks and results use this one.
    std::uint32_t sampler_count = 0;
};

tl::expected<Row, ShaderError> row_of(std::string_view pipeline_id) {
    std::optional<PipelineShaderInfo> info = pipeline_shader_info(pipeline_id);
    if (!info) return tl::unexpected(texts::no_pipeline(pipeline_id));
    const auto elements = vertex_format_by_name(info->vertex_format);
    if (!elements) return tl::unexpected(texts::no_vertex_format(info->vertex_format));
    // Taken before info is moved into the row below.
    const std::uint32_t samplers = std::min<std::uint32_t>(info->sampler_count, sampler_slot_count);
    return Row{std::move(*info), vertex_format_elements(*elements), samplers};
}

tl::expected<PackShaderModules, ShaderError> checked_pack_modules(const gpu_api::Device& device,
                                                                  std::string_view pipeline_id,
                                                                  const Row& row,
                                                                  const ResourceReader& reader) {
    PackShaderModules modules = TRY(compile_pack_shader(
        device, row.info.vertex_shader, row.info.fragment_shader, row.info.defines, reader));
    // The comparison needs the reflected interfaces, so it runs once both modules exist; on a
    // mismatch they are dropped with the local.
    if (auto mismatch = interface_mismatch(modules.vertex_interface, modules.fragment_interface,
                                           row.sampler_count, row.layout))
        return tl::unexpected(texts::shader_diagnostic(pipeline_id, *mismatch));
    return modules;
}

// Whether any resource layer has a file of the pipeline's shaders. A jar or
// pack without them has nothing of its own to draw with, which is no fault:
// the built-in shaders draw then without a warning.
bool layers_have_shaders(const ResourceReader& reader, const PipelineShaderInfo& info) {
    for (const auto& [id, stage] : {std::pair{info.vertex_shader, ShaderStage::Vertex},
                                    std::pair{info.fragment_shader, ShaderStage::Fragment}}) {
        // Uses the same path function as translate_pack_stage, so the files looked for here are
        // the ones compiled later. One of the two is enough for true; the missing one then fails
        // in compilation and brings the warning.
        auto file = reader.read(shader_file_path(id, stage));
        // A layer that cannot be read is the pack's fault, told as such.
        if (!file || *file) return true;
    }
    return false;
}

// A null stream silences the warning; the fallback itself goes on as before.
void warn(std::FILE* warnings, std::string_view pipeline_id, const ShaderError& why) {
    if (warnings) fmt::print(warnings, "{}\n", texts::fallback_warning(pipeline_id, why));
}

std::string builtin_label(std::string_view pipeline_id) {
    return fmt::format("{} (yerleşik)", pipeline_id);
}

}  // namespace

// Reflects the words just to set the use flags. The interfaces are not stored, so vertex_interface
// and fragment_interface stay empty in the result and must not be given to interface_mismatch.
tl::expected<PackShaderModules, ShaderError> builtin_shader_modules(const gpu_api::Device& device,
                                                                    std::string_view pipeline_id,
                                                                    const BuiltinStages& builtin) {
    PackShaderModules modules;
    for (auto words : {builtin.vertex, builtin.fragment}) {
        auto interface = reflect_spirv(words);
        if (!interface)
            return tl::unexpected(
                texts::shader_diagnostic(pipeline_id, interface.error().display()));
        set_use_flags(*interface, modules.uses_block, modules.uses_sampler);
    }
    const std::string label = builtin_label(pipeline_id);
    modules.vertex_module = TRY(
        gpu(device.create_shader_module(label, builtin.vertex), GpuErrorKind::GpuResource, label));
    modules.fragment_module = TRY(gpu(device.create_shader_module(label, builtin.fragment),
                                      GpuErrorKind::GpuResource, label));
    return modules;
}

// The flag in the result tells whether the modules came from the pack. No pipeline is made here,
// so a pack whose modules compile but fail at pipeline creation is not replaced at this point,
// unlike in build_pack_pipeline.
tl::expected<PipelineShaders, ShaderError> pipeline_shaders_or_builtin(
    const gpu_api::Device& device, std::string_view pipeline_id, const ResourceReader& reader,
    const BuiltinStages& builtin, std::FILE* warnings) {
    const Row row = TRY(row_of(pipeline_id));
    if (layers_have_shaders(reader, row.info)) {
        auto pack = checked_pack_modules(device, pipeline_id, row, reader);
        if (pack) return PipelineShaders{std::move(*pack), true};
        warn(warnings, pipeline_id, pack.error());
    }
    return PipelineShaders{TRY(builtin_shader_modules(device, pipeline_id, builtin)), false};
}

tl::expected<PackPipeline, ShaderError> build_pack_pipeline(
    const gpu_api::Device& device, std::string_view pipeline_id,
    const PackBindGroupLayouts& layouts, const PipelineTarget& target, const ResourceReader& reader,
    const BuiltinStages& builtin, std::FILE* warnings) {
    const Row row = TRY(row_of(pipeline_id));
    // Shared by both paths, so pack and built-in pipelines get the same row, layouts and target
    // and differ in label, modules and from_pack.
    auto make = [&](std::string_view label, const PackShaderModules& modules,
                    bool pack) -> tl::expected<PackPipeline, ShaderError> {
        PackPipeline out;
        out.pipeline = TRY(create_pack_render_pipeline(device, label, row.info, row.layout,
                                                       modules.vertex_module,
                                                       modules.fragment_module, layouts, target));
        out.sampler_count = row.sampler_count;
        out.uses_block = modules.uses_block;
        out.uses_sampler = modules.uses_sampler;
        out.from_pack = pack;
        return out;
    };
    if (layers_have_shaders(reader, row.info)) {
        // The lambda is called on the spot so that TRY returns from it and not from
        // build_pack_pipeline. A failed compilation, mismatch or pipeline creation thus ends up in
        // from_pack, and the built-in stages get their turn.
        auto from_pack = [&]() -> tl::expected<PackPipeline, ShaderError> {
            return make(pipeline_id, TRY(checked_pack_modules(device, pipeline_id, row, reader)),
                        true);
        }();
        if (from_pack) return from_pack;
        warn(warnings, pipeline_id, from_pack.error());
    }
    // The last resort: an error from here goes to the caller.
    return make(builtin_label(pipeline_id),
                TRY(builtin_shader_modules(device, pipeline_id, builtin)), false);
}

}  // namespace client::shaders
