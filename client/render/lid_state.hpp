#pragma once
// The openness of a container's lid (chests, shulker boxes), moved once per
// game tick and blended between the last two ticks when drawn.

#include <algorithm>

namespace client::render {

struct LidState {
    float current = 0;   // 0 closed .. 1 open
    float previous = 0;  // the value of the tick before
    bool open = false;
    bool operator==(const LidState&) const = default;
};

// A lid takes ten ticks to open fully and ten to close.
inline void tick_lid(LidState& lid) {
    lid.previous = lid.current;
    lid.current =
        lid.open ? std::min(lid.current + 0.1f, 1.0f) : std::max(lid.current - 0.1f, 0.0f);
}

}  // namespace client::render
