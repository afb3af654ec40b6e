#version 450

layout(set = 0, binding = 0) uniform Globals {
    mat4 view_projection;
    vec4 light0;
    vec4 light1;
    vec4 options;
} globals;
layout(set = 0, binding = 1) uniform texture2DArray skins;
layout(set = 0, binding = 2) uniform sampler skin_sampler;

layout(location = 0) in vec2 in_uv;
layout(location = 1) flat in uint in_layer;
layout(location = 2) in vec2 in_shade;
layout(location = 0) out vec4 out_colour;

vec3 target_color(vec3 c) {
    if (globals.options.x <= 0.5) return c;
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), greaterThan(c, vec3(0.04045)));
}

void main() {
    vec4 texel = texture(sampler2DArray(skins, skin_sampler), vec3(in_uv, float(in_layer)));
    if (texel.a < 0.1) discard;
    float shade = gl_FrontFacing ? in_shade.x : in_shade.y;
    out_colour = vec4(target_color(texel.rgb * shade), texel.a);
}
