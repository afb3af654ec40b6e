/*
 * Supplies the shader files that the tests translate, kept in a map from resource path to text. A
 * lookup goes through read, which logs the path and hands back a copy of the text as bytes.
 * core_shader_pack fills such a map with the include files and then the core shaders that import
 * them, and the id list names the pipelines those shaders are meant to serve. compile_failure
 * stands apart from the map: it takes GLSL that is already rewritten, parses it and then validates
 * the module.
 */
#include "client/pack_shaders/tests/fixture_pack.hpp"

#include "client/pack_shaders/compile.hpp"

namespace client::shaders::testing {

tl::expected<std::optional<resources::Bytes>, resources::ResourceError> FixtureFiles::read(
    std::string_view path) const {
    // Logged before the lookup, so a path that is missing shows up too; tests rely on that to see
    // where a translation stopped. The list is mutable because read is const.
    reads.emplace_back(path);
    // The map's std::less<> lets find take the string_view without building a std::string first.
    auto it = files.find(path);
    // A missing file is a successful read of nothing, not a ResourceError; this reader never
    // returns an error.
    if (it == files.end()) return std::nullopt;
    return resources::Bytes(it->second.begin(), it->second.end());
}

std::string compile_failure(std::string_view rewritten, ShaderStage stage) {
    auto module = parse_glsl_stage(rewritten, stage, "test");
    if (!module) return module.error().display();
    // Default features, so a shader that needs an optional capability such as SampleRateShading is
    // reported as a failure.
    platform::gpu::Features features;
    auto valid = validate_shader_module(*module, "test", features);
    return valid ? std::string() : valid.error().display();
}

// The extern declaration in the header gives this const vector external linkage; without it the
// definition would be private to this file. The compile test compares its length with its own
// table, so a new id needs a row there and its shader files in the pack below.
const std::vector<std::string_view> gui_and_text_pipelines{
    "pipeline/gui_text",
    "pipeline/gui_text_grayscale",
    "pipeline/gui",
    "pipeline/gui_invert",
    "pipeline/gui_text_highlight",
    "pipeline/gui_textured",
    "pipeline/gui_textured_premultiplied_alpha",
    "pipeline/crosshair",
    "pipeline/text_polygon_offset",
    "pipeline/text_see_through",
    "pipeline/text_background",
    "pipeline/text_background_see_through",
    "pipeline/text",
};

// Returned by value, so a test may replace or erase files in its own copy without touching another
// test's.
FixtureFiles core_shader_pack() {
    FixtureFiles pack;
    const std::string include = "assets/minecraft/shaders/include/";
    const std::string core = "assets/minecraft/shaders/core/";
    // Under std140 the members start at bytes 0, 64, 80 and 96: the vec3 is followed by 4 bytes of
    // padding because a mat4 aligns to 16. The whole is 160 bytes, the 40 floats that
    // dynamic_transforms() in the GPU test writes.
    pack.put(include + "dynamictransforms.glsl", R"(#version 150

layout(std140) uniform DynamicTransforms {
    mat4 ModelViewMat;
    vec4 ColorModulator;
    vec3 ModelOffset;
    mat4 TextureMat;
};
)");
    pack.put(include + "projection.glsl", R"(#version 150

layout(std140) uniform Projection {
    mat4 ProjMat;
};
)");
    // text.vsh imports this block without reading a member, and the text pipelines are still
    // expected to report it as used.
    pack.put(include + "globals.glsl", R"(#version 150

layout(std140) uniform Globals {
    vec2 ScreenSize;
    float GlintAlpha;
    float GameTime;
    int MenuBlurRadius;
};
)");
    // fog_ramp checks both ends before it divides, so equal start and end never divide by zero.
    // With start 10 and end 20, a distance of 15 gives 0.5. apply_fog takes the stronger of the
    // two ramps and scales it by FogColor.a, so an alpha of 0 turns fog off; the colour's own
    // alpha is kept.
    pack.put(include + "fog.glsl", R"(#version 150

layout(std140) uniform Fog {
    vec4 FogColor;
    float FogEnvironmentalStart;
    float FogEnvironmentalEnd;
    float FogRenderDistanceStart;
    float FogRenderDistanceEnd;
    float FogSkyEnd;
    float FogCloudsEnd;
};

float fog_ramp(float distance, float start, float end) {
    if (distance <= start) {
        return 0.0;
    } else if (distance >= end) {
        return 1.0;
    }
    return (distance - start) / (end - start);
}

vec4 apply_fog(vec4 colour, float spherical, float cylindrical) {
    float amount = max(fog_ramp(spherical, FogEnvironmentalStart, FogEnvironmentalEnd),
                       fog_ramp(cylindrical, FogRenderDistanceStart, FogRenderDistanceEnd));
    return vec4(mix(colour.rgb, FogColor.rgb, amount * FogColor.a), colour.a);
}

float fog_spherical_distance(vec3 position) {
    return length(position);
}

float fog_cylindrical_distance(vec3 position) {
    return max(length(position.xz), abs(position.y));
}
)");
    // Integer division picks the texel, so 240 / 16 is 15 and 0 / 16 is 0. texelFetch reads that
    // texel without filtering.
    pack.put(include + "light.glsl", R"(#version 150

// Light levels of block and sky, in sixteenths of the lightmap.
vec4 sample_lightmap(sampler2D lightMap, ivec2 uv) {
    return texelFetch(lightMap, uv / 16, 0);
}
)");
    pack.put(core + "gui.vsh", R"(#version 150

#moj_import <minecraft:dynamictransforms.glsl>
#moj_import <minecraft:projection.glsl>

in vec3 Position;
in vec4 Color;

out vec4 vertexColor;

void main() {
    gl_Position = ProjMat * ModelViewMat * vec4(Position + ModelOffset, 1.0);
    vertexColor = Color;
}
)");
    // The alpha test comes before ColorModulator is applied, so a vertex alpha of exactly 0 is
    // discarded but a zero made by the modulator is still written.
    pack.put(core + "gui.fsh", R"(#version 150

#moj_import <minecraft:dynamictransforms.glsl>

in vec4 vertexColor;

out vec4 fragColor;

void main() {
    vec4 color = vertexColor;
    if (color.a == 0.0) {
        discard;
    }
    fragColor = color * ColorModulator;
}
)");
    // The w of 1.0 lets the translation part of TextureMat move the coordinates.
    pack.put(core + "position_tex_color.vsh", R"(#version 150

#moj_import <minecraft:dynamictransforms.glsl>
#moj_import <minecraft:projection.glsl>

in vec3 Position;
in vec2 UV0;
in vec4 Color;

out vec2 texCoord0;
out vec4 vertexColor;

void main() {
    gl_Position = ProjMat * ModelViewMat * vec4(Position, 1.0);
    texCoord0 = (TextureMat * vec4(UV0, 0.0, 1.0)).xy;
    vertexColor = Color;
}
)");
    pack.put(core + "position_tex_color.fsh", R"(#version 150

#moj_import <minecraft:dynamictransforms.glsl>

uniform sampler2D Sampler0;

in vec2 texCoord0;
in vec4 vertexColor;

out vec4 fragColor;

void main() {
    vec4 color = texture(Sampler0, texCoord0) * vertexColor;
    if (color.a == 0.0) {
        discard;
    }
    fragColor = color * ColorModulator;
}
)");
    // UV2 and Sampler2 exist only when neither macro is set, and main repeats the same condition.
    // The two must stay alike, or main would name an input that is not declared.
    pack.put(core + "text.vsh", R"(#version 150

#moj_import <minecraft:fog.glsl>
#moj_import <minecraft:dynamictransforms.glsl>
#moj_import <minecraft:projection.glsl>
#moj_import <minecraft:globals.glsl>
#moj_import <minecraft:light.glsl>

in vec3 Position;
in vec4 Color;
in vec2 UV0;
#if !defined(IS_GUI) && !defined(IS_SEE_THROUGH)
in ivec2 UV2;

uniform sampler2D Sampler2;
#endif

out float sphericalVertexDistance;
out float cylindricalVertexDistance;
out vec4 vertexColor;
out vec2 texCoord0;

void main() {
    gl_Position = ProjMat * ModelViewMat * vec4(Position, 1.0);

    sphericalVertexDistance = fog_spherical_distance(Position);
    cylindricalVertexDistance = fog_cylindrical_distance(Position);
#if !defined(IS_GUI) && !defined(IS_SEE_THROUGH)
    vertexColor = Color * sample_lightmap(Sampler2, UV2);
#else
    vertexColor = Color;
#endif
    texCoord0 = UV0;
}
)");
    // The 0.1 alpha threshold applies after the modulator, unlike in gui.fsh. Grayscale averages
    // the channels, so 0.9, 0.6 and 0.3 all become 0.6. IS_GUI skips the fog call but not the
    // import, so the Fog block still counts as used.
    pack.put(core + "text.fsh", R"(#version 150

#moj_import <minecraft:fog.glsl>
#moj_import <minecraft:dynamictransforms.glsl>

uniform sampler2D Sampler0;

in float sphericalVertexDistance;
in float cylindricalVertexDistance;
in vec4 vertexColor;
in vec2 texCoord0;

out vec4 fragColor;

void main() {
    vec4 color = texture(Sampler0, texCoord0) * vertexColor * ColorModulator;
#ifdef IS_GRAYSCALE
    color.rgb = vec3((color.r + color.g + color.b) / 3.0);
#endif
    if (color.a < 0.1) {
        discard;
    }
#ifdef IS_GUI
    fragColor = color;
#else
    fragColor = apply_fog(color, sphericalVertexDistance, cylindricalVertexDistance);
#endif
}
)");
    // Clamping keeps the coordinate between the centres of the first and last of 16 texels, so
    // filtering cannot reach past the edge. A light of 240 gives 0.9375, which is inside the
    // range, and 0 is raised to 0.03125.
    pack.put(core + "text_background.vsh", R"(#version 150

#moj_import <minecraft:fog.glsl>
#moj_import <minecraft:dynamictransforms.glsl>
#moj_import <minecraft:projection.glsl>

in vec3 Position;
in vec4 Color;
#ifndef IS_SEE_THROUGH
in ivec2 UV2;

uniform sampler2D Sampler2;
#endif

out float sphericalVertexDistance;
out float cylindricalVertexDistance;
out vec4 vertexColor;

void main() {
    gl_Position = ProjMat * ModelViewMat * vec4(Position, 1.0);

    sphericalVertexDistance = fog_spherical_distance(Position);
    cylindricalVertexDistance = fog_cylindrical_distance(Position);
#ifndef IS_SEE_THROUGH
    vertexColor = Color * texture(Sampler2, clamp(vec2(UV2) / 256.0, vec2(0.5 / 16.0), vec2(15.5 / 16.0)));
#else
    vertexColor = Color;
#endif
}
)");
    // No texture is sampled here, so Sampler0 is absent and the pipeline's only possible sampler
    // is the lightmap in the vertex stage.
    pack.put(core + "text_background.fsh", R"(#version 150

#moj_import <minecraft:fog.glsl>
#moj_import <minecraft:dynamictransforms.glsl>

in float sphericalVertexDistance;
in float cylindricalVertexDistance;
in vec4 vertexColor;

out vec4 fragColor;

void main() {
    vec4 color = vertexColor * ColorModulator;
    if (color.a < 0.1) {
        discard;
    }
#ifdef IS_SEE_THROUGH
    fragColor = color;
#else
    fragColor = apply_fog(color, sphericalVertexDistance, cylindricalVertexDistance);
#endif
}
)");
    return pack;
}

}  // namespace client::shaders::testing
