#pragma once
// The game GUI's shaders: the packs' GUI core shaders where they compile
// and fit their pipeline, else the client's own, each failing pipeline
// with one warning. Pipelines, vertex formats and fixed state come from the
// core shaders' pipeline table.

#include "client/gui/gui_gpu.hpp"
#include "client/pack_shaders/preprocess.hpp"

#include <cstdio>

namespace client::shell {

class PackGuiShaders final : public gui::GuiShaderSource {
public:
    // The reader must outlive the shaders.
    PackGuiShaders(const shaders::ResourceReader& reader, std::FILE* warnings)
        : reader_(reader), warnings_(warnings) {}

    std::optional<gui::GuiPipelineDefinition> definition(std::string_view pipeline_id) override;
    tl::expected<gui::GuiShaderStages, gui::GuiError> compile(
        const platform::gpu::Device& device, std::string_view pipeline_id) override;
    std::optional<platform::gpu::VertexBufferLayout> vertex_format(std::string_view name) override;

private:
    const shaders::ResourceReader& reader_;
    std::FILE* warnings_;
};

}  // namespace client::shell
