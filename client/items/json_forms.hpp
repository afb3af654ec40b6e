#pragma once
// Value forms shared by the model and item-definition readers. A float field
// is a plain f32: platform/json refuses a number whose nearest f32 is an
// infinity, which would otherwise travel on into matrices and vertex
// positions.

#include <array>

namespace client::items {

using F32x3 = std::array<float, 3>;
using F32x4 = std::array<float, 4>;

}  // namespace client::items
