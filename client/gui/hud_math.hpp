#pragma once
// Small computations the HUD builder and the GUI renderers share: where
// the hotbar goes, which chat rows show and how faded, how far each boss
// bar is filled, the index pattern of quads, GUI corners through the 2D
// transform, the classes of a core shader's vertex attributes, and the
// world-text renderer's uniform buffers and bind group layout entries.

#include "client/gui/glyph_layout.hpp"
#include "client/gui/rect_pipeline.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/gpu/gpu.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace client::gui {

// Red, green and blue (each 0..1) of a fully saturated hue at full value:
// 0 red, 1/3 green, 2/3 blue. Durability bars go from red to green; each
// caller keeps its own precision.
template <class F>
std::array<F, 3> hue_rgb(F hue) {
    const F s = hue * F(6);
    const F whole = std::floor(s);
    const F f = s - whole;
    switch (((static_cast<int>(whole) % 6) + 6) % 6) {
        case 0:
            return {1, f, 0};
        case 1:
            return {1 - f, 1, 0};
        case 2:
            return {0, 1, f};
        case 3:
            return {0, 1 - f, 1};
        case 4:
            return {f, 0, 1};
        default:
            return {1, 0, 1 - f};
    }
}

// Where the hotbar and what stands over it go on a GUI `gui_width` ×
// `gui_height`, from the sprites' sizes (hud_size): the hotbar centred on
// the bottom edge with an item in each of its nine cells, the selection's
// frame around a cell and the offhand's frame just left of the hotbar,
// both rising a pixel above it; over it the experience bar, and over that
// the hearts from its left end and the food from its right, and the held
// item's name over them. The game's HUD and the menus' simple one both
// draw it so.
struct HotbarLayout {
    std::int32_t left = 0, right = 0, top = 0;  // the hotbar's
    std::int32_t frame_top = 0;                 // the selection's and the offhand's frames'
    std::int32_t offhand_left = 0;              // the offhand's frame's
    std::int32_t item_top = 0;                  // the items', the offhand's too
    std::int32_t bar_left = 0, bar_top = 0;     // the experience bar's
    std::int32_t icons_top = 0;                 // the first row of hearts and food
    // The held item's name's: over the hearts and food, and lower where the
    // HUD draws none.
    std::int32_t name_top = 0, bare_name_top = 0;

    std::int32_t item_left(std::int32_t cell) const;  // cells 0 to 8
    std::int32_t offhand_item_left() const;
    std::int32_t selection_left(std::int32_t cell) const;
    std::int32_t heart_left(std::int32_t i) const;  // the i-th from the left end
    std::int32_t food_left(std::int32_t i) const;   // the i-th from the right end
};
HotbarLayout hotbar_layout(std::int32_t gui_width, std::int32_t gui_height);

struct VisibleChatLine {
    std::size_t index = 0;  // in the log
    std::int32_t row = 0;
    float opacity = 0;
    bool operator==(const VisibleChatLine&) const = default;
};

struct ChatLogView {
    std::size_t size = 0;     // lines in the log
    std::int32_t scroll = 0;  // the log index of row 0
    bool open = false;
    std::uint64_t now = 0;  // the chat clock
};

// Rows end_row - 1 down to first_row: opaque while the chat is open, else
// fading out between 180 and 200 clock units of age. `added_at` gives the
// chat clock when line i was added. Rows whose line lies outside the log
// are left out.
void visible_chat_lines(const ChatLogView& log,
                        platform::FunctionRef<std::uint64_t(std::size_t)> added_at,
                        std::int32_t first_row, std::int32_t end_row,
                        std::vector<VisibleChatLine>& out);

using MonotonicTime = std::chrono::steady_clock::time_point;
struct BossBarProgress {
    MonotonicTime changed;
    float previous = 0;
    float target = 0;
};
// 0 to 182 pixels per bar, sliding to a new value over 100 ms; any
// progress above 0 shows at least one pixel.
void boss_bar_fill_widths(std::span<const BossBarProgress> bars, MonotonicTime now,
                          std::vector<std::int32_t>& out);

// The head, six indices per quad of first..end, then the tail.
std::vector<std::uint32_t> quad_indices(std::span<const std::uint32_t> head, std::uint32_t first,
                                        std::uint32_t end, std::span<const std::uint32_t> tail);

// The four vertices of a textured rectangle: corners top-left, bottom-left,
// bottom-right, top-right, mapped by the transform.
std::array<GuiVertex, 4> quad_vertices(std::array<float, 4> rect_x0y0x1y1, UvRect uv,
                                       const Affine2& transform, std::uint32_t colour);

struct VertexAttributeKind {
    enum class Kind : std::uint8_t { Position = 0, Uv0 = 1, Uv2 = 2, Colour = 3, Other = 4 };
    Kind kind = Kind::Other;
    std::uint32_t value = 0;  // the entry's own value, for other attributes
    bool operator==(const VertexAttributeKind&) const = default;
};
std::vector<VertexAttributeKind> vertex_attribute_kinds(
    std::span<const std::pair<std::string_view, std::uint32_t>> attributes);

// Buffers "dünya yazısı" for the uniform slots 0 to 4 except slot 1.
[[nodiscard]] tl::expected<std::vector<std::pair<std::uint32_t, platform::gpu::Buffer>>, GuiError>
create_world_text_uniform_buffers(const platform::gpu::Device& device,
                                  platform::gpu::BufferUsage usage,
                                  const std::array<std::uint64_t, 5>& sizes);
// The slots first..end, at most 7, whose flag is set.
std::vector<std::uint32_t> used_sampler_slots(const std::array<bool, 8>& flags, std::uint32_t first,
                                              std::uint32_t end);
// The head, a texture at 2i and its filtering sampler at 2i + 1 per slot,
// then the tail.
std::vector<platform::gpu::BindGroupLayoutEntry> world_text_layout_entries(
    std::span<const platform::gpu::BindGroupLayoutEntry> head, std::span<const std::uint32_t> slots,
    platform::gpu::ShaderStage visibility,
    std::span<const platform::gpu::BindGroupLayoutEntry> tail);

}  // namespace client::gui
