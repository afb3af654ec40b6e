// Shared by the entity pipelines: the frame's uniforms, the four textures an
// instance may sample and the two-light shading of entity models.

layout(set = 0, binding = 0) uniform Globals {
    mat4 view_projection;
    vec4 light0;
    vec4 light1;
    vec4 options;  // x: 1 when the target stores sRGB
} globals;

layout(set = 0, binding = 1) uniform texture2D entity_atlas;
layout(set = 0, binding = 2) uniform sampler nearest;
layout(set = 0, binding = 3) uniform texture2DArray skins;
layout(set = 0, binding = 4) uniform texture2D block_atlas;
layout(set = 0, binding = 5) uniform sampler block_sampler;
layout(set = 0, binding = 7) uniform texture2D item_atlas;

const float LIGHT_POWER = 0.6;
const float AMBIENT_LIGHT = 0.4;

float brightness(vec2 l) {
    return min(1.0, (max(0.0, l.x) + max(0.0, l.y)) * LIGHT_POWER + AMBIENT_LIGHT);
}

// Textures hold sRGB-encoded texels; an sRGB target encodes again on write.
vec3 target_color(vec3 c) {
    if (globals.options.x <= 0.5) return c;
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), greaterThan(c, vec3(0.04045)));
}
