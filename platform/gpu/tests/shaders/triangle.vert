#version 450
// Position in clip space and a per-vertex colour, tinted by a uniform.
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(set = 0, binding = 0) uniform Tint {
    vec4 tint;
};
layout(location = 0) out vec4 v_color;

void main() {
    gl_Position = vec4(position, 1.0);
    v_color = color * tint;
}
