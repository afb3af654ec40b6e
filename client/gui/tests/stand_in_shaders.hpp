#pragma once
// The packs' GUI shaders as the GPU tests stand them in: textured pipelines
// read position, texture coordinates and colour, the rest position and
// colour; the crosshair and the inverting fill blend by inverting. The
// compiled stages come from the test target's own shader header.

#include "client/gui/gui_gpu.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace client::gui::testing {

struct StandInStages {
    std::span<const std::uint32_t> textured_vert, textured_frag, colour_vert, colour_frag;
};

struct StandInShaders final : GuiShaderSource {
    std::map<std::string, GuiPipelineDefinition, std::less<>> definitions;
    StandInStages stages;

    explicit StandInShaders(StandInStages s);
    std::optional<GuiPipelineDefinition> definition(std::string_view id) override;
    tl::expected<GuiShaderStages, GuiError> compile(const platform::gpu::Device& device,
                                                    std::string_view id) override;
    std::optional<platform::gpu::VertexBufferLayout> vertex_format(std::string_view name) override;
};

}  // namespace client::gui::testing
