#pragma once
// The client's one GUI renderer (the game GUI): the HUD's elements and the
// open screen drawn into ten cached layer slots, a GUI clock of 20 ticks a
// second, the combined geometry of the present slots, and its GPU side.
// Each frame the GUI pass calls tick, build and submit in that order; a
// steady frame reuses every slot, joins nothing and uploads nothing.
//
// What the HUD shows and what the open screen is come from outside, through
// HudElements and GuiScreen.

#include "client/gui/change_stamp.hpp"
#include "client/gui/gui_gpu.hpp"
#include "client/gui/layer_slots.hpp"
#include "client/gui/text_measure.hpp"
#include "client/gui/text_textures.hpp"

#include <tl/expected.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace client::gui {

using GuiClock = std::chrono::steady_clock;

struct GuiPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const GuiPoint&) const = default;
};

// What a hotbar slot shows besides its item: the icon's place in the GUI
// atlas, the durability bar and the stack count.
struct SlotDecoration {
    std::optional<UvRect> icon;  // left, right, top, bottom over the atlas's 2048 texels
    std::optional<DurabilityBar> bar;
    std::uint32_t count = 0;
    bool operator==(const SlotDecoration& o) const {
        auto same_icon = icon.has_value() == o.icon.has_value() &&
                         (!icon || (icon->u0 == o.icon->u0 && icon->u1 == o.icon->u1 &&
                                    icon->v0 == o.icon->v0 && icon->v1 == o.icon->v1));
        auto same_bar = bar.has_value() == o.bar.has_value() &&
                        (!bar || (bar->width == o.bar->width && bar->colour == o.bar->colour));
        return same_icon && same_bar && count == o.count;
    }
};

// What the HUD shows of the local player, kept current by the client.
struct HudPlayerStatus {
    float health = 20;
    std::int32_t food = 20;
    bool held_name_custom = false;  // the held item's name is a custom name
    std::optional<std::string> local_player;
    bool hide_hud = false;
    bool show_crosshair = true;
    bool hide_chat = false;
    float chat_opacity = 1;
};

// The HUD's inputs of one frame, as the GUI pass gathers them.
struct HudInput {
    std::optional<std::string> held_item_name;
    std::uint8_t selected_slot = 0;
    std::array<std::optional<SlotDecoration>, 10> decorations;  // hotbar 0-8, offhand
    std::optional<std::string> status_text;
    bool chat_open = false;
    bool tab_list = false;
    bool frame_flag = true;
    std::optional<GuiPoint> cursor;
    HudPlayerStatus status;
    GuiClock::time_point time{};  // the frame's instant
};

// The HUD's content: its state's tick and the elements drawn into slots
// 0 to 7 (and the open chat into slot 8) through hud_layer.
class HudElements {
public:
    virtual ~HudElements() = default;
    virtual void tick(const std::optional<std::string>& held_item_name) = 0;
    virtual void compose(HudLayers& layers, const HudInput& input, float partial_tick) = 0;
    virtual void draw_open_chat(HudLayers& layers, const HudInput& input) = 0;
};

// The open screen as the frame needs it.
class GuiScreen {
public:
    virtual ~GuiScreen() = default;
    // One GUI tick; true when it changed what the screen shows.
    virtual bool tick() = 0;
    virtual std::optional<GuiPoint> laid_out_size() const = 0;
    // Lays the widgets out for the size; false when that closed the screen.
    virtual bool layout(std::int32_t width, std::int32_t height) = 0;
    virtual void hover_flags(std::optional<GuiPoint> mouse, std::vector<std::uint8_t>& out) = 0;
    // The focused text field's last edit, in the frame clock's seconds.
    virtual std::optional<double> caret_edit_time() const = 0;
    // Draws the screen; appends the overflow width of every scrolling label.
    // The whole textures it draws are registered with `textures` (none in a
    // builder without a registry).
    virtual void draw(GuiDrawList& list, TextureRegistry* textures,
                      std::span<const std::uint8_t> hover, double now, bool caret,
                      std::vector<std::int32_t>& overflow_widths) = 0;
};

struct GuiFrameLayout {
    std::uint32_t window_width = 0, window_height = 0;
    std::uint32_t scale = 1;
    std::uint32_t gui_width = 0, gui_height = 0;
};

struct GuiRendererCounters {
    GuiBuildCounters build;
    GuiGpuCounters gpu;
    std::uint64_t frames_built = 0;
};

// Where a scrolling label of this overflow is at `now`: gliding back and
// forth over its overflow with a period of max(w / 2, 3) seconds.
std::int32_t scrolling_label_offset(std::int32_t overflow, double now);

// The CPU side of the game GUI's frame: the HUD and the open screen, the
// slots, the GUI clock and the combined geometry. It needs no GPU.
class GuiFrameBuilder {
public:
    explicit GuiFrameBuilder(GuiClock::time_point now);
    GuiFrameBuilder(GuiFrameBuilder&&) noexcept;
    GuiFrameBuilder& operator=(GuiFrameBuilder&&) noexcept;
    ~GuiFrameBuilder();

    void set_hud(std::unique_ptr<HudElements> hud) { hud_ = std::move(hud); }
    void set_fonts(GlyphSource* fonts) { text_.fonts = fonts; }
    void set_sprites(SpriteSource* sprites) { layers_.sprites = sprites; }
    void set_registry(TextureRegistry* registry) { registry_ = registry; }
    GuiTextState& text_state() { return text_; }
    HudElements* hud() { return hud_.get(); }

    void open_screen(std::unique_ptr<GuiScreen> screen);
    void close_screen();
    GuiScreen* screen() { return screen_.get(); }
    // Something every slot depends on changed (a skin, fonts, settings).
    void take_texture_stamp() { texture_stamp_ = change_stamp(); }
    std::uint64_t texture_stamp() const { return texture_stamp_; }
    void take_screen_stamp() { screen_stamp_ = change_stamp(); }

    // Runs the GUI ticks due since the last call (at most 100) and returns
    // the fraction of the current tick.
    float tick(GuiClock::time_point now, const std::optional<std::string>& held_item_name);
    // Brings the slots and the combined geometry up to date; `now` is the
    // frame clock in seconds, the one text fields stamp their edits with.
    void build_frame(const GuiFrameLayout& layout, const HudInput& input, float partial_tick,
                     std::optional<GuiPoint> mouse, double now);

    const GuiGeometry& geometry() const { return combined_; }
    std::uint64_t generation() const { return generation_; }
    // The geometry changed since the last call.
    bool take_dirty() { return std::exchange(geometry_dirty_, false); }
    const HudLayers& layers() const { return layers_; }
    std::uint64_t ticks_done() const { return ticks_done_; }
    std::uint64_t frames_built() const { return frames_built_; }

private:
    void build_screen(std::optional<GuiPoint> mouse, double now);

    GuiTextState text_;
    HudLayers layers_;
    TextureRegistry* registry_ = nullptr;
    std::unique_ptr<HudElements> hud_;
    std::unique_ptr<GuiScreen> screen_;
    std::uint64_t screen_stamp_;
    std::uint64_t texture_stamp_;

    struct BuildKey {
        std::uint32_t gui_width, gui_height;
        std::uint64_t texture_stamp;
        bool operator==(const BuildKey&) const = default;
    };
    std::optional<BuildKey> last_build_;

    struct ScreenCache {
        std::uint64_t stamp = 0;
        bool caret = false;
        std::vector<std::uint8_t> hover;
        std::vector<std::int32_t> overflow_widths;
        std::vector<std::int32_t> offsets;
    };
    std::optional<ScreenCache> screen_cache_;
    std::vector<std::uint8_t> hover_now_;
    std::vector<std::int32_t> overflow_now_;

    GuiClock::time_point start_;
    std::uint64_t ticks_done_ = 0;
    GuiGeometry combined_;
    std::uint64_t generation_ = 0;
    bool geometry_dirty_ = false;
    std::uint64_t frames_built_ = 0;
};

// The game GUI: its frame builder and its GPU side.
class GuiRenderer {
public:
    [[nodiscard]] static tl::expected<std::unique_ptr<GuiRenderer>, GuiError> create(
        const platform::gpu::Device& device, platform::gpu::TextureFormat surface_format,
        GuiShaderSource& shaders, GuiClock::time_point now);

    GuiFrameBuilder frame;

    // Writes the glyph pages and textures made since the last frame, as far
    // as the frame's allowance goes (all of them without one); the world
    // text calls it before the world pass, the GUI pass again.
    [[nodiscard]] tl::expected<void, GuiError> upload_pending(
        const platform::gpu::Device& device, platform::gpu::Queue& queue,
        platform::gpu::UploadAllowance* allowance = nullptr);
    // Uploads what changed and records the GUI pass over the target.
    [[nodiscard]] tl::expected<void, GuiError> submit(
        const platform::gpu::Device& device, platform::gpu::Queue& queue,
        platform::gpu::CommandEncoder& encoder, const platform::gpu::TextureView& target,
        GuiFrameInfo info, platform::gpu::UploadAllowance* allowance = nullptr);

    // Filled by the fonts and the texture registry; written by the next
    // submits, in order.
    std::vector<GlyphPageWrite> pending_glyphs;
    std::vector<GuiTextureUpload> pending_textures;
    std::optional<platform::gpu::Texture> pending_item_icons;

    GuiGpu& gpu_side() { return gpu_; }
    GuiRendererCounters counters() const;

private:
    GuiRenderer(GuiGpu gpu, GuiClock::time_point now) : frame(now), gpu_(std::move(gpu)) {}
    GuiGpu gpu_;
};

}  // namespace client::gui
