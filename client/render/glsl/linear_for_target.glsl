// Ortak: renkler gama uzayında çarpılır; sRGB hedef onları geri kodlayacağı
// için o hedefe doğrusal olarak yazılır.

vec3 linear_for_target(vec3 c, float srgb_target) {
    if (srgb_target > 0.5) {
        return mix(pow((c + 0.055) / 1.055, vec3(2.4)), c / 12.92, lessThanEqual(c, vec3(0.04045)));
    }
    return c;
}
