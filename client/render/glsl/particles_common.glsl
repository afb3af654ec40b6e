// Parçacıklar: parça aşamalarının ortak girdileri.

layout(set = 0, binding = 0) uniform Parcaciklar {
    mat4 view_projection;
    vec4 right;
    vec4 up;
    vec4 options;
} u;
layout(set = 0, binding = 1) uniform texture2D particle_texture;
layout(set = 0, binding = 2) uniform sampler particle_sampler;
layout(set = 0, binding = 3) uniform texture2D atlas;
layout(set = 0, binding = 4) uniform sampler atlas_sampler;

layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_colour;
layout(location = 2) flat in uint v_texture;
layout(location = 0) out vec4 out_colour;

#include "linear_for_target.glsl"

vec3 target_color(vec3 c) {
    return linear_for_target(c, u.options.x);
}

vec4 particle_texel() {
    vec4 texel = v_texture == 1u ? textureLod(sampler2D(atlas, atlas_sampler), v_uv, 0.0)
                                 : textureLod(sampler2D(particle_texture, particle_sampler), v_uv, 0.0);
    return texel * v_colour;
}
