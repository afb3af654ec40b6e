/*
 * Turns elapsed time, HUD input and the open screen into one joined geometry, and passes that to
 * the GPU side only when it changed. Change stamps carry the news: opening, closing, ticking or
 * relaying out a screen takes a new screen stamp, and build_screen redraws when its cached stamp
 * no longer matches. build_frame gathers slot changes in layers_.changed, then raises the
 * generation and the dirty flag together, which submit consumes.
 */
#include "client/gui/gui_renderer.hpp"

#include "platform/base/numeric.hpp"

#include <cmath>
#include <numbers>

namespace client::gui {

namespace {

constexpr std::uint64_t tick_millis = 50;
// At 50 ms a tick this is five seconds of catching up.
constexpr std::uint64_t max_ticks_per_frame = 100;

}  // namespace

// The sine of a cosine lingers at both ends of the travel. An overflow of 10 has a period of 5 s:
// offset 10 at time 0, 5 at 1.25 s and 0 at 2.5 s.
std::int32_t scrolling_label_offset(std::int32_t overflow, double now) {
    const double w = overflow;
    const double period = std::max(w * 0.5, 3.0);
    const double t = std::sin(std::numbers::pi / 2 * std::cos(2 * std::numbers::pi * now / period));
    return platform::saturating_cast<std::int32_t>(std::trunc((t * 0.5 + 0.5) * w));
}

GuiFrameBuilder::GuiFrameBuilder(GuiFrameBuilder&&) noexcept = default;
GuiFrameBuilder& GuiFrameBuilder::operator=(GuiFrameBuilder&&) noexcept = default;
GuiFrameBuilder::~GuiFrameBuilder() = default;

GuiFrameBuilder::GuiFrameBuilder(GuiClock::time_point now)
    : screen_stamp_(change_stamp()), texture_stamp_(change_stamp()), start_(now) {}

tl::expected<std::unique_ptr<GuiRenderer>, GuiError> GuiRenderer::create(
    const platform::gpu::Device& device, platform::gpu::TextureFormat surface_format,
    GuiShaderSource& shaders, GuiClock::time_point now) {
    GuiGpu gpu = TRY(GuiGpu::create(device, surface_format, shaders));
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<GuiRenderer>(new GuiRenderer(std::move(gpu), now));
}

void GuiFrameBuilder::open_screen(std::unique_ptr<GuiScreen> screen) {
    screen_ = std::move(screen);
    screen_cache_.reset();
    take_screen_stamp();
}

void GuiFrameBuilder::close_screen() {
    screen_.reset();
    screen_cache_.reset();
    take_screen_stamp();
}

float GuiFrameBuilder::tick(GuiClock::time_point now, const std::optional<std::string>& held) {
    // A time before the start counts as zero, since a negative duration would become a huge
    // unsigned tick count.
    const auto since = now > start_ ? now - start_ : GuiClock::duration::zero();
    const auto elapsed = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    const std::uint64_t target = elapsed / tick_millis;
    if (target > ticks_done_) {
        const std::uint64_t n = std::min(target - ticks_done_, max_ticks_per_frame);
        for (std::uint64_t i = 0; i < n; ++i) {
            if (hud_) hud_->tick(held);
            if (screen_ && screen_->tick()) take_screen_stamp();
        }
        // Ticks beyond the cap are dropped, not owed to the next frame. With none done and 12,340
        // ms elapsed, the target is 246: 100 run, 146 are skipped, and the returned fraction is 40
        // / 50 = 0.8.
        ticks_done_ = target;
    }
    return static_cast<float>(elapsed - target * tick_millis) / static_cast<float>(tick_millis);
}

void GuiFrameBuilder::build_frame(const GuiFrameLayout& layout, const HudInput& input,
                                  float partial_tick, std::optional<GuiPoint> mouse, double now) {
    const BuildKey key{layout.gui_width, layout.gui_height, texture_stamp_};
    // An empty last_build_ differs from every key, so the first frame invalidates too.
    const bool invalidate = last_build_ != key;
    last_build_ = key;
    layers_.begin_frame(invalidate);
    layers_.fonts = text_.font_context();
    layers_.registry = registry_;
    // Clamped first so that the signed size can't turn negative.
    layers_.gui_width =
        static_cast<std::int32_t>(std::min<std::uint32_t>(layout.gui_width, 0x7FFFFFFF));
    layers_.gui_height =
        static_cast<std::int32_t>(std::min<std::uint32_t>(layout.gui_height, 0x7FFFFFFF));
    if (invalidate) screen_cache_.reset();

    if (hud_) {
        hud_->compose(layers_, input, partial_tick);
        if (input.chat_open) hud_->draw_open_chat(layers_, input);
    }
    if (screen_) {
        const auto size = screen_->laid_out_size();
        if (!size || size->x != layers_.gui_width || size->y != layers_.gui_height) {
            take_screen_stamp();
            // A refused layout destroys the screen here, so screen_ has to be tested again below.
            if (!screen_->layout(layers_.gui_width, layers_.gui_height)) close_screen();
        }
    }
    // The bound depends on whether the screen survived its layout, so this must come after it.
    sweep_slots(layers_, screen_ ? screen_slot : gui_slot_count);
    if (screen_) build_screen(mouse, now);
    if (layers_.changed) {
        join_slot_geometry(layers_.slots, combined_);
        ++generation_;
        geometry_dirty_ = true;
        ++layers_.counters.geometry_joins;
    }
    ++frames_built_;
}

void GuiFrameBuilder::build_screen(std::optional<GuiPoint> mouse, double now) {
    screen_->hover_flags(mouse, hover_now_);
    bool caret = false;
    if (const auto edited = screen_->caret_edit_time())
        caret = static_cast<std::int64_t>(std::floor(std::max(now - *edited, 0.0) / 0.3)) % 2 == 0;
    GuiLayerSlot& slot = layers_.slots[screen_slot];
    // One mismatch is enough to redraw. start_bounds ties the drawing to the chain bounds it began
    // from, so a change in the layers beneath can also force it.
    bool reuse = screen_cache_ && screen_cache_->stamp == screen_stamp_ &&
                 screen_cache_->hover == hover_now_ && screen_cache_->caret == caret &&
                 slot.valid && !slot.glyphs_added && !slot.animated &&
                 slot.start_bounds == layers_.chain_bounds;
    if (reuse) {
        for (std::size_t i = 0; i < screen_cache_->overflow_widths.size(); ++i) {
            // Labels are compared by whole offsets, so a scrolling label costs a redraw only when
            // it has moved by a unit.
            if (scrolling_label_offset(screen_cache_->overflow_widths[i], now) !=
                screen_cache_->offsets[i]) {
                reuse = false;
                break;
            }
        }
    }
    if (reuse) {
        // Unchanged contents still need a new join if the slot was absent from the last one.
        if (!slot.present) layers_.changed = true;
        slot.present = true;
        return;
    }
    // The screen's draw appends to this list, so old widths must go first.
    overflow_now_.clear();
    hud_layer(layers_, screen_slot, false, [&](GuiDrawList& list) {
        screen_->draw(list, registry_, hover_now_, now, caret, overflow_now_);
    });
    ScreenCache cache;
    cache.stamp = screen_stamp_;
    cache.caret = caret;
    cache.hover = hover_now_;
    cache.overflow_widths = overflow_now_;
    // Uses the same `now` as the drawing, and keeps offsets[i] paired with overflow_widths[i] for
    // the next reuse check.
    for (std::int32_t w : overflow_now_) cache.offsets.push_back(scrolling_label_offset(w, now));
    screen_cache_ = std::move(cache);
}

tl::expected<void, GuiError> GuiRenderer::submit(const platform::gpu::Device& device,
                                                 platform::gpu::Queue& queue,
                                                 platform::gpu::CommandEncoder& encoder,
                                                 const platform::gpu::TextureView& target,
                                                 GuiFrameInfo info,
                                                 platform::gpu::UploadAllowance* allowance) {
    // Textures and glyphs go first, so the batches drawn below can find them.
    TRY(upload_pending(device, queue, allowance));
    if (frame.take_dirty())
        TRY(gpu_.upload_geometry(device, queue, frame.geometry(), frame.generation()));
    return gpu_.draw(queue, encoder, target, info);
}

tl::expected<void, GuiError> GuiRenderer::upload_pending(
    const platform::gpu::Device& device, platform::gpu::Queue& queue,
    platform::gpu::UploadAllowance* allowance) {
    if (!pending_glyphs.empty())
        TRY(gpu_.upload_glyph_pages(device, queue, pending_glyphs, allowance));
    if (!pending_textures.empty())
        TRY(gpu_.upload_textures(device, queue, pending_textures, allowance));
    if (pending_item_icons) {
        TRY(gpu_.register_texture(device, *pending_item_icons));
        // Reached only once registering succeeded; on an error the icons stay pending for the next
        // call.
        pending_item_icons.reset();
    }
    return {};
}

GuiRendererCounters GuiRenderer::counters() const {
    // Filled by position, so the order must follow the fields of GuiRendererCounters.
    return {frame.layers().counters, gpu_.counters(), frame.frames_built()};
}

}  // namespace client::gui
