#version 450
// F5 kilidi: siyah perde ve yazı dokusu.

layout(set = 0, binding = 0) uniform Kilit {
    vec4 size;
} u;
layout(set = 0, binding = 1) uniform texture2D text_texture;
layout(set = 0, binding = 2) uniform sampler text_sampler;

layout(location = 0) in vec2 v_uv;
layout(location = 1) flat in uint v_textured;
layout(location = 0) out vec4 out_colour;

void main() {
    if (v_textured == 0u) {
        out_colour = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 c = textureLod(sampler2D(text_texture, text_sampler), v_uv, 0.0).rgb;
    if (u.size.z > 0.5) {
        c = mix(pow((c + 0.055) / 1.055, vec3(2.4)), c / 12.92, lessThanEqual(c, vec3(0.04045)));
    }
    out_colour = vec4(c, 1.0);
}
