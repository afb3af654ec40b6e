// Bloklar: parça aşamalarının ortak girdileri ve renk dönüşümü.

layout(set = 0, binding = 0) uniform Kamera {
    mat4 view_projection;
    vec4 options;  // x = 1: hedef sRGB
} kamera;
layout(set = 0, binding = 1) uniform texture2D atlas;
layout(set = 0, binding = 2) uniform sampler atlas_sampler;

layout(location = 0) in vec2 v_uv;
layout(location = 1) flat in vec4 v_colour;
layout(location = 0) out vec4 out_colour;

#include "linear_for_target.glsl"

// Hedef sRGB mi: boru hattı kurulurken sabitlenir; doğrusal hedefte
// dönüşüm derlenmez, parça başına hiçbir şey tutmaz.
layout(constant_id = 0) const bool srgb_target = false;

vec3 target_color(vec3 c) {
    if (srgb_target) return linear_for_target(c, 1.0);
    return c;
}

vec4 atlas_texel() {
    return texture(sampler2D(atlas, atlas_sampler), v_uv);
}
