#version 450
// Bullet tracers: plain coloured triangles in world space.

layout(set = 0, binding = 0) uniform Globals {
    mat4 view_projection;
    vec4 options;
} globals;

layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 0) out vec4 out_colour;

void main() {
    gl_Position = globals.view_projection * vec4(position, 1.0);
    out_colour = colour;
}
