/*
 * Keeps the sorted list of free buffer ranges merged, decides which sections are in view and which
 * waiting one is nearest, fills gaps in a text style from its parent, and reads GUI resources from
 * one of two layer stacks. The functions for ranges, sections and styles keep no state of their
 * own: the caller owns the list or queue and passes it in. The resource reader is built once from
 * two stacks, and each read picks its stack by path.
 */
#include "client/shell/render_helpers.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace client::shell {

// The released range must not overlap a free one; nothing here checks that. With {0,10} and {20,5}
// free, releasing start 10, length 10 inserts at index 1, joins the right neighbour to {10,15},
// then the left one to {0,25}.
void release_range(FreeRangeList& list, std::uint32_t start, std::uint32_t length) {
    if (length == 0) return;
    const auto at =
        std::lower_bound(list.begin(), list.end(), start,
                         [](const FreeRange& r, std::uint32_t s) { return r.start < s; });
    // The insert invalidates the iterator, so the position is kept as an index. Joining the right
    // neighbour first leaves that index valid for the left one.
    std::size_t i = static_cast<std::size_t>(at - list.begin());
    list.insert(at, FreeRange{start, length});
    // A range may end exactly at the top of a 32-bit buffer.
    const auto end_of = [](const FreeRange& r) { return std::uint64_t{r.start} + r.length; };
    if (i + 1 < list.size() && end_of(list[i]) == list[i + 1].start) {
        list[i].length += list[i + 1].length;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    if (i > 0 && end_of(list[i - 1]) == list[i].start) {
        list[i - 1].length += list[i].length;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool section_in_view(SectionPos p, SectionPos c, std::uint8_t radius) {
    const std::int64_t r = radius;
    // Distance along one axis less one, and at least 0, so the centre column and its direct
    // neighbours both count as 0.
    const auto edge = [](std::int64_t a, std::int64_t b) {
        return std::max<std::int64_t>((a > b ? a - b : b - a) - 1, 0);
    };
    const std::int64_t ax = edge(p.x, c.x), az = edge(p.z, c.z);
    const std::int64_t dy = std::int64_t{p.y} - c.y;
    // With radius 2, a section 2 columns away on x gives 1 < 4 and is in view; 3 away gives 4 < 4
    // and is not. Height is a plain limit, where 2 up or down still counts. Radius 0 shows
    // nothing.
    return ax * ax + az * az < r * r && (dy < 0 ? -dy : dy) <= r;
}

std::optional<std::size_t> nearest_section_in_view(std::span<const SectionPos> waiting,
                                                   SectionPos c, std::uint8_t radius) {
    std::optional<std::size_t> best;
    std::int64_t best_distance = 0;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        const auto& p = waiting[i];
        if (!section_in_view(p, c, radius)) continue;
        const std::int64_t dx = std::int64_t{p.x} - c.x, dy = std::int64_t{p.y} - c.y,
                           dz = std::int64_t{p.z} - c.z;
        const std::int64_t d = dx * dx + dy * dy + dz * dz;
        if (!best || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

SpanStyle merge_style(const SpanStyle& child, const SpanStyle& parent) {
    // Tests whether the child has a value, not what it is: a child's bold set to false wins over a
    // parent's true.
    const auto pick = [](const auto& c, const auto& p) { return c ? c : p; };
    SpanStyle s;
    s.colour = pick(child.colour, parent.colour);
    s.shadow_colour = pick(child.shadow_colour, parent.shadow_colour);
    s.bold = pick(child.bold, parent.bold);
    s.italic = pick(child.italic, parent.italic);
    s.underlined = pick(child.underlined, parent.underlined);
    s.strikethrough = pick(child.strikethrough, parent.strikethrough);
    s.obfuscated = pick(child.obfuscated, parent.obfuscated);
    s.click_event = pick(child.click_event, parent.click_event);
    s.hover = pick(child.hover, parent.hover);
    s.insertion = pick(child.insertion, parent.insertion);
    s.font = pick(child.font, parent.font);
    return s;
}

tl::expected<std::optional<resources::Bytes>, ClientError> GameResourceLayers::read(
    std::string_view path) const {
    return route(path).read_resource(path);
}

// Gives at most one entry, the same bytes read() finds, and an empty list when there are none.
tl::expected<std::vector<resources::Bytes>, ClientError> GameResourceLayers::read_every_layer(
    std::string_view path) const {
    auto bytes = TRY(route(path).read_resource(path));
    std::vector<resources::Bytes> out;
    if (bytes) out.push_back(std::move(*bytes));
    return out;
}

tl::expected<GameResourceLayers, ClientError> load_game_resource_layers(
    const resources::LayerInputs& inputs) {
    const resources::LayerInputs jar_only{inputs.client_jar, {}, std::nullopt};
    auto full = TRY(resources::build_resource_layers(inputs));
    auto jar = TRY(resources::build_resource_layers(jar_only));
    return GameResourceLayers(std::move(full), std::move(jar));
}

}  // namespace client::shell
