#version 450
// F5 kilidi: ilk altı köşe ekranı karartır, sonraki altısı yazıyı ortaya çizer.

layout(set = 0, binding = 0) uniform Kilit {
    vec4 size;  // xy = yazı dikdörtgeninin yarı boyu (NDC), z = 1: hedef sRGB
} u;

layout(location = 0) out vec2 v_uv;
layout(location = 1) flat out uint v_textured;

const vec2 corners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(1, 1), vec2(0, 1), vec2(0, 0));

void main() {
    vec2 corner = corners[gl_VertexIndex % 6];
    uint textured = uint(gl_VertexIndex / 6);
    vec2 half_size = textured == 0u ? vec2(1.0) : u.size.xy;
    gl_Position = vec4((corner.x * 2.0 - 1.0) * half_size.x, (1.0 - corner.y * 2.0) * half_size.y, 0.0, 1.0);
    v_uv = corner;
    v_textured = textured;
}
