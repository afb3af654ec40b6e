/*
 * Builds what the GUI needs on the GPU at startup, then turns the menus' state into quads and slot
 * views frame by frame. build_shell_gui fills one atlas with the menu font's glyphs and the
 * sprites, uploads it, and makes the ShellHud that draws from it. The game GUI is built last,
 * since it takes the finished atlas and ownership of the resource layers; its failure leaves the
 * menus usable. On each draw, only layers that the menus report as changed are copied out.
 */
#include "client/shell/shell_hud.hpp"

#include "client/fonts/item_icons.hpp"
#include "client/fonts/item_names.hpp"
#include "client/fonts/menu_font.hpp"
#include "client/gui/asset.hpp"
#include "client/gui/texts.hpp"
#include "client/gui/translations.hpp"
#include "client/shell/pack_gui_shaders.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace client::shell {

namespace {

constexpr float white_patch = 0;  // the atlas's white texels start at (0, 0)

// Each pair gives a character and the plainer one whose glyph may replace it. The replacement is
// always a single character, so the ellipsis shows as one full stop.
constexpr std::pair<char32_t, char32_t> folded[] = {
    {U'ç', U'c'}, {U'Ç', U'C'}, {U'ğ', U'g'}, {U'Ğ', U'G'}, {U'ı', U'i'}, {U'İ', U'I'},
    {U'ö', U'o'}, {U'Ö', U'O'}, {U'ş', U's'}, {U'Ş', U'S'}, {U'ü', U'u'}, {U'Ü', U'U'},
    {U'â', U'a'}, {U'î', U'i'}, {U'û', U'u'}, {U'×', U'x'}, {U'−', U'-'}, {U'…', U'.'},
};

// What fails here is the GUI's, which the warning of the fallback shows.
tl::expected<std::unique_ptr<GameGuiParts>, gui::GuiError> build_game_gui(
    gui::GuiState& state, const platform::gpu::Device& device, platform::gpu::TextureFormat format,
    std::unique_ptr<resources::ResourceLayers> layers, std::FILE* warnings,
    resources::ImageLoader* images, std::uint32_t max_gui_scale) {
    const shaders::ResourceReader& reader = *layers;
    PackGuiShaders shader_source(reader, warnings);
    const auto now = gui::GuiClock::now();
    state.game_gui = TRY(gui::GuiRenderer::create(device, format, shader_source, now));
    // The item icons lie in the GUI atlas's own rows, where the menus'
    // icon cache puts them; the hotbar samples them from there.
    if (state.rects) state.game_gui->pending_item_icons = state.rects->atlas();
    auto parts = std::make_unique<GameGuiParts>();
    // The layers go into the parts before the fonts are built from them. Only the owning pointer
    // moves, so the reader above still refers to the same object.
    parts->layers = std::move(layers);
    parts->fonts = std::make_unique<fonts::GuiFonts>(
        *parts->layers, device.limits().max_texture_dimension_2d, images, max_gui_scale);
    parts->fonts->attach(state);
    gui::GuiFrameBuilder& frame = state.game_gui->frame;
    // The screens' texts are the language files' (English under Turkish).
    frame.text_state().language = gui::language_lookup(
        std::make_shared<const gui::TranslationTable>(gui::load_translation_table(*parts->layers)));
    auto hud = std::make_unique<gui::GameHud>(frame.text_state(), &parts->fonts->textures(), now);
    // Chat lines and the tab list's header and footer wrapped while a page
    // loaded measured its characters as nothing.
    parts->fonts->on_pages_arrived([state = &hud->state()] {
        state->chat.needs_rewrap = true;
        state->scoreboard.tab_lines.stale = true;
    });
    // Made before the HUD is handed over, because hud is null in this function after the move.
    parts->game = std::make_unique<gui::GameGui>(frame, *hud);
    frame.set_hud(std::move(hud));
    return parts;
}

}  // namespace

void add_folded_letters(gui::MenuFont& font) {
    for (const auto& [letter, plain] : folded) {
        // A glyph the font already has for the letter wins over the plain one.
        if (gui::glyph_index(font, letter) != gui::no_menu_glyph) continue;
        const std::uint16_t index = gui::glyph_index(font, plain);
        // When the plain character has no glyph either, the letter is left out.
        if (index == gui::no_menu_glyph || index >= font.glyphs.size()) continue;
        // Taken by value, since adding a glyph to the same font may move the list that a reference
        // would point into.
        const gui::MenuGlyph glyph = font.glyphs[index];
        fonts::add_menu_glyph(font, letter, glyph);
    }
}

ShellHud::ShellHud(gui::MenuFont font, std::vector<fonts::KeptGlyphPage> pages,
                   const gui::GuiSpriteTable& sprites)
    : font_(std::move(font)),
      font_pages_(std::move(pages)),
      legacy_(fonts::LegacyHudSprites::from(sprites)) {
    for (std::size_t i = 0; i < sprites.size(); ++i)
        atlas_sprites_[i] = fonts::GuiAtlasSprite::of(sprites[i]);
    // The numbers below are positions in the sprite table, so they must change with its order.
    // Some sprites serve twice: 1 is both the menu background and part of the pause list, and 2
    // and 3 are shared by pause and settings.
    const auto at = [&](std::size_t i) { return &atlas_sprites_[i]; };
    menus::MenuSprites& m = sprites_;
    m.crosshair = at(0);
    m.menu_background = at(1);
    m.list_background = at(10);
    m.header_separator = at(11);
    m.footer_separator = at(12);
    m.pause = {at(1), at(2), at(3)};
    m.settings = {at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9)};
    m.inventory.background = at(22);
    m.inventory.highlight_back = at(23);
    m.inventory.highlight_front = at(24);
    m.inventory.empty_armour = {at(25), at(26), at(27), at(28)};
    m.inventory.empty_offhand = at(29);
    m.inventory.tooltip_background = at(30);
    m.inventory.tooltip_frame = at(31);
    // This points into the ShellHud itself, so the object must stay where it was built;
    // build_shell_gui keeps it on the heap.
    m.legacy_hud = &legacy_;
}

gui::SlotView hud_slot_view(const fonts::ItemSlotView& slot, fonts::ItemIconCache* icons,
                            bool with_name) {
    gui::SlotView out;
    if (!slot.item_id || slot.count == 0) return out;
    out.empty = false;
    // The rectangle is taken in state 2 alone; in any other state the slot still shows its count
    // and damage, without an icon.
    if (slot.icon.state == 2) out.icon = slot.icon.rect;
    // Damage of 0 is left out: 30 of 250 is passed on, 0 of 250 is not.
    if (slot.damage && slot.damage->first > 0)
        out.damage = std::pair{static_cast<std::uint32_t>(slot.damage->first), slot.damage->second};
    out.count = slot.count;
    // A name is worked out only on request. Without an icon cache, the item's custom name is all
    // there is to use.
    if (with_name)
        out.display_name =
            icons != nullptr ? fonts::item_display_name(*icons, slot) : slot.custom_name;
    return out;
}

void ShellHud::draw(gui::RectLayers& layers, std::array<bool, gui::rect_layer_count>& changed) {
    const HudFrame& f = frame_;
    if (!f.menu) return;
    // The menus resolve the slots' icons while they draw: the slot table is
    // rebuilt after a draw that did so.
    const bool slots_changed = f.menu->inventory_icons_dirty || slot_views_.empty() ||
                               (f.icons != nullptr && f.icons->icon_scale != icon_scale_);
    cache_.new_gui_active = f.game_gui_active;
    menus::MenuFrame frame;
    frame.now = f.now;
    frame.window_width = f.width;
    frame.window_height = f.height;
    static const std::vector<std::string> none;
    const bool debug = f.menu->debug_visible;
    frame.debug_left = debug && f.overlay_left ? *f.overlay_left : none;
    frame.debug_right = debug && f.overlay_right ? *f.overlay_right : none;
    frame.icons = f.icons;
    frame.icon_area = f.icon_area;
    // The rectangle runs from 0.5 to 1.5 on both axes, between the centres of the first two white
    // texels, so filtered sampling does not reach past them into neighbouring glyphs.
    const float t = white_patch + 0.5f;
    const menus::LayerBits bits =
        menus::draw_menu_screen(*f.menu, cache_, font_, sprites_, {t, t, t + 1, t + 1}, frame);
    for (std::size_t i = 0; i < menus::menu_layer_count && i < layers.size(); ++i) {
        // Bit i stands for layer i: bits of 5 copy layers 0 and 2. The changed flags are only ever
        // set here, so clearing them is left to the caller.
        if ((bits & (1u << i)) == 0) continue;
        layers[i] = f.menu->layers[i].quads;
        changed[i] = true;
    }
    if (f.icons != nullptr) icon_scale_ = f.icons->icon_scale;
    if (!slots_changed) return;
    const auto& slots = f.menu->slots;
    slot_views_.resize(slots.size());
    // Slots 36 to 44 are the hotbar's nine, and only they get display names.
    for (std::size_t i = 0; i < slots.size(); ++i)
        slot_views_[i] = hud_slot_view(slots[i], f.icons, i >= 36 && i < 45);
}

std::vector<gui::TexelLoss> gui_texel_losses(const gui::GuiState& state, const ShellHud& hud,
                                             const GameGuiParts* game, std::uint32_t scale) {
    std::vector<gui::TexelLoss> all;
    // The order matters: the atlas's sprites come first, then the font pages, then the game GUI.
    // Of several entries with one path, the first is kept.
    gui::add_texel_losses(state.kept_sprites, scale, all);
    for (const fonts::KeptGlyphPage& page : hud.font_pages())
        if (auto loss = fonts::glyph_page_loss(page, scale)) all.push_back(std::move(*loss));
    if (game != nullptr && game->fonts) game->fonts->add_texel_losses(scale, all);
    // The atlas and the game GUI keep copies of the same files.
    std::vector<gui::TexelLoss> out;
    for (gui::TexelLoss& loss : all)
        if (std::none_of(out.begin(), out.end(),
                         [&](const gui::TexelLoss& o) { return o.path == loss.path; }))
            out.push_back(std::move(loss));
    return out;
}

tl::expected<ShellGuiGpu, ClientError> build_shell_gui(const platform::gpu::Device& device,
                                                       platform::gpu::TextureFormat format,
                                                       resources::ResourceLayers layers,
                                                       std::FILE* warnings,
                                                       resources::ImageLoader* images,
                                                       std::uint32_t max_gui_scale) {
    // Kept on the heap so that the reader and the jar view refer to an object whose address
    // survives the later move of its owner.
    auto owned = std::make_unique<resources::ResourceLayers>(std::move(layers));
    const resources::ResourceReader& reader = *owned;
    const resources::JarResources jar(*owned);
    // The menu font's glyphs go in after the white patch, before the sprites.
    gui::GuiAtlasBuild built = TRY(gui::start_gui_sprites());
    std::vector<fonts::KeptGlyphPage> pages;
    gui::MenuFont font =
        TRY(fonts::create_menu_font(reader, built.atlas, jar, warnings, max_gui_scale, &pages));
    TRY(gui::add_gui_sprites(built, reader, warnings, max_gui_scale));
    platform::gpu::Device handle = device;
    auto state = TRY(gui::build_gui_atlas(handle, handle.queue(), format, std::move(built)));
    // Can follow the upload, because folded letters reuse glyphs already in the atlas and add no
    // texels.
    add_folded_letters(font);
    ShellGuiGpu out;
    out.state = std::make_unique<gui::GuiState>(std::move(state));
    out.hud = std::make_unique<ShellHud>(std::move(font), std::move(pages), out.state->sprites);
    // A plain pointer to the HUD on the heap, so it stays good when the result is returned; the
    // HUD must outlive its use by the state.
    out.state->menus = out.hud.get();
    // Unlike the steps above, a failure here does not end the build. The layers are given away in
    // either case.
    if (auto game = build_game_gui(*out.state, device, format, std::move(owned), warnings, images,
                                   max_gui_scale)) {
        out.game = std::move(*game);
    } else {
        // Whatever the failed attempt left is removed, so the state holds no renderer without its
        // parts.
        out.state->game_gui.reset();
        fmt::print(warnings, "{}\n", gui::texts::game_gui_fallback(game.error()));
    }
    return out;
}

}  // namespace client::shell
