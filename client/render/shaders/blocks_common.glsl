// Bloklar: parça aşamalarının ortak girdileri ve renk dönüşümü.

layout(set = 0, binding = 0) uniform Kamera {
    mat4 view_projection;
    vec4 options;  // x = 1: hedef sRGB
} kamera;
layout(set = 0, binding = 1) uniform texture2D atlas;
layout(set = 0, binding = 2) uniform sampler atlas_sampler;

layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_colour;
layout(location = 0) out vec4 out_colour;

// Renkler gama uzayında çarpılır; sRGB hedef onları geri kodlayacağı için
// burada doğrusala çevrilir.
vec3 target_color(vec3 c) {
    if (kamera.options.x > 0.5) {
        return mix(pow((c + 0.055) / 1.055, vec3(2.4)), c / 12.92, lessThanEqual(c, vec3(0.04045)));
    }
    return c;
}

vec4 atlas_texel() {
    return texture(sampler2D(atlas, atlas_sampler), v_uv);
}
