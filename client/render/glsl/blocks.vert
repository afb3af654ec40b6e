#version 450
// Bloklar: bölüm köşeleri, bölümün çizim başlangıcına göre konumuyla.

layout(set = 0, binding = 0) uniform Kamera {
    mat4 view_projection;
    vec4 options;  // x = 1: hedef sRGB
} kamera;

layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
layout(location = 3) in vec3 origin;

layout(location = 0) out vec2 v_uv;
// A quad has one colour at its four corners: nothing to interpolate.
layout(location = 1) flat out vec4 v_colour;

// Ayrı geçişlerde çizilen aynı düzlemdeki yüzler aynı derinliği alsın.
invariant gl_Position;

void main() {
    gl_Position = kamera.view_projection * vec4(position + origin, 1.0);
    v_uv = uv;
    v_colour = colour;
}
