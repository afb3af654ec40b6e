#pragma once
// A pack's shaders as the tests and the benchmark give them: files by
// resource path behind a ResourceReader that notes every path it is asked
// for, and a core-shader pack for the GUI and world-text pipelines written
// the way packs write them (version 150, imports, plain sampler2D).

#include "client/pack_shaders/preprocess.hpp"
#include "client/pack_shaders/rewrite.hpp"
#include "client/resources/layers.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace client::shaders::testing {

struct FixtureFiles final : ResourceReader {
    std::map<std::string, std::string, std::less<>> files;
    mutable std::vector<std::string> reads;

    void put(std::string path, std::string text) { files[std::move(path)] = std::move(text); }
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override;
    const ResourceReader& reader() const { return *this; }
};

// assets/minecraft/shaders/{core,include}/... for core/gui,
// core/position_tex_color, core/text and core/text_background.
FixtureFiles core_shader_pack();

// Empty when rewritten GLSL compiles and validates, else the errors.
std::string compile_failure(std::string_view rewritten, ShaderStage stage);

// The GUI and world-text pipelines, as their builders ask for them.
extern const std::vector<std::string_view> gui_and_text_pipelines;

}  // namespace client::shaders::testing
