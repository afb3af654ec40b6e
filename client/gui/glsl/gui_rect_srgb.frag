#version 450
#extension GL_GOOGLE_include_directive : require
// sRGB hedef için: donanım yazarken doğrusaldan sRGB'ye çevirir, bu yüzden
// renk önce sRGB'den doğrusala çevrilir; ekranda yazıldığı gibi görünür.
// Karışım doğrusal uzayda olur; alfa, oyunun gama uzayındaki karışımına
// yaklaşsın diye parlaklığa göre ağırlıklandırılır: siyah için (sohbet ve
// menülerin kararan şeritleri) ve koyu zemin üstünde beyaz için tam.
#include "gui_rect_shade.glsl"

float to_linear(float c) {
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

void main() {
    vec4 c = shade();
    float brightness = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    float a = (1.0 - brightness) * (1.0 - pow(1.0 - c.a, 2.2)) + brightness * pow(c.a, 2.2);
    out_colour = vec4(to_linear(c.r), to_linear(c.g), to_linear(c.b), a);
}
