// Atlas texeli süzgeçsiz okunur ve renkle çarpılır. Alfası tam 0 olan
// parça atılır: nişangâhın boş texelleri ters çeviren karışımda hedefe
// dokunmasın.
#extension GL_EXT_samplerless_texture_functions : require
layout(set = 0, binding = 0) uniform texture2D atlas;
layout(location = 0) in vec2 v_texel;
layout(location = 1) in vec4 v_colour;
layout(location = 0) out vec4 out_colour;

vec4 shade() {
    vec4 c = texelFetch(atlas, ivec2(floor(v_texel)), 0) * v_colour;
    if (c.a == 0.0) discard;
    return c;
}
