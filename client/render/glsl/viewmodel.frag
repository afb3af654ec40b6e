#version 450
#extension GL_GOOGLE_include_directive : require
#include "viewmodel_frame.glsl"

layout(set = 1, binding = 1) uniform sampler Sampler0Nearest;

layout(location = 0) in vec4 vertexColor;
layout(location = 1) in vec4 lightMapColor;
layout(location = 2) in vec2 texCoord0;
layout(location = 3) flat in int faceClass;
layout(location = 4) in vec3 P;
layout(location = 5) flat in vec3 discC;
layout(location = 6) flat in vec3 discN;
layout(location = 7) flat in vec3 discU;
layout(location = 8) flat in vec3 circle;

layout(location = 0) out vec4 out_colour;

const float ALPHA_CUTOUT = 0.1;
const float DROV_CIRCLE_SEG = 0.39269908169872414;
const float DROV_LENS_FILTER = 0.47058823529411764;
const float DROV_LENS_TAN35 = 0.7002075382097097;

float floor_mod(float x, float y) {
    return x - y * floor(x / y);
}

// Whether the ray from the camera through dir crosses the eyepiece inside
// its regular 16-gon.
bool drov_in_disc(vec3 dir, vec3 centre, vec3 normal, vec3 up) {
    vec3 n = normalize(normal);
    float den = dot(dir, n);
    if (abs(den) < 1e-9) return false;
    float t = dot(centre, n) / den;
    if (t <= 0.0) return false;
    vec3 rel = dir * t - centre;
    float apothem = length(up);
    if (apothem <= 0.0) return false;
    vec3 u = up / apothem;
    vec3 v = cross(n, u);
    float x = dot(rel, u);
    float y = dot(rel, v);
    float a = floor_mod(atan(y, x) + DROV_CIRCLE_SEG / 2.0, DROV_CIRCLE_SEG) - DROV_CIRCLE_SEG / 2.0;
    return length(vec2(x, y)) * cos(a) <= apothem;
}

vec3 srgb_to_linear(vec3 c) {
    return mix(pow((c + 0.055) / 1.055, vec3(2.4)), c / 12.92, lessThanEqual(c, vec3(0.04045)));
}

// The colours are worked out in gamma space as the game does; an sRGB
// target converts them back on write.
vec4 drov_output(vec3 rgb, float a) {
    float alpha = frame.params.w < 0.5 ? 1.0 : a;
    vec3 c = frame.params.y < 0.5 ? rgb : srgb_to_linear(rgb);
    return vec4(c, alpha);
}

void main() {
    vec4 texel = textureLod(sampler2D(Sampler0, Sampler0Nearest), texCoord0, 0.0);
    if (faceClass == DROV_CLS_FLASH || faceClass == DROV_CLS_TRACER) {
        vec4 c = texel * vertexColor;
        if (c.a < ALPHA_CUTOUT) discard;
        out_colour = drov_output(c.rgb, c.a);
        return;
    }
    vec2 screen = P.xy / max(-P.z, 1e-6);
    if (faceClass == DROV_CLS_LENS) {
        vec4 g = texel * vertexColor * lightMapColor;
        float raw = clamp(circle.x, 0.0, 1.0);
        float ga = sqrt(1.0 - raw) * g.a;
        float ta = DROV_LENS_FILTER * raw;
        float q = length(screen) / DROV_LENS_TAN35 * 90.0 * 64.0;
        float t = q <= 17.0 ? 1.0 : (q < 24.0 ? mix(1.0, 0.31, (q - 17.0) / 7.0)
                                             : 0.31 * exp(-(q - 24.0) / 9.0));
        vec3 add = 6.0 * t * vec3(0.3, 1.0, 0.3);
        float ad = min(1.0, add.g);
        vec3 dc = ad > 1e-4 ? min(vec3(1.0), add / ad) : vec3(0.0);
        float da = ad * smoothstep(0.75, 1.0, raw);
        float a = 1.0 - (1.0 - da) * (1.0 - ta) * (1.0 - ga);
        vec3 colour = (dc * da + (1.0 - da) * (1.0 - ta) * ga * g.rgb) / max(a, 1e-4);
        out_colour = drov_output(colour, a);
        return;
    }
    if (faceClass >= 1 && faceClass <= 4) {
        bool inDisc = drov_in_disc(P, discC, discN, discU);
        bool inCircle = distance(screen, circle.xy) <= circle.z;
        if (faceClass == 1 && inDisc) discard;
        if (faceClass == 2 && inCircle) discard;
        if (faceClass == 3 && !(inDisc && inCircle)) discard;
        if (faceClass == 4 && !inDisc) discard;
    }
    if (texel.a < ALPHA_CUTOUT) discard;
    vec4 c = texel * vertexColor * lightMapColor;
    out_colour = drov_output(c.rgb, c.a);
}
