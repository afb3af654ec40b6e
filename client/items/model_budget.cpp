/*
 * Measures item work against a frame's time and carries the block bake's refused paths into the
 * item roads' record.
 */
#include "client/items/model_budget.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace client::items {

void ItemWorkTime::start_frame(Clock::duration time) {
    limited_ = true;
    left_ = time;
}

// Time already overspent counts as zero, so with -5 ms left the deadline is the start itself and
// over() is true at once.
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
