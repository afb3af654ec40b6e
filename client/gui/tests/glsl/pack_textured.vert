#version 450
// Stands in for a pack's textured GUI core shader: the uniform blocks the
// game GUI writes, position, texture coordinates and colour.
layout(location = 0) in vec3 Position;
layout(location = 1) in vec2 UV0;
layout(location = 2) in vec4 Color;
layout(std140, set = 0, binding = 0) uniform DynamicTransforms {
    mat4 ModelViewMat;
    vec4 ColorModulator;
    vec3 ModelOffset;
    mat4 TextureMat;
};
layout(std140, set = 0, binding = 1) uniform Projection {
    mat4 ProjMat;
};
layout(location = 0) out vec4 vertexColor;
layout(location = 1) out vec2 texCoord0;

void main() {
    gl_Position = ProjMat * ModelViewMat * vec4(Position + ModelOffset, 1.0);
    vertexColor = Color * ColorModulator;
    texCoord0 = (TextureMat * vec4(UV0, 0.0, 1.0)).xy;
}
