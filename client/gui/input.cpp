/*
 * Turns styled spans into text runs with opaque colours, one run per span, in order.
 */
#include "client/gui/input.hpp"

namespace client::gui {

std::vector<ColouredRun> spans_to_coloured_runs(std::span<const StyledSpan> spans) {
    std::vector<ColouredRun> out;
    for (const StyledSpan& s : spans) {
        const auto& colour = s.style.span().colour;
        // For example, 0x55FF55 becomes 0xFF55FF55.
        out.push_back({s.text, colour ? (*colour | 0xFF000000u) : 0xFFFFFFFFu});
    }
    return out;
}

}  // namespace client::gui
