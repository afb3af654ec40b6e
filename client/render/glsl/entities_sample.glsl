// Every texture is sampled and the instance's one chosen afterwards, so the
// block atlas's sample with derivatives stays in uniform control flow.

layout(location = 0) in vec2 in_uv;
layout(location = 1) in vec4 in_colour;
layout(location = 2) flat in uint in_kind;
layout(location = 3) flat in uint in_layer;
layout(location = 4) in vec2 in_shade;

layout(location = 0) out vec4 out_colour;

vec4 entity_texel() {
    vec4 entity = textureLod(sampler2D(entity_atlas, nearest), in_uv, 0.0);
    vec4 item = textureLod(sampler2D(item_atlas, nearest), in_uv, 0.0);
    vec4 skin = textureLod(sampler2DArray(skins, nearest), vec3(in_uv, float(in_layer)), 0.0);
    vec4 block = texture(sampler2D(block_atlas, block_sampler), in_uv);
    vec4 chosen = in_kind == 2u ? block : in_kind == 3u ? item : in_kind == 1u ? skin : entity;
    return chosen * in_colour;
}

float entity_shade() {
    return gl_FrontFacing ? in_shade.x : in_shade.y;
}
