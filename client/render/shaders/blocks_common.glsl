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

vec3 target_color(vec3 c) {
    return linear_for_target(c, kamera.options.x);
}

vec4 atlas_texel() {
    return texture(sampler2D(atlas, atlas_sampler), v_uv);
}
