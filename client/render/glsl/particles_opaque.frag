#version 450
#extension GL_GOOGLE_include_directive : require
// Parçacıklar, opak grup.
#include "particles_common.glsl"

void main() {
    vec4 c = particle_texel();
    if (c.a < 0.1) discard;
    out_colour = vec4(target_color(c.rgb), 1.0);
}
