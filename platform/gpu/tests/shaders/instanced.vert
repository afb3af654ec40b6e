#version 450
// A per-vertex position and colour moved by a per-instance origin.
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec3 origin;
layout(location = 0) out vec4 v_color;

void main() {
    gl_Position = vec4(position + origin, 1.0);
    v_color = color;
}
