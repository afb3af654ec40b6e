#pragma once
// A menu text batch whose instances read back in GUI pixels: a 2 × 2
// surface at twice-scale 2 maps GUI x to device x - 1 and GUI y to 1 - y.

#include "client/gui/menu_text.hpp"

#include <vector>

namespace client::fonts::testing {

struct RecordedBatch {
    std::vector<gui::GuiRectInstance> out;
    gui::MenuTextBatch batch{2, 2, &out, 2, std::nullopt};

    struct Quad {
        float x0, y0, x1, y1, u0, v0, u1, v1;
        std::uint32_t argb;
    };
    Quad at(std::size_t i) const {
        const gui::GuiRectInstance& r = out.at(i);
        const std::uint32_t argb = (std::uint32_t{r.colour[3]} << 24) | (r.colour[0] << 16) |
                                   (r.colour[1] << 8) | r.colour[2];
        return {r.rect[0] + 1, 1 - r.rect[1], r.rect[2] + 1, 1 - r.rect[3], r.uv[0],
                r.uv[1],       r.uv[2],       r.uv[3],       argb};
    }
};

}  // namespace client::fonts::testing
