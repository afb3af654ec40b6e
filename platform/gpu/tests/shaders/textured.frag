#version 450
// Samples one chosen mip level of the texture.
layout(location = 0) in vec2 v_uv;
layout(set = 0, binding = 0) uniform Level {
    vec4 level;
};
layout(set = 0, binding = 1) uniform texture2D image;
layout(set = 0, binding = 2) uniform sampler image_sampler;
layout(location = 0) out vec4 out_color;

void main() {
    out_color = textureLod(sampler2D(image, image_sampler), v_uv, level.x);
}
