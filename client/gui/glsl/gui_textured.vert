#version 450
// The client's own shader of the GUI's and the world text's textured
// pipelines, bound as a pack's core shader is after its rewrite: uniform blocks in set 0, the
// texture and its sampler in set 1, attributes at the vertex table's
// locations (colour 1, texture coordinates 2).
layout(location = 0) in vec3 Position;
layout(location = 1) in vec4 Color;
layout(location = 2) in vec2 UV0;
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
    gl_Position = ProjMat * ModelViewMat * vec4(Position, 1.0);
    vertexColor = Color * ColorModulator;
    texCoord0 = (TextureMat * vec4(UV0, 0.0, 1.0)).xy;
}
