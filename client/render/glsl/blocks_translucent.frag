#version 450
#extension GL_GOOGLE_include_directive : require
// Bloklar, yarı saydam katman.
#include "blocks_common.glsl"

void main() {
    vec4 texel = atlas_texel();
    out_colour = vec4(target_color(texel.rgb * v_colour.rgb), texel.a * v_colour.a);
}
