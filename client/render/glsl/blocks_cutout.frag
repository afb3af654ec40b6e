#version 450
#extension GL_GOOGLE_include_directive : require
// Bloklar, alfa sınamalı katman: yarıdan saydam dokular atılır.
#include "blocks_common.glsl"

void main() {
    vec4 texel = atlas_texel();
    if (texel.a < 0.5) discard;
    out_colour = vec4(target_color(texel.rgb * v_colour.rgb), 1.0);
}
