#version 450
// Parçacıklar: kameraya dönük dörtgenler, örnek başına bir kayıt.

layout(set = 0, binding = 0) uniform Parcaciklar {
    mat4 view_projection;
    vec4 right;
    vec4 up;
    vec4 options;  // x = 1: hedef sRGB
} u;

layout(location = 0) in vec3 position;
layout(location = 1) in float size;
layout(location = 2) in vec4 rect;  // u_min, v_min, u_max, v_max
layout(location = 3) in vec4 colour;
layout(location = 4) in vec2 params;  // x = dönüş (radyan), y = doku: 0 parçacık, 1 blok atlası

layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_colour;
layout(location = 2) flat out uint v_texture;

const vec2 corners[4] = vec2[](vec2(1, -1), vec2(1, 1), vec2(-1, 1), vec2(-1, -1));
const int order[6] = int[](0, 1, 2, 2, 3, 0);

void main() {
    vec2 corner = corners[order[gl_VertexIndex % 6]];
    float a = params.x;
    vec2 turned = vec2(corner.x * cos(a) - corner.y * sin(a), corner.x * sin(a) + corner.y * cos(a));
    vec3 world = position + (u.right.xyz * turned.x + u.up.xyz * turned.y) * size;
    gl_Position = u.view_projection * vec4(world, 1.0);
    v_uv = vec2(corner.x > 0.0 ? rect.z : rect.x, corner.y < 0.0 ? rect.w : rect.y);
    v_colour = colour;
    v_texture = uint(params.y);
}
