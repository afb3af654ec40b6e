#include "client/shell/pack_gui_shaders.hpp"

#include "client/gui/shaders.hpp"
#include "client/pack_shaders/pack_pipeline.hpp"
#include "client/pack_shaders/pipeline_table.hpp"

namespace client::shell {

namespace {

gui::GuiBlend gui_blend(shaders::PackBlend blend) {
    switch (blend) {
        case shaders::PackBlend::None:
            return gui::GuiBlend::None;
        case shaders::PackBlend::Alpha:
            return gui::GuiBlend::Translucent;
        case shaders::PackBlend::Premultiplied:
            return gui::GuiBlend::Premultiplied;
        case shaders::PackBlend::Additive:
            return gui::GuiBlend::Additive;
        case shaders::PackBlend::Invert:
            return gui::GuiBlend::Invert;
    }
    return gui::GuiBlend::Translucent;
}

}  // namespace

std::optional<gui::GuiPipelineDefinition> PackGuiShaders::definition(std::string_view id) {
    const auto info = shaders::pipeline_shader_info(id);
    if (!info) return std::nullopt;
    return gui::GuiPipelineDefinition{std::string(info->vertex_format), gui_blend(info->blend),
                                      info->cull_back_faces, info->sampler_count > 0};
}

tl::expected<gui::GuiShaderStages, gui::GuiError> PackGuiShaders::compile(
    const platform::gpu::Device& device, std::string_view id) {
    const auto info = shaders::pipeline_shader_info(id);
    const bool textured = info && info->sampler_count > 0;
    namespace code = client_gui_shaders;
    const shaders::BuiltinStages builtin =
        textured ? shaders::BuiltinStages{code::gui_textured_vert, code::gui_textured_frag}
                 : shaders::BuiltinStages{code::gui_colour_vert, code::gui_colour_frag};
    auto chosen =
        TRY(shaders::pipeline_shaders_or_builtin(device, id, reader_, builtin, warnings_));
    return gui::GuiShaderStages{std::move(chosen.modules.vertex_module),
                                std::move(chosen.modules.fragment_module), chosen.from_pack};
}

std::optional<platform::gpu::VertexBufferLayout> PackGuiShaders::vertex_format(
    std::string_view name) {
    const auto elements = shaders::vertex_format_by_name(name);
    if (!elements) return std::nullopt;
    return shaders::vertex_format_elements(*elements).buffer_layout();
}

}  // namespace client::shell
