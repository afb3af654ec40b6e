/*
 * Serves the GUI pipelines from a table instead of from a pack. The constructor enters one
 * definition for each pipeline id, and both the lookup and the compile step read that table, so
 * they agree on whether a pipeline is textured. Each definition names a vertex format, which
 * vertex_format turns into a byte layout; the names in the two places must match. The shader words
 * are held as spans, so the arrays behind them must outlive this object.
 */
#include "client/gui/tests/stand_in_shaders.hpp"

#include "platform/gpu/tests/gpu_fixture.hpp"

namespace client::gui::testing {

StandInShaders::StandInShaders(StandInStages s) : stages(s) {
    for (std::size_t i = 0; i < gui_pipeline_count; ++i) {
        const auto p = static_cast<GuiPipeline>(i);
        const bool textured = !pipeline_is_colour_only(p);
        GuiBlend blend = GuiBlend::Translucent;
        if (p == GuiPipeline::Crosshair || p == GuiPipeline::Invert) blend = GuiBlend::Invert;
        if (p == GuiPipeline::TexturedPremultiplied) blend = GuiBlend::Premultiplied;
        definitions[std::string(gui_pipeline_ids[i])] = {
            textured ? "POSITION_TEX_COLOR" : "POSITION_COLOR", blend, false, textured};
    }
}

std::optional<GuiPipelineDefinition> StandInShaders::definition(std::string_view id) {
    auto it = definitions.find(id);
    if (it == definitions.end()) return std::nullopt;
    return it->second;
}

tl::expected<GuiShaderStages, GuiError> StandInShaders::compile(const platform::gpu::Device& device,
                                                                std::string_view id) {
    using platform::gpu::testing::must_ok;
    // The id must be one from the table; only definition answers for unknown ids.
    const bool textured = definitions.find(id)->second.textured;
    return GuiShaderStages{
        must_ok(device.create_shader_module(std::string(id),
                                            textured ? stages.textured_vert : stages.colour_vert)),
        must_ok(device.create_shader_module(std::string(id),
                                            textured ? stages.textured_frag : stages.colour_frag))};
}

std::optional<platform::gpu::VertexBufferLayout> StandInShaders::vertex_format(
    std::string_view name) {
    using F = platform::gpu::VertexFormat;
    // Tightly packed: 12 bytes of position, 8 of texture coordinates and 4 of colour make 24.
    // Without the texture coordinates the colour moves to 12 and the stride is 16.
    if (name == "POSITION_TEX_COLOR")
        return platform::gpu::VertexBufferLayout{
            24,
            platform::gpu::VertexStepMode::Vertex,
            {{F::Float32x3, 0, 0}, {F::Float32x2, 12, 1}, {F::Unorm8x4, 20, 2}}};
    if (name == "POSITION_COLOR")
        return platform::gpu::VertexBufferLayout{16,
                                                 platform::gpu::VertexStepMode::Vertex,
                                                 {{F::Float32x3, 0, 0}, {F::Unorm8x4, 12, 1}}};
    return std::nullopt;
}

}  // namespace client::gui::testing
