#version 450
#include "entities_common.glsl"
#include "entities_sample.glsl"

void main() {
    vec4 texel = entity_texel();
    if (texel.a < 0.1) discard;
    out_colour = vec4(target_color(texel.rgb * entity_shade()), 1.0);
}
