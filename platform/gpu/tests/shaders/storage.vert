#version 450
// Corner positions read from a storage buffer.
layout(set = 0, binding = 1, std430) readonly buffer Corners {
    vec4 corners[];
};

void main() {
    gl_Position = corners[gl_VertexIndex];
}
