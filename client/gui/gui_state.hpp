#pragma once
// The main thread's GUI state and its frame pass: the GUI atlas with its
// sprite table and rectangle pipeline, the game GUI when it is installed,
// the window's GUI layout and cursor, and the pass that brings the GUI up
// to date each frame and records it over the frame's target (the game GUI
// first, the rectangle layers of menus, chat line, legacy HUD and crosshair
// last).

#include "client/gui/atlas.hpp"
#include "client/gui/gui_renderer.hpp"
#include "client/gui/rect_pipeline.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace client::gui {

// A slot of the menus' slot table as the HUD reads it.
struct SlotView {
    bool empty = true;
    std::optional<AtlasRect> icon;  // where its icon lies in the GUI atlas
    std::optional<std::pair<std::uint32_t, std::uint32_t>> damage;  // (damage, maximum)
    std::uint32_t count = 0;
    std::optional<std::string> display_name;
};

// The client's own menus as the GUI pass needs them: they fill the five
// rectangle layers and keep the slot table.
class MenuLayers {
public:
    virtual ~MenuLayers() = default;
    // Fills the layers, setting the flag of each layer it changed.
    virtual void draw(RectLayers& layers, std::array<bool, rect_layer_count>& changed) = 0;
    virtual std::span<const SlotView> slots() const = 0;
    virtual std::uint8_t selected_slot() const = 0;
    virtual std::uint8_t menu_kind() const = 0;  // 0 none, 2 the chat line
    virtual std::uint32_t gui_scale_setting() const = 0;
};

// What the fonts and the GUI textures placed since the last frame: handed
// to the game GUI after it is built and before it is submitted.
class GuiUploads {
public:
    virtual ~GuiUploads() = default;
    virtual void take(GuiRenderer& renderer) = 0;
};

struct GuiState {
    GuiState();
    GuiState(GuiState&&) noexcept;
    GuiState& operator=(GuiState&&) noexcept;
    ~GuiState();

    GuiAtlas atlas;
    GuiAtlas icon_area = gui_atlas_icon_area();
    GuiSpriteTable sprites{};
    std::vector<KeptSprite> kept_sprites;  // GuiAtlasBuild::kept
    std::optional<GuiRectPipeline> rects;
    RectLayers rect_layers;
    std::array<bool, rect_layer_count> rect_changed{};
    MenuLayers* menus = nullptr;
    std::unique_ptr<GuiRenderer> game_gui;
    GuiUploads* uploads = nullptr;

    bool layout_known = false;
    GuiFrameLayout layout;
    bool frame_flag = true;
    bool cursor_known = false;
    float cursor_x = 0, cursor_y = 0;  // window pixels
    std::optional<std::string> status_text;
    HudPlayerStatus hud_status;
    bool tab_list_held = false;
    std::int64_t world_ticks = 0;
    float partial_tick = 0;

    std::uint32_t held_keys = 0;
    bool mouse_held = false;
    bool shift_held = false;
    bool control_held = false;
};

// The rectangle pipeline, with the regions of the built atlas written into
// its texture. Any failure is start-up's.
[[nodiscard]] tl::expected<GuiState, GuiError> build_gui_atlas(
    const platform::gpu::Device& device, platform::gpu::Queue& queue,
    platform::gpu::TextureFormat surface_format, GuiAtlasBuild built);
// The same with the atlas of the white patch and the sprites alone.
[[nodiscard]] tl::expected<GuiState, GuiError> build_gui_atlas(
    const platform::gpu::Device& device, platform::gpu::Queue& queue,
    platform::gpu::TextureFormat surface_format, const resources::ResourceReader& reader,
    std::FILE* warnings = stderr);

struct FrameInfo {
    GuiClock::time_point time;
    std::uint32_t width = 0, height = 0;  // of the window, in physical pixels
    std::uint8_t flag = 1;
    double now_seconds = 0;  // the frame clock that text fields stamp their edits with
    // What the frame may still upload; none uploads everything at once.
    platform::gpu::UploadAllowance* uploads = nullptr;
};

// Records the GUI over the target in the encoder, after the world.
[[nodiscard]] tl::expected<void, GuiError> draw_gui_pass(GuiState& state,
                                                         const platform::gpu::Device& device,
                                                         platform::gpu::Queue& queue,
                                                         platform::gpu::CommandEncoder& encoder,
                                                         const platform::gpu::TextureView& target,
                                                         const FrameInfo& frame);

// The largest scale at which the GUI keeps 320 × 240 pixels, or the
// setting when it is smaller (0 means automatic).
std::uint32_t gui_scale_for(std::uint32_t width, std::uint32_t height, std::uint32_t setting);
GuiFrameLayout gui_layout_for(std::uint32_t width, std::uint32_t height, std::uint32_t setting);
// The cursor in GUI pixels, rounded; none until both are known.
std::optional<GuiPoint> cursor_in_gui(const GuiState& state);
// The fraction of the 24000-tick day.
float game_time_of(std::int64_t world_ticks, float partial_tick);
// None beyond the table or for an empty slot.
std::optional<SlotDecoration> hotbar_slot_decoration(std::span<const SlotView> slots,
                                                     std::size_t index);

}  // namespace client::gui
