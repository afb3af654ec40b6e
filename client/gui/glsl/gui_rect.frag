#version 450
#extension GL_GOOGLE_include_directive : require
// Doğrusal (sRGB olmayan) hedef için: gölgelenen renk olduğu gibi yazılır.
#include "gui_rect_shade.glsl"

void main() {
    out_colour = shade();
}
