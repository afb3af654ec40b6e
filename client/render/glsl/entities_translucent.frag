#version 450
#include "entities_common.glsl"
#include "entities_sample.glsl"

void main() {
    vec4 texel = entity_texel();
    if (texel.a < 0.003) discard;
    out_colour = vec4(target_color(texel.rgb * entity_shade()), texel.a);
}
