#version 450

layout(set = 0, binding = 0) uniform Globals {
    mat4 view_projection;
    vec4 options;
} globals;

layout(location = 0) in vec4 in_colour;
layout(location = 0) out vec4 out_colour;

void main() {
    vec3 c = in_colour.rgb;
    if (globals.options.x > 0.5)
        c = mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), greaterThan(c, vec3(0.04045)));
    out_colour = vec4(c, in_colour.a);
}
