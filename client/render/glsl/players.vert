#version 450
// Players: a six-bone box model posed per instance, lit by the two fixed
// directions of entity shading.

struct Instance {
    mat4 bones[6];
    uvec4 skin;  // x: the skin layer
};

layout(set = 0, binding = 0) uniform Globals {
    mat4 view_projection;
    vec4 light0;
    vec4 light1;
    vec4 options;
} globals;
layout(std430, set = 0, binding = 3) readonly buffer Instances {
    Instance instances[];
};

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in uint part;

layout(location = 0) out vec2 out_uv;
layout(location = 1) flat out uint out_layer;
layout(location = 2) out vec2 out_shade;

float brightness(vec2 l) {
    return min(1.0, (max(0.0, l.x) + max(0.0, l.y)) * 0.6 + 0.4);
}

void main() {
    mat4 bone = instances[gl_InstanceIndex].bones[part];
    vec3 n = normalize((bone * vec4(normal, 0.0)).xyz);
    vec2 l = vec2(dot(globals.light0.xyz, n), dot(globals.light1.xyz, n));
    gl_Position = globals.view_projection * (bone * vec4(position, 1.0));
    out_uv = uv;
    out_layer = instances[gl_InstanceIndex].skin.x;
    out_shade = vec2(brightness(l), brightness(-l));
}
