/*
 * Moves a quad's four corners by a matrix in a copy, so the caller's quad and the texture
 * coordinates are unchanged.
 */
#include "client/gui/model_geometry.hpp"

namespace client::gui {

ModelQuad transform_quad_vertices(const ModelQuad& quad, const Mat4& m) {
    ModelQuad out = quad;
    for (QuadVertex& v : out) {
        const float x = v.x, y = v.y, z = v.z;
        const render::Float3 p = m.transform_point({x, y, z});
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
    return out;
}

}  // namespace client::gui
