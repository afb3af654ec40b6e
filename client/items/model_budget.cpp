#include "client/items/model_budget.hpp"

#include <algorithm>
#include <cmath>

namespace client::items {

double quad_area(const std::array<render::Float3, 4>& c) {
    // Half the cross product of the diagonals: exact for any flat quad,
    // whatever its shape.
    const render::Float3 n = cross(c[2] - c[0], c[3] - c[1]);
    return 0.5 * std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
}

void ItemWorkTime::start_frame(Clock::duration time) {
    limited_ = true;
    left_ = time;
}

ItemWorkTime::Stretch::Stretch(ItemWorkTime& time)
    : time_(time),
      start_(Clock::now()),
      deadline_(time.limited_ ? start_ + std::max(time.left_, Clock::duration::zero())
                              : Clock::time_point::max()) {}

ItemWorkTime::Stretch::~Stretch() {
    if (time_.limited_) time_.left_ -= Clock::now() - start_;
}

void take_bake_refusals(ItemWork& work, const render::BakeWarnings& bake) {
    for (const auto& [path, line] : bake.refused_models) work.refusals.reported_before(path);
}

}  // namespace client::items
