#pragma once

#include <cmath>

namespace calyra_entity::data {

// A finite coordinate stays; NaN and infinities become 0, so that outside
// values never reach a position, a rotation or a box.
inline double finite_or_zero(double v) {
    return std::isfinite(v) ? v : 0.0;
}
inline float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace calyra_entity::data
