#version 450
// The vertex colour, halved when the pipeline sets constant 3.
layout(constant_id = 3) const bool halve = false;
layout(location = 0) in vec4 v_color;
layout(location = 0) out vec4 out_color;

void main() {
    out_color = halve ? vec4(v_color.rgb * 0.5, v_color.a) : v_color;
}
