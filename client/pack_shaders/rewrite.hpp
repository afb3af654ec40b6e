#pragma once
// Rewrites one stage of an OpenGL-style core shader (version 150, uniform
// blocks without bindings, combined sampler2D uniforms, in and out without
// locations) into Vulkan GLSL 450 on the token level, without parsing GLSL:
//
//   uniform block DynamicTransforms, Projection, Globals, Fog, Lighting
//                                     -> set 0, binding 0 .. 4
//   sampler slot N (Sampler0..7, DissolveMaskSampler 3, InSampler 4)
//                                     -> texture2D at set 1, binding 2N and
//                                        sampler "<name>_mcs" at 2N + 1
//   vertex inputs by name, vertex outputs and fragment inputs by their
//   place in the varying list, fragment outputs in declaration order
//                                     -> locations

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::shaders {

enum class ShaderStage : std::uint8_t { Vertex = 0, Fragment = 1 };

// Names of the vertex outputs in location order, shared by the two stages
// of one pipeline so that they agree.
using VaryingList = std::vector<std::string>;

// Brackets nested deeper than this are refused: the compiler after the
// rewrite walks them recursively.
inline constexpr std::size_t max_bracket_depth = 128;

// Why a shader's text could not be given explicit bindings; the texts are in
// texts.cpp.
struct RewriteError {
    enum class Kind : std::uint8_t {
        UnknownUniformBlock,  // subject: the block's name
        UnclosedLayout,
        UnsupportedUniform,  // subject: the whole declaration
        UnknownSampler,      // subject: the sampler's name
        UnknownVertexInput,  // subject: the input's name
        SamplerMisused,      // subject: the sampler's name
        BracketsTooDeep      // deeper than max_bracket_depth
    };
    Kind kind = Kind::UnclosedLayout;
    std::string subject;

    std::string display() const;
    bool operator==(const RewriteError&) const = default;
};

[[nodiscard]] tl::expected<std::string, RewriteError> rewrite_to_explicit_bindings(
    std::string_view text, ShaderStage stage, VaryingList& varyings);

std::optional<std::uint32_t> sampler_slot_for_name(std::string_view name);
// The binding of a uniform block by name.
std::optional<std::uint32_t> uniform_block_binding(std::string_view name);

}  // namespace client::shaders
