#version 450
// The client's own shader of the GUI's and the world text's colour
// pipelines, bound as a pack's core shader is after its rewrite.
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
    gl_Position = ProjMat * ModelViewMat * vec4(Position, 1.0);
    vertexColor = Color * ColorModulator;
}
