// The per-part record of the view-model pass (368 bytes), bound with a
// dynamic offset per draw, and the weapon texture.
layout(set = 0, binding = 0) uniform Frame {
    mat4 proj;
    mat4 model_view;
    mat4 pose;
    vec4 normal0;
    vec4 normal1;
    vec4 normal2;
    vec4 tints[4];
    vec4 light0;
    vec4 light1;
    vec4 light_map;
    // x: game time as a fraction of the day; y: sRGB target; z: tint
    // count; w: 1 in the translucent pass.
    vec4 params;
} frame;

layout(set = 1, binding = 0) uniform texture2D Sampler0;

const int DROV_CLS_FLASH = 6;
const int DROV_CLS_TRACER = 7;
const int DROV_CLS_SHELL = 8;
const int DROV_CLS_LENS = 9;
