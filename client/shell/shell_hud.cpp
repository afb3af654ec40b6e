#include "client/shell/shell_hud.hpp"

#include "client/gui/asset.hpp"

#include <algorithm>
#include <cmath>

namespace client::shell {

namespace {

constexpr std::string_view font_page_path = "assets/minecraft/textures/font/ascii.png";
constexpr std::uint32_t white_patch = 0;  // the atlas's white texels start at (0, 0)

// Letters the ASCII page lacks, drawn as their nearest ASCII letter.
constexpr std::pair<char32_t, char> folded[] = {
    {U'ç', 'c'}, {U'Ç', 'C'}, {U'ğ', 'g'}, {U'Ğ', 'G'}, {U'ı', 'i'}, {U'İ', 'I'},
    {U'ö', 'o'}, {U'Ö', 'O'}, {U'ş', 's'}, {U'Ş', 'S'}, {U'ü', 'u'}, {U'Ü', 'U'},
    {U'â', 'a'}, {U'î', 'i'}, {U'û', 'u'}, {U'×', 'x'}, {U'−', '-'}, {U'…', '.'},
};

void set_glyph(gui::MenuFont& font, char32_t code, std::uint16_t glyph) {
    const auto page = static_cast<std::size_t>(code >> 8);
    if (font.pages[page] == gui::no_menu_glyph) {
        font.pages[page] = static_cast<std::uint16_t>(font.page_slots.size());
        font.page_slots.emplace_back();
        font.page_slots.back().fill(gui::no_menu_glyph);
    }
    font.page_slots[font.pages[page]][code & 0xFF] = glyph;
}

struct FontStep {
    const gui::GuiResources* reader = nullptr;
    gui::MenuFont font;
};

tl::expected<void, ClientError> add_font_page(gui::GuiAtlas& atlas, void* context) {
    auto& step = *static_cast<FontStep*>(context);
    auto image = gui::read_asset_image(*step.reader, font_page_path);
    // Without the page the HUD draws no text.
    if (!image || image->width < 16 || image->height < 16) return {};
    const gui::AtlasRect at =
        TRY(gui::atlas_insert(atlas, {image->width, image->height, image->pixels}, "yazı tipi"));
    step.font = menu_font_from_page(at.x, at.y, *image);
    return {};
}

}  // namespace

gui::MenuFont menu_font_from_page(std::uint32_t page_x, std::uint32_t page_y,
                                  const resources::RgbaImage& page) {
    gui::MenuFont font;
    const std::uint32_t cell_w = page.width / 16, cell_h = page.height / 16;
    const float per_pixel = 8.0f / static_cast<float>(cell_h);  // GUI pixels per page pixel
    font.fallback = gui::MenuGlyph{0, 0, 0, 0, 0, 8, 0, 6};
    for (char32_t code = 0x20; code < 0x7F; ++code) {
        const std::uint32_t cx = (code % 16) * cell_w, cy = (code / 16) * cell_h;
        std::uint32_t used = 0;
        for (std::uint32_t x = 0; x < cell_w; ++x)
            for (std::uint32_t y = 0; y < cell_h; ++y)
                if (page.pixels[((std::size_t{cy} + y) * page.width + cx + x) * 4 + 3] != 0)
                    used = x + 1;
        gui::MenuGlyph g;
        g.u0 = static_cast<float>(page_x + cx);
        g.v0 = static_cast<float>(page_y + cy);
        g.u1 = g.u0 + static_cast<float>(used);
        g.v1 = g.v0 + static_cast<float>(cell_h);
        g.width = static_cast<float>(used) * per_pixel;
        g.height = 8;
        g.advance = code == U' ' ? 4.0f : (used == 0 ? 0.0f : g.width + 1);
        if (code == U' ') g.width = 0;
        set_glyph(font, code, static_cast<std::uint16_t>(font.glyphs.size()));
        font.glyphs.push_back(g);
    }
    for (const auto& [code, ascii] : folded)
        set_glyph(font, code, static_cast<std::uint16_t>(static_cast<unsigned char>(ascii) - 0x20));
    return font;
}

ShellHud::ShellHud(gui::MenuFont font, const gui::GuiSpriteTable& sprites)
    : font_(std::move(font)),
      crosshair_(sprites[0].rect),
      hotbar_(sprites[13].rect),
      selection_(sprites[14].rect) {}

void ShellHud::draw(gui::RectLayers& layers, std::array<bool, gui::rect_layer_count>& changed) {
    const HudFrame& f = frame_;
    const std::uint32_t scale = gui::gui_scale_for(f.width, f.height, f.gui_scale_setting);
    const gui::GuiFrameLayout layout = gui::gui_layout_for(f.width, f.height, f.gui_scale_setting);
    const auto gw = static_cast<float>(layout.gui_width),
               gh = static_cast<float>(layout.gui_height);
    const auto sprite = [&](std::vector<gui::GuiRectInstance>& out, const gui::AtlasRect& r,
                            float x, float y) {
        gui::MenuTextBatch batch{static_cast<float>(f.width), static_cast<float>(f.height), &out,
                                 2.0f * static_cast<float>(scale), std::nullopt};
        gui::gui_push_quad_clipped(
            batch, x, y, x + static_cast<float>(r.width), y + static_cast<float>(r.height),
            {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.width),
             static_cast<float>(r.y + r.height)},
            0xFFFFFFFF);
    };
    const auto batch_for = [&](std::vector<gui::GuiRectInstance>& out) {
        return gui::MenuTextBatch{static_cast<float>(f.width), static_cast<float>(f.height), &out,
                                  2.0f * static_cast<float>(scale), std::nullopt};
    };
    const auto fill = [&](gui::MenuTextBatch& batch, float x0, float y0, float x1, float y1,
                          std::uint32_t argb) {
        const float t = white_patch + 0.5f;
        gui::gui_push_quad_clipped(batch, x0, y0, x1, y1, {t, t, t + 1, t + 1}, argb);
    };

    const bool fixed_same = drawn_ && drawn_->width == f.width && drawn_->height == f.height &&
                            drawn_->gui_scale_setting == f.gui_scale_setting &&
                            drawn_->selected_slot == f.selected_slot &&
                            drawn_->menu_kind == f.menu_kind && drawn_->hud_hidden == f.hud_hidden;
    if (!fixed_same) {
        for (std::size_t k = 0; k < 3; ++k) {
            layers[k].clear();
            changed[k] = true;
        }
        if (!f.hud_hidden) {
            if (f.menu_kind == 0)
                sprite(layers[0], crosshair_, std::floor((gw - 15) / 2), std::floor((gh - 15) / 2));
            const float left = std::floor(gw / 2) - 91;
            sprite(layers[1], hotbar_, left, gh - 22);
            sprite(layers[2], selection_, left - 1 + 20.0f * f.selected_slot, gh - 23);
        }
        drawn_ = f;
    }

    // The text layers change with every frame that shows them.
    auto& text = layers[4];
    auto& curtain = layers[3];
    const bool had_text = !text.empty() || !curtain.empty();
    text.clear();
    curtain.clear();
    gui::MenuTextBatch batch = batch_for(text);
    gui::MenuTextBatch back = batch_for(curtain);
    if (f.menu_kind == 1) {
        fill(back, 0, 0, gw, gh, 0x80101010);
        const std::string_view title = "Oyun durduruldu";
        const auto w = static_cast<float>(gui::menu_str_width(font_, title));
        gui::draw_menu_text(batch, font_, title, static_cast<std::int32_t>((gw - w) / 2),
                            static_cast<std::int32_t>(gh / 4), 0xFFFFFFFF, true);
    }
    if (f.menu_kind == 2 && f.chat_draft) {
        fill(back, 2, gh - 14, gw - 2, gh - 2, 0x80000000);
        gui::draw_menu_text(batch, font_, *f.chat_draft, 4, static_cast<std::int32_t>(gh - 12),
                            0xFFE0E0E0, true);
    }
    if (f.overlay_shown) {
        const auto lines = [&](const std::vector<std::string>* list, bool right) {
            if (!list) return;
            float y = 2;
            for (const std::string& line : *list) {
                if (!line.empty()) {
                    const auto w = static_cast<float>(gui::menu_str_width(font_, line));
                    const float x = right ? gw - 2 - w : 2;
                    fill(back, x - 1, y - 1, x + w + 1, y + 8, 0x90505050);
                    gui::draw_menu_text(batch, font_, line, static_cast<std::int32_t>(x),
                                        static_cast<std::int32_t>(y), 0xFFE0E0E0, false);
                }
                y += 9;
            }
        };
        lines(f.overlay_left, false);
        lines(f.overlay_right, true);
    }
    if (had_text || !text.empty() || !curtain.empty()) changed[3] = changed[4] = true;
}

tl::expected<ShellGuiGpu, ClientError> build_shell_gui(const platform::gpu::Device& device,
                                                       platform::gpu::TextureFormat format,
                                                       const resources::ResourceLayers& layers,
                                                       std::FILE* warnings) {
    const gui::LayerGuiResources reader(layers);
    FontStep step;
    step.reader = &reader;
    platform::gpu::Device handle = device;
    auto state = TRY(gui::build_gui_atlas(handle, handle.queue(), format, reader, warnings,
                                          &add_font_page, &step));
    ShellGuiGpu out;
    out.hud = std::make_unique<ShellHud>(std::move(step.font), state.sprites);
    out.state = std::make_unique<gui::GuiState>(std::move(state));
    out.state->menus = out.hud.get();
    return out;
}

}  // namespace client::shell
