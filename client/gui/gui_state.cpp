/*
 * Builds the GUI's starting state and, on each pass, brings it up to date and records it into the
 * encoder. The builders fill the atlas, sprite table and rectangle pipeline; draw_gui_pass uploads
 * what changed, derives the layout, turns the menus' slot table into HUD input for the game GUI
 * and draws the rectangle layers last. The functions for scale, cursor, time and slot decorations
 * are plain arithmetic without state. cursor_in_gui reads the layout a pass stores, so it gives
 * nothing until a pass has seen a window with an area.
 */
#include "client/gui/gui_state.hpp"

#include "client/gui/hud_math.hpp"
#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::gui {

// Declaring the moves leaves the state without copies. A move hands over the owned game_gui but
// only copies the menus and uploads pointers, whose objects must outlive their use here.
GuiState::GuiState() = default;
GuiState::GuiState(GuiState&&) noexcept = default;
GuiState& GuiState::operator=(GuiState&&) noexcept = default;
GuiState::~GuiState() = default;

namespace gpu_api = platform::gpu;

tl::expected<GuiState, GuiError> build_gui_atlas(const gpu_api::Device& device,
                                                 gpu_api::Queue& queue,
                                                 gpu_api::TextureFormat surface_format,
                                                 GuiAtlasBuild built) {
    GuiState state;
    state.atlas = std::move(built.atlas);
    state.sprites = built.sprites;
    state.kept_sprites = std::move(built.kept);
    state.rects = TRY(GuiRectPipeline::create(device, surface_format));
    // built.atlas has been moved from by now, so the pending regions are read from state.atlas.
    TRY(state.rects->upload_atlas_regions(queue, state.atlas.pending));
    return state;
}

tl::expected<GuiState, GuiError> build_gui_atlas(const gpu_api::Device& device,
                                                 gpu_api::Queue& queue,
                                                 gpu_api::TextureFormat surface_format,
                                                 const resources::ResourceReader& reader,
                                                 std::FILE* warnings) {
    GuiAtlasBuild built = TRY(build_gui_sprites(reader, warnings));
    return build_gui_atlas(device, queue, surface_format, std::move(built));
}

std::uint32_t gui_scale_for(std::uint32_t width, std::uint32_t height, std::uint32_t setting) {
    std::uint32_t automatic = 1;
    const std::uint32_t most = std::min(width, height);
    // Scale 1 is accepted for any window, so the search starts at 2. 1920 × 1080 passes at 4 (480
    // × 270) and stops at 5, where 1080 / 5 is 216; the quotients only shrink as i grows, so the
    // first miss ends the search. A zero side gives 1, which keeps the result usable as a divisor.
    for (std::uint32_t i = 2; i <= most; ++i) {
        if (width / i < 320 || height / i < 240) break;
        automatic = i;
    }
    // A setting can lower the scale but not raise it: if 4 is automatic, 2 gives 2 and 6 gives 4.
    return setting != 0 && setting < automatic ? setting : automatic;
}

GuiFrameLayout gui_layout_for(std::uint32_t width, std::uint32_t height, std::uint32_t setting) {
    GuiFrameLayout out;
    out.window_width = width;
    out.window_height = height;
    out.scale = gui_scale_for(width, height, setting);
    auto scaled = [&](std::uint32_t v) {
        // Rounds up so that a partial pixel at the edge stays covered: 1921 at scale 4 gives 481.
        // The sum is taken in 64 bits so that it cannot wrap, and the cap keeps the size within a
        // signed 32-bit coordinate.
        const std::uint64_t s = (std::uint64_t{v} + out.scale - 1) / out.scale;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(s, 2147483647));
    };
    out.gui_width = scaled(width);
    out.gui_height = scaled(height);
    return out;
}

std::optional<GuiPoint> cursor_in_gui(const GuiState& state) {
    if (!state.layout_known || !state.cursor_known || state.layout.window_width == 0 ||
        state.layout.window_height == 0)
        return std::nullopt;
    const auto& l = state.layout;
    // Uses the ratio of the two sizes, not the scale, because the GUI size was rounded up: 960.5
    // of 1921 window pixels gives 240.5 of 481, rounded to 241.
    const double x = std::round(double(l.gui_width) * state.cursor_x / l.window_width);
    const double y = std::round(double(l.gui_height) * state.cursor_y / l.window_height);
    return GuiPoint{platform::saturating_cast<std::int32_t>(x),
                    platform::saturating_cast<std::int32_t>(y)};
}

float game_time_of(std::int64_t world_ticks, float partial_tick) {
    std::int64_t day = world_ticks % 24000;
    // The remainder keeps the sign of the ticks, so tick -1 gives -1 and is moved to 23999.
    if (day < 0) day += 24000;
    return (static_cast<float>(day) + partial_tick) / 24000.0f;
}

std::optional<SlotDecoration> hotbar_slot_decoration(std::span<const SlotView> slots,
                                                     std::size_t index) {
    if (index >= slots.size() || slots[index].empty) return std::nullopt;
    const SlotView& slot = slots[index];
    SlotDecoration out;
    if (slot.icon) {
        auto at = [](std::uint64_t texels) {
            return static_cast<float>(static_cast<double>(texels) / gui_atlas_size);
        };
        const AtlasRect& r = *slot.icon;
        out.icon = UvRect{at(r.x), at(std::uint64_t{r.x} + r.width), at(r.y),
                          at(std::uint64_t{r.y} + r.height)};
    }
    // An undamaged item gets no bar, and a zero maximum is left out because it is a divisor below.
    // Damage 50 of 200 gives 13 - 3.25 = 9.75, rounded to 10 pixels, and a hue of 0.75 / 3 = 0.25;
    // damage above the maximum brings both to 0.
    if (slot.damage && slot.damage->first != 0 && slot.damage->second != 0) {
        const double d = slot.damage->first, m = slot.damage->second;
        const double width = std::clamp(std::round(13 - d * 13 / m), 0.0, 13.0);
        const double h = std::max(0.0, (m - d) / m) / 3;
        const auto [r, g, b] = hue_rgb(h);
        auto byte = [](double c) {
            return static_cast<std::uint32_t>(std::clamp(std::trunc(c * 255), 0.0, 255.0));
        };
        out.bar = DurabilityBar{static_cast<std::int32_t>(width),
                                (byte(r) << 16) | (byte(g) << 8) | byte(b)};
    }
    out.count = slot.count;
    return out;
}

tl::expected<void, GuiError> draw_gui_pass(GuiState& state, const gpu_api::Device& device,
                                           gpu_api::Queue& queue, gpu_api::CommandEncoder& encoder,
                                           const gpu_api::TextureView& target,
                                           const FrameInfo& frame) {
    if (!state.rects) return {};
    // The menus go first because their draw sets the rect_changed flags tested below.
    if (state.menus != nullptr) state.menus->draw(state.rect_layers, state.rect_changed);
    if (!state.atlas.pending.empty())
        TRY(state.rects->upload_atlas_regions(queue, state.atlas.pending));
    if (!state.icon_area.pending.empty())
        TRY(state.rects->upload_atlas_regions(queue, state.icon_area.pending));
    if (std::any_of(state.rect_changed.begin(), state.rect_changed.end(),
                    [](bool b) { return b; })) {
        TRY(state.rects->upload(device, queue, state.rect_layers, state.rect_changed));
        // Reached only after a successful upload; on an error the flags stay set, so the next pass
        // tries the layers again.
        state.rect_changed.fill(false);
    }
    // A window without area still gets the uploads above, but records nothing and keeps the
    // previous layout.
    if (frame.width == 0 || frame.height == 0) return {};
    state.layout = gui_layout_for(frame.width, frame.height,
                                  state.menus != nullptr ? state.menus->gui_scale_setting() : 0);
    state.layout_known = true;
    state.frame_flag = frame.flag != 0;

    if (state.game_gui) {
        HudInput input;
        std::uint8_t menu_kind = 0;
        if (state.menus != nullptr) {
            const auto slots = state.menus->slots();
            input.selected_slot = state.menus->selected_slot();
            menu_kind = state.menus->menu_kind();
            // The hotbar starts at entry 36 of the slot table, so selected slot 3 reads entry 39.
            // The bounds test covers a shorter table, as hotbar_slot_decoration does for the
            // decorations.
            const std::size_t held = 36 + std::size_t{input.selected_slot};
            if (held < slots.size() && !slots[held].empty)
                input.held_item_name = slots[held].display_name;
            for (std::size_t i = 0; i < input.decorations.size(); ++i)
                input.decorations[i] = hotbar_slot_decoration(slots, 36 + i);
        }
        input.status_text = state.status_text;
        input.status = state.hud_status;
        input.time = frame.time;
        input.chat_open = menu_kind == 2;
        input.tab_list = state.tab_list_held && menu_kind == 0;
        input.frame_flag = state.frame_flag;
        input.cursor = cursor_in_gui(state);
        const float game_time = game_time_of(state.world_ticks, state.partial_tick);
        GuiRenderer& gui = *state.game_gui;
        const float partial = gui.frame.tick(frame.time, input.held_item_name);
        gui.frame.build_frame(state.layout, input, partial, input.cursor, frame.now_seconds);
        if (state.uploads != nullptr) state.uploads->take(gui);
        TRY(gui.submit(device, queue, encoder, target,
                       {frame.width, frame.height, state.layout.scale, game_time}, frame.uploads));
    }
    state.rects->draw(encoder, target);
    return {};
}

}  // namespace client::gui
