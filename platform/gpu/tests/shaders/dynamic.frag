#version 450
// One colour from a uniform buffer bound at a dynamic offset.
layout(set = 0, binding = 0) uniform Fill {
    vec4 fill;
};
layout(location = 0) out vec4 out_color;

void main() {
    out_color = fill;
}
