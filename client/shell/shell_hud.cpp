#include "client/shell/shell_hud.hpp"

#include "client/fonts/menu_font.hpp"
#include "client/gui/asset.hpp"
#include "client/gui/texts.hpp"
#include "client/shell/gui_shaders.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace client::shell {

namespace {

constexpr float white_patch = 0;  // the atlas's white texels start at (0, 0)

constexpr std::pair<char32_t, char32_t> folded[] = {
    {U'ç', U'c'}, {U'Ç', U'C'}, {U'ğ', U'g'}, {U'Ğ', U'G'}, {U'ı', U'i'}, {U'İ', U'I'},
    {U'ö', U'o'}, {U'Ö', U'O'}, {U'ş', U's'}, {U'Ş', U'S'}, {U'ü', U'u'}, {U'Ü', U'U'},
    {U'â', U'a'}, {U'î', U'i'}, {U'û', U'u'}, {U'×', U'x'}, {U'−', U'-'}, {U'…', U'.'},
};

tl::expected<std::unique_ptr<GameGuiParts>, ClientError> build_game_gui(
    gui::GuiState& state, const platform::gpu::Device& device, platform::gpu::TextureFormat format,
    std::unique_ptr<resources::ResourceLayers> layers, std::FILE* warnings) {
    const shaders::ResourceReader reader = shaders::resource_reader(*layers);
    PackGuiShaders shader_source(reader, warnings);
    const auto now = gui::GuiClock::now();
    state.game_gui = TRY(gui::GuiRenderer::create(device, format, shader_source, now));
    auto parts = std::make_unique<GameGuiParts>();
    parts->layers = std::move(layers);
    parts->fonts = std::make_unique<fonts::GuiFonts>(*parts->layers);
    parts->fonts->attach(state);
    gui::GuiFrameBuilder& frame = state.game_gui->frame;
    auto hud = std::make_unique<gui::GameHud>(frame.text_state(), &parts->fonts->textures(), now);
    // No screen content until the menus give theirs: the game's screens open
    // empty and the death screen still shows its message.
    parts->game = std::make_unique<gui::GameGui>(frame, *hud, nullptr);
    frame.set_hud(std::move(hud));
    return parts;
}

}  // namespace

void add_folded_letters(gui::MenuFont& font) {
    for (const auto& [letter, plain] : folded) {
        if (gui::glyph_index(font, letter) != gui::no_menu_glyph) continue;
        const std::uint16_t index = gui::glyph_index(font, plain);
        if (index == gui::no_menu_glyph || index >= font.glyphs.size()) continue;
        const gui::MenuGlyph glyph = font.glyphs[index];
        fonts::add_menu_glyph(font, letter, glyph);
    }
}

void ShellHud::draw(gui::RectLayers& layers, std::array<bool, gui::rect_layer_count>& changed) {
    const HudFrame& f = frame_;
    const std::uint32_t scale = gui::gui_scale_for(f.width, f.height, f.gui_scale_setting);
    const gui::GuiFrameLayout layout = gui::gui_layout_for(f.width, f.height, f.gui_scale_setting);
    const auto gw = static_cast<float>(layout.gui_width),
               gh = static_cast<float>(layout.gui_height);
    const auto batch_for = [&](std::vector<gui::GuiRectInstance>& out) {
        return gui::MenuTextBatch{static_cast<float>(f.width), static_cast<float>(f.height), &out,
                                  2.0f * static_cast<float>(scale), std::nullopt};
    };
    const auto fill = [&](gui::MenuTextBatch& batch, float x0, float y0, float x1, float y1,
                          std::uint32_t argb) {
        const float t = white_patch + 0.5f;
        gui::gui_push_quad_clipped(batch, x0, y0, x1, y1, {t, t, t + 1, t + 1}, argb);
    };

    // These layers change with every frame that shows them.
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
                                                       resources::ResourceLayers layers,
                                                       std::FILE* warnings) {
    auto owned = std::make_unique<resources::ResourceLayers>(std::move(layers));
    const gui::LayerGuiResources reader(*owned);
    fonts::MenuFontBuild step;
    step.reader = &reader;
    platform::gpu::Device handle = device;
    auto state = TRY(gui::build_gui_atlas(handle, handle.queue(), format, reader, warnings,
                                          &fonts::menu_font_atlas_step, &step));
    gui::MenuFont font = step.font ? std::move(*step.font) : gui::MenuFont{};
    add_folded_letters(font);
    ShellGuiGpu out;
    out.hud = std::make_unique<ShellHud>(std::move(font));
    out.state = std::make_unique<gui::GuiState>(std::move(state));
    out.state->menus = out.hud.get();
    if (auto game = build_game_gui(*out.state, device, format, std::move(owned), warnings)) {
        out.game = std::move(*game);
    } else {
        out.state->game_gui.reset();
        fmt::print(warnings, "{}\n", gui::texts::game_gui_fallback(game.error()));
    }
    return out;
}

}  // namespace client::shell
