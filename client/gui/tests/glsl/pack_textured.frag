#version 450
layout(set = 1, binding = 0) uniform texture2D Sampler0;
layout(set = 1, binding = 1) uniform sampler Sampler0Sampler;
layout(location = 0) in vec4 vertexColor;
layout(location = 1) in vec2 texCoord0;
layout(location = 0) out vec4 fragColor;

void main() {
    vec4 c = texture(sampler2D(Sampler0, Sampler0Sampler), texCoord0) * vertexColor;
    if (c.a < 0.1) discard;
    fragColor = c;
}
