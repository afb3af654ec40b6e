#version 450
// "arayüz": her örnek bir dikdörtgen. Şeridin dört köşesi köşe sırasından
// seçilir, hesaplanmaz: 0 sol üst, 1 sağ üst, 2 sol alt, 3 sağ alt. Bit 0
// sağ kenarı, 2 ve üstü alt kenarı seçer; böylece kenarı ortak iki
// dikdörtgenin kenar koordinatları bit bit aynı çıkar.
layout(location = 0) in vec4 rect;    // kırpma uzayında sol, üst, sağ, alt
layout(location = 1) in vec4 uv;      // atlas texelleri: sol, üst, sağ, alt
layout(location = 2) in vec4 colour;  // 0..1 aralığında renk
layout(location = 0) out vec2 v_texel;
layout(location = 1) out vec4 v_colour;

void main() {
    bool right = (gl_VertexIndex & 1) == 1;
    bool bottom = gl_VertexIndex >= 2;
    gl_Position = vec4(right ? rect.z : rect.x, bottom ? rect.w : rect.y, 0.0, 1.0);
    v_texel = vec2(right ? uv.z : uv.x, bottom ? uv.w : uv.y);
    v_colour = colour;
}
