#version 450
#include "entities_common.glsl"

layout(std430, set = 0, binding = 6) readonly buffer Bones {
    mat4 bones[];
};

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in uint part;
layout(location = 4) in vec4 colour;
layout(location = 5) in uint bone_base;
layout(location = 6) in uint texture_kind;
layout(location = 7) in uint layer;
layout(location = 8) in vec4 rect;
layout(location = 9) in vec4 tint;

layout(location = 0) out vec2 out_uv;
layout(location = 1) out vec4 out_colour;
layout(location = 2) flat out uint out_kind;
layout(location = 3) flat out uint out_layer;
layout(location = 4) out vec2 out_shade;  // front, back

void main() {
    mat4 bone = bones[bone_base + part];
    gl_Position = globals.view_projection * (bone * vec4(position, 1.0));
    out_uv = rect.xy + uv * rect.zw;
    out_colour = colour * tint;
    out_kind = texture_kind;
    out_layer = layer;
    if (texture_kind == 2u) {
        // Block quads carry their tint and face shade already.
        out_shade = vec2(1.0);
    } else {
        vec3 n = normalize((bone * vec4(normal, 0.0)).xyz);
        vec2 l = vec2(dot(globals.light0.xyz, n), dot(globals.light1.xyz, n));
        out_shade = vec2(brightness(l), brightness(-l));
    }
}
