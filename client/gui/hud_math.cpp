/*
 * Works out the positions, opacities, widths, indices and binding entries that the HUD and the GUI
 * renderers draw with. hotbar_layout fills a HotbarLayout from the bottom edge upwards, and the
 * layout's own methods then step sideways from its edges by constants fixed at compile time. The
 * other functions keep no state and do not call each other. visible_chat_lines and
 * boss_bar_fill_widths append to the caller's vector, so a caller that reuses one clears it first.
 */
#include "client/gui/hud_math.hpp"

#include "client/gui/sprite_sizes.hpp"
#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::gui {

namespace {

constexpr std::int32_t item_side = 16;
constexpr std::int32_t hotbar_cells = 9;
constexpr std::int32_t hotbar_border = 1;  // the hotbar's frame around its cells
constexpr std::int32_t bar_gap = 2;        // between the hotbar and the experience bar
constexpr std::int32_t icons_gap = 1;      // between the experience bar and the icons

// Sprite lengths are unsigned; signed arithmetic lets a difference such as the pitch less the
// selection's width go below zero instead of wrapping.
constexpr std::int32_t side(std::uint32_t length) {
    return static_cast<std::int32_t>(length);
}

constexpr std::int32_t cell_pitch =
    (side(hud_size::hotbar.width) - 2 * hotbar_border) / hotbar_cells;
// An item sits centred in its cell, in the offhand's frame as in the hotbar.
constexpr std::int32_t item_inset = hotbar_border + (cell_pitch - item_side) / 2;
// Hearts and food overlap their neighbours by a pixel.
constexpr std::int32_t icon_pitch = side(hud_size::icon.width) - 1;
// The held item's name leaves room for two rows of icons a pixel apart, the
// hearts' and the armour's over them, and drops by 14 where none are drawn.
constexpr std::int32_t name_over_icons = 2 * (side(hud_size::icon.height) + 1);
constexpr std::int32_t bare_name_drop = 14;

}  // namespace

HotbarLayout hotbar_layout(std::int32_t gui_width, std::int32_t gui_height) {
    using namespace hud_size;
    HotbarLayout l;
    l.left = gui_width / 2 - side(hotbar.width) / 2;
    l.right = l.left + side(hotbar.width);
    l.top = gui_height - side(hotbar.height);
    l.frame_top = gui_height - side(hotbar_selection.height);
    l.offhand_left = l.left - side(hotbar_offhand.width);
    l.item_top = l.top + (side(hotbar.height) - item_side) / 2;
    l.bar_left = (gui_width - side(bar.width)) / 2;
    // From here up each line is measured from the one below it, so the order of the assignments
    // matters: bar_top reads top, icons_top reads bar_top and name_top reads icons_top.
    l.bar_top = l.top - bar_gap - side(bar.height);
    l.icons_top = l.bar_top - icons_gap - side(icon.height);
    l.name_top = l.icons_top - name_over_icons;
    l.bare_name_top = l.name_top + bare_name_drop;
    return l;
}

std::int32_t HotbarLayout::item_left(std::int32_t cell) const {
    return left + item_inset + cell_pitch * cell;
}

std::int32_t HotbarLayout::offhand_item_left() const {
    return offhand_left + item_inset;
}

std::int32_t HotbarLayout::selection_left(std::int32_t cell) const {
    // With a frame wider than the pitch the halved difference is negative and moves the frame
    // left, so that it overhangs the cell on both sides.
    return left + hotbar_border + (cell_pitch - side(hud_size::hotbar_selection.width)) / 2 +
           cell_pitch * cell;
}

std::int32_t HotbarLayout::heart_left(std::int32_t i) const {
    return left + icon_pitch * i;
}

std::int32_t HotbarLayout::food_left(std::int32_t i) const {
    return right - side(hud_size::icon.width) - icon_pitch * i;
}

void visible_chat_lines(const ChatLogView& log,
                        platform::FunctionRef<std::uint64_t(std::size_t)> added_at,
                        std::int32_t first_row, std::int32_t end_row,
                        std::vector<VisibleChatLine>& out) {
    // Counts in 64 bits, so that neither end_row - 1 nor scroll + row overflows at the 32-bit
    // limits.
    for (std::int64_t row = std::int64_t{end_row} - 1; row >= first_row; --row) {
        const std::int64_t index = std::int64_t{log.scroll} + row;
        if (index < 0 || static_cast<std::uint64_t>(index) >= log.size) continue;
        const auto i = static_cast<std::size_t>(index);
        float opacity = 1.0f;
        if (!log.open) {
            const std::uint64_t added = added_at(i);
            // A line stamped later than the clock counts as new; subtracting the unsigned values
            // would wrap to a huge age.
            const double age = added > log.now ? 0.0 : static_cast<double>(log.now - added);
            // Age 180 gives 1 and age 200 gives 0. Squaring bends the fade: age 190 gives x = 0.5
            // and an opacity of 0.25.
            const double x = std::clamp((1.0 - age / 200.0) * 10.0, 0.0, 1.0);
            opacity = static_cast<float>(x * x);
            if (!(static_cast<double>(opacity) > static_cast<double>(1e-5f))) continue;
        }
        out.push_back({i, static_cast<std::int32_t>(row), opacity});
    }
}

void boss_bar_fill_widths(std::span<const BossBarProgress> bars, MonotonicTime now,
                          std::vector<std::int32_t>& out) {
    for (const BossBarProgress& bar : bars) {
        const auto since = now > bar.changed ? now - bar.changed : MonotonicTime::duration::zero();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
        const float t = std::min(static_cast<float>(elapsed) / 100.0f, 1.0f);
        const float shown = bar.previous + (bar.target - bar.previous) * t;
        // A bar going from 1.0 to 0.5 shows 0.75 after 50 ms: floor(135.75) + 1 = 136 pixels. The
        // added pixel keeps tiny values visible and brings full progress to 181 + 1 = 182.
        out.push_back(platform::saturating_cast<std::int32_t>(std::floor(shown * 181.0f)) +
                      (shown > 0 ? 1 : 0));
    }
}

std::vector<std::uint32_t> quad_indices(std::span<const std::uint32_t> head, std::uint32_t first,
                                        std::uint32_t end, std::span<const std::uint32_t> tail) {
    std::vector<std::uint32_t> out(head.begin(), head.end());
    for (std::uint32_t q = first; q < end; ++q) {
        const std::uint32_t b = 4 * q;
        // Two triangles sharing the diagonal from corner 0 to corner 2; quad 2 gives 8, 9, 10, 10,
        // 11, 8. This relies on four vertices per quad, in the corner order of quad_vertices.
        out.insert(out.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

std::array<GuiVertex, 4> quad_vertices(std::array<float, 4> r, UvRect uv, const Affine2& transform,
                                       std::uint32_t colour) {
    return transform_gui_corners(
        transform, colour,
        {QuadCorner{r[0], r[1], uv.u0, uv.v0}, QuadCorner{r[0], r[3], uv.u0, uv.v1},
         QuadCorner{r[2], r[3], uv.u1, uv.v1}, QuadCorner{r[2], r[1], uv.u1, uv.v0}});
}

// Matches names exactly and keeps the input order. The value is zeroed for the four known names,
// so two lists compare equal whatever values those carried.
std::vector<VertexAttributeKind> vertex_attribute_kinds(
    std::span<const std::pair<std::string_view, std::uint32_t>> attributes) {
    using K = VertexAttributeKind::Kind;
    std::vector<VertexAttributeKind> out;
    for (const auto& [name, value] : attributes) {
        if (name == "Position")
            out.push_back({K::Position, 0});
        else if (name == "UV0")
            out.push_back({K::Uv0, 0});
        else if (name == "UV2")
            out.push_back({K::Uv2, 0});
        else if (name == "Color")
            out.push_back({K::Colour, 0});
        else
            out.push_back({K::Other, value});
    }
    return out;
}

tl::expected<std::vector<std::pair<std::uint32_t, platform::gpu::Buffer>>, GuiError>
create_world_text_uniform_buffers(const platform::gpu::Device& device,
                                  platform::gpu::BufferUsage usage,
                                  const std::array<std::uint64_t, 5>& sizes) {
    std::vector<std::pair<std::uint32_t, platform::gpu::Buffer>> out;
    for (std::uint32_t slot = 0; slot < 5; ++slot) {
        // sizes[1] goes unread. The slot number travels with its buffer, since from slot 2 on the
        // position in the vector is one less.
        if (slot == 1) continue;
        out.emplace_back(slot,
                         TRY(gpu(device.create_buffer({"dünya yazısı", sizes[slot], usage}))));
    }
    return out;
}

std::vector<std::uint32_t> used_sampler_slots(const std::array<bool, 8>& flags, std::uint32_t first,
                                              std::uint32_t end) {
    std::vector<std::uint32_t> out;
    // The cap at 7 keeps the index inside the eight flags when end is larger.
    for (std::uint32_t i = first; i < end && i <= 7; ++i)
        if (flags[i]) out.push_back(i);
    return out;
}

std::vector<platform::gpu::BindGroupLayoutEntry> world_text_layout_entries(
    std::span<const platform::gpu::BindGroupLayoutEntry> head, std::span<const std::uint32_t> slots,
    platform::gpu::ShaderStage visibility,
    std::span<const platform::gpu::BindGroupLayoutEntry> tail) {
    namespace g = platform::gpu;
    std::vector<g::BindGroupLayoutEntry> out(head.begin(), head.end());
    for (std::uint32_t i : slots) {
        // Slot 3 takes bindings 6 and 7. Slots left out leave gaps in the numbering, and head and
        // tail must use numbers that none of the slots take.
        out.push_back({2 * i, visibility, g::TextureBindingLayout{}});
        out.push_back({2 * i + 1, visibility, g::SamplerBindingLayout{}});
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

}  // namespace client::gui
