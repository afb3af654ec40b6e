#version 450
// Stands in for a pack's untextured GUI core shader.
layout(location = 0) in vec3 Position;
layout(location = 1) in vec4 Color;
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

void main() {
    gl_Position = ProjMat * ModelViewMat * vec4(Position + ModelOffset, 1.0);
    vertexColor = Color * ColorModulator;
}
