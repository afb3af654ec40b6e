/*
 * Tests the rewrite of version 150 GLSL into version 450 with explicit sets, bindings and
 * locations. Each stage is rewritten by its own call, and the VaryingList passed to both is what
 * joins them: a varying's place in the list is its location. The vertex stage runs first so that
 * its outputs claim the low numbers and the fragment inputs then find them by name. Whole expected
 * texts are compared and compiled, and further tests cover the constructs that are refused and the
 * slots that sampler names map to.
 */
#include "client/pack_shaders/rewrite.hpp"

#include "client/pack_shaders/tests/fixture_pack.hpp"

#include <gtest/gtest.h>

#include <string>

namespace client::shaders {
namespace {

using S = ShaderStage;

// The stage changes how the same line is read: an "in" must be a known attribute name in a vertex
// shader, while in a fragment shader any name is taken as a varying.
struct Case {
    std::string name;
    S stage;
    std::string in, out;
};

const std::string position = "    gl_Position = vec4(0.0);\n";

// A sampler in slot n turns into a texture at set 1, binding 2n, and a sampler with the suffix
// _mcs at binding 2n + 1. Sampler2 therefore takes 4 and 5, and InSampler, which has slot 4, takes
// 8 and 9. Functions with a sampler parameter get the same pair, so their calls have to pass both
// names.
std::vector<Case> rewrite_cases() {
    // A vertex shader has no derivatives to pick a mip level from, so texture() becomes
    // textureLod() at level 0 there and stays texture() in a fragment shader. Uniform blocks go to
    // set 0. One without a layout gains std140, and qualifiers already written, such as row_major,
    // stay in front of the added ones. Apart from the version line, comments and directives pass
    // through unchanged, including a #define continued over two lines.
    return {
        {"a vertex shader samples at level 0 through a separate sampler", S::Vertex,
         "#version 150\nuniform sampler2D Sampler0;\nin vec2 UV0;\nout vec4 c;\nvoid main() {\n"
         "    c = texture(Sampler0, UV0);\n" +
             position + "}\n",
         "#version 450\nlayout(set = 1, binding = 0) uniform texture2D Sampler0; layout(set = 1, "
         "binding = 1) uniform sampler Sampler0_mcs;\nlayout(location = 2) in vec2 UV0;\n"
         "layout(location = 0) out vec4 c;\nvoid main() {\n"
         "    c = textureLod(sampler2D(Sampler0, Sampler0_mcs), UV0, 0.0);\n" +
             position + "}\n"},
        {"a fragment shader samples with the implicit level", S::Fragment,
         "#version 150\nuniform sampler2D Sampler0;\nin vec2 UV0;\nout vec4 fragColor;\n"
         "void main() {\n    vec4 c = texture(Sampler0, UV0);\n    fragColor = c;\n}\n",
         "#version 450\nlayout(set = 1, binding = 0) uniform texture2D Sampler0; layout(set = 1, "
         "binding = 1) uniform sampler Sampler0_mcs;\nlayout(location = 0) in vec2 UV0;\n"
         "layout(location = 0) out vec4 fragColor;\nvoid main() {\n"
         "    vec4 c = texture(sampler2D(Sampler0, Sampler0_mcs), UV0);\n    fragColor = c;\n}\n"},
        {"sampler parameters of functions travel as texture and sampler", S::Fragment,
         "#version 150\nuniform sampler2D Sampler2;\nin vec2 UV2;\nout vec4 fragColor;\n"
         "vec4 sample_lightmap(sampler2D lightMap, vec2 uv) {\n"
         "    return texture(lightMap, uv) + vec4(textureSize(lightMap, 0), 0.0, 0.0);\n}\n"
         "void main() {\n    fragColor = sample_lightmap(Sampler2, UV2);\n}\n",
         "#version 450\nlayout(set = 1, binding = 4) uniform texture2D Sampler2; layout(set = 1, "
         "binding = 5) uniform sampler Sampler2_mcs;\nlayout(location = 0) in vec2 UV2;\n"
         "layout(location = 0) out vec4 fragColor;\n"
         "vec4 sample_lightmap(texture2D lightMap, sampler lightMap_mcs, vec2 uv) {\n"
         "    return texture(sampler2D(lightMap, lightMap_mcs), uv) + "
         "vec4(textureSize(sampler2D(lightMap, lightMap_mcs), 0), 0.0, 0.0);\n}\n"
         "void main() {\n    fragColor = sample_lightmap(Sampler2, Sampler2_mcs, UV2);\n}\n"},
        {"uniform blocks get their set and binding", S::Vertex,
         "#version 150\nlayout(std140) uniform Globals {\n    vec2 ScreenSize;\n};\n"
         "uniform Fog {\n    vec4 FogColor;\n};\nlayout(std140, row_major) uniform Lighting "
         "{\n    vec3 Light0_Direction;\n} lighting;\nvoid main() {\n"
         "    gl_Position = vec4(ScreenSize, FogColor.x, lighting.Light0_Direction.x);\n}\n",
         "#version 450\nlayout(std140, set = 0, binding = 2) uniform Globals {\n    vec2 "
         "ScreenSize;\n};\nlayout(std140, set = 0, binding = 3) uniform Fog {\n    vec4 "
         "FogColor;\n};\nlayout(std140, row_major, set = 0, binding = 4) uniform Lighting {\n"
         "    vec3 Light0_Direction;\n} lighting;\nvoid main() {\n"
         "    gl_Position = vec4(ScreenSize, FogColor.x, lighting.Light0_Direction.x);\n}\n"},
        {"the OpenGL index names become Vulkan's outside comments", S::Vertex,
         "#version 150\n// gl_VertexID\nvoid main() {\n    /* gl_InstanceID */ gl_Position = "
         "vec4(float(gl_VertexID + gl_InstanceID));\n}\n",
         "#version 450\n// gl_VertexID\nvoid main() {\n    /* gl_InstanceID */ gl_Position = "
         "vec4(float(gl_VertexIndex + gl_InstanceIndex));\n}\n"},
        {"fragment outputs count up; an explicit location stays", S::Fragment,
         "#version 150\nout vec4 fragColor;\nout vec4 bloom;\nlayout(location = 2) out vec4 "
         "extra;\nvoid main() {\n    fragColor = bloom = extra = vec4(1.0);\n}\n",
         "#version 450\nlayout(location = 0) out vec4 fragColor;\nlayout(location = 1) out vec4 "
         "bloom;\nlayout(location = 2) out vec4 extra;\nvoid main() {\n    fragColor = bloom = "
         "extra = vec4(1.0);\n}\n"},
        {"slots by name: leading zeros, the dissolve mask and the input sampler", S::Fragment,
         "#version 150\nuniform sampler2D Sampler03;\nuniform sampler2D InSampler;\nout vec4 "
         "fragColor;\nvoid main() {\n    fragColor = texelFetch(Sampler03, ivec2(0), 0) * "
         "texture(InSampler, vec2(0.5));\n}\n",
         "#version 450\nlayout(set = 1, binding = 6) uniform texture2D Sampler03; layout(set = 1, "
         "binding = 7) uniform sampler Sampler03_mcs;\nlayout(set = 1, binding = 8) uniform "
         "texture2D InSampler; layout(set = 1, binding = 9) uniform sampler InSampler_mcs;\n"
         "layout(location = 0) out vec4 fragColor;\nvoid main() {\n    fragColor = "
         "texelFetch(sampler2D(Sampler03, Sampler03_mcs), ivec2(0), 0) * "
         "texture(sampler2D(InSampler, InSampler_mcs), vec2(0.5));\n}\n"},
        {"a fragment input of any name is a varying; directives and comments are not read",
         S::Fragment,
         "#version 150\n#define UNIFORMS \\\n    uniform float GameTime;\n/* uniform float x; */\n"
         "flat in ivec2 UV3;\nout vec4 fragColor;\nvoid main() {\n    fragColor = "
         "vec4(UV3, 0.0, 1.0);\n}\n",
         "#version 450\n#define UNIFORMS \\\n    uniform float GameTime;\n/* uniform float x; */\n"
         "layout(location = 0) flat in ivec2 UV3;\nlayout(location = 0) out vec4 fragColor;\n"
         "void main() {\n    fragColor = vec4(UV3, 0.0, 1.0);\n}\n"},
    };
}

TEST(Rewrite, StagesGiveTheirTextAndCompile) {
    for (const Case& c : rewrite_cases()) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case is why the first varying in each expected text sits at
        // location 0.
        VaryingList varyings;
        auto out = rewrite_to_explicit_bindings(c.in, c.stage, varyings);
        ASSERT_TRUE(out) << out.error().display();
        EXPECT_EQ(*out, c.out);
        // The compile also guards the expected texts themselves, since a mistake shared by the
        // rewrite and the table would pass the comparison.
        EXPECT_EQ(testing::compile_failure(*out, c.stage), "");
    }
}

TEST(Rewrite, BothStagesAgreeOnVaryingLocations) {
    // One list serves both calls below. With a list for each stage, the fragment inputs would be
    // numbered in their own order and read the wrong outputs.
    VaryingList varyings;
    // This pass fills the list in order of declaration: colour becomes 0 and uv becomes 1.
    auto vertex = rewrite_to_explicit_bindings(
        "#version 150\nout vec4 colour;\nout vec2 uv;\nvoid main() {\n    colour = vec4(1.0);\n"
        "    uv = vec2(0.0);\n" +
            position + "}\n",
        S::Vertex, varyings);
    // The inputs come in another order on purpose. uv is found at 1 and colour at 0, while extra
    // has no matching output, so it is appended as 2.
    auto fragment = rewrite_to_explicit_bindings(
        "#version 150\nin vec2 uv;\nin float extra;\nin vec4 colour;\nout vec4 fragColor;\n"
        "void main() {\n    fragColor = colour * uv.x * extra;\n}\n",
        S::Fragment, varyings);
    // Both results are read through below, so the test stops here if either stage was refused.
    ASSERT_TRUE(vertex && fragment);
    EXPECT_NE(vertex->find("layout(location = 0) out vec4 colour;"), std::string::npos);
    EXPECT_NE(vertex->find("layout(location = 1) out vec2 uv;"), std::string::npos);
    EXPECT_NE(fragment->find("layout(location = 1) in vec2 uv;"), std::string::npos);
    EXPECT_NE(fragment->find("layout(location = 2) in float extra;"), std::string::npos);
    EXPECT_NE(fragment->find("layout(location = 0) in vec4 colour;"), std::string::npos);
    // The order of names is the contract between the stages, because the index of a name is its
    // location.
    EXPECT_EQ(varyings, (VaryingList{"colour", "uv", "extra"}));
}

TEST(Rewrite, RefusalsNameWhatIsRefused) {
    using K = RewriteError::Kind;
    // 129 nested pairs, one more than the 128 levels allowed.
    const std::string deep = std::string(129, '(').append("1.0").append(129, ')');
    // These sources need not compile, because the refusal comes from the rewrite itself, before
    // any compiler sees them. A sampler name ends up standing for two objects, so it may be passed
    // as a plain argument but not assigned, added to or put in brackets of its own. A declaration
    // without a name is refused with an empty name at the end of its message.
    const struct {
        S stage;
        std::string in;
        RewriteError::Kind kind;
        std::string error;
    } table[] = {
        {S::Fragment, "uniform sampler2D Sampler0;\nvoid main() { vec4 c = Sampler0; }",
         K::SamplerMisused,
         "Shader'da örnekleyici `Sampler0` desteklenmeyen bir yerde kullanılıyor"},
        {S::Fragment, "uniform sampler2D Sampler0;\nvoid main() { f(Sampler0 + 1); }",
         K::SamplerMisused,
         "Shader'da örnekleyici `Sampler0` desteklenmeyen bir yerde kullanılıyor"},
        {S::Fragment, "uniform sampler2D Sampler0;\nvoid main() { vec4 c = (Sampler0); }",
         K::SamplerMisused,
         "Shader'da örnekleyici `Sampler0` desteklenmeyen bir yerde kullanılıyor"},
        {S::Fragment, "void f(sampler2D s) { vec4 c = s; }", K::SamplerMisused,
         "Shader'da örnekleyici `s` desteklenmeyen bir yerde kullanılıyor"},
        {S::Fragment, "uniform sampler2D Sampler8;", K::UnknownSampler,
         "Shader'da tanınmayan örnekleyici: Sampler8"},
        {S::Fragment, "uniform sampler2D Sampler;", K::UnknownSampler,
         "Shader'da tanınmayan örnekleyici: Sampler"},
        {S::Fragment, "uniform sampler2D;", K::UnknownSampler,
         "Shader'da tanınmayan örnekleyici: "},
        {S::Vertex, "uniform float GameTime;", K::UnsupportedUniform,
         "Shader'da desteklenmeyen uniform bildirimi: uniform float GameTime"},
        {S::Vertex, "layout(std140) uniform Weather {\n};", K::UnknownUniformBlock,
         "Shader'da tanınmayan uniform bloğu: Weather"},
        {S::Vertex, "uniform {\n};", K::UnknownUniformBlock,
         "Shader'da tanınmayan uniform bloğu: "},
        {S::Vertex, "layout uniform Globals {\n};", K::UnclosedLayout,
         "Shader'da kapanmamış layout"},
        {S::Vertex, "in vec2 UV3;", K::UnknownVertexInput,
         "Shader'da tanınmayan köşe girdisi: UV3"},
        {S::Vertex, "float x = " + deep + ";", K::BracketsTooDeep,
         "Shader'da ayraçlar 128 kattan derin iç içe"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.in);
        // Refusals must not depend on varyings from an earlier row, so this list is also new each
        // time.
        VaryingList varyings;
        auto out = rewrite_to_explicit_bindings(row.in, row.stage, varyings);
        // If a row is accepted by mistake, the rewritten text is printed to show what it was
        // turned into.
        ASSERT_FALSE(out) << *out;
        EXPECT_EQ(out.error().kind, row.kind);
        EXPECT_EQ(out.error().display(), row.error);
    }
}

TEST(Rewrite, SamplerSlotsByName) {
    // The digits are read as a number that must lie between 0 and 7, so leading zeros do not count
    // and Sampler00000000001 is slot 1. Twenty nines exceed even 64 bits and must yield no slot
    // instead of a wrapped one. Missing digits, a trailing letter and a lower-case prefix are
    // refused. The two special names share slots with numbered ones: DissolveMaskSampler with
    // Sampler3, and InSampler with Sampler4.
    const struct {
        std::string_view name;
        std::optional<std::uint32_t> slot;
    } table[] = {{"Sampler0", 0},
                 {"Sampler7", 7},
                 {"Sampler03", 3},
                 {"Sampler8", {}},
                 {"Sampler", {}},
                 {"Sampler00000000001", 1},
                 {"Sampler1a", {}},
                 {"DissolveMaskSampler", 3},
                 {"InSampler", 4},
                 {"sampler0", {}},
                 {"Sampler99999999999999999999", {}}};
    for (const auto& row : table) EXPECT_EQ(sampler_slot_for_name(row.name), row.slot) << row.name;
}

}  // namespace
}  // namespace client::shaders
