// The stand-in client jar's menu font against the menus' own texts: every
// letter has a glyph, so no Turkish letter is folded to its ASCII cousin
// ("Oyuna Don") on the jar that the demo and the window tests draw with.
#include "client/fonts/menu_font.hpp"
#include "client/gui/asset.hpp"
#include "client/menus/texts.hpp"
#include "client/resources/layers.hpp"
#include "platform/base/text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace client::menus {
namespace {

TEST(StandinMenuFont, DrawsEveryLetterOfTheMenus) {
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    if (!std::filesystem::exists(jar)) GTEST_SKIP() << "no stand-in client jar at " << jar;
    auto layers = resources::build_resource_layers({jar, {}, {}});
    ASSERT_TRUE(layers) << layers.error().display();
    gui::GuiAtlas atlas;
    auto font = fonts::create_menu_font(*layers, atlas);
    ASSERT_TRUE(font) << font.error().display();

    std::vector<std::string_view> menu_texts{
        texts::pause_title,        texts::done, texts::reset_binding, texts::reset_all_bindings,
        texts::crafting,           texts::on,   texts::off,           texts::fov,
        texts::sensitivity_highest};
    for (const auto& list : {std::span<const std::string_view>(texts::volume_names),
                             std::span<const std::string_view>(texts::switch_names),
                             std::span<const std::string_view>(texts::binding_labels),
                             std::span<const std::string_view>(texts::pause_entries),
                             std::span<const std::string_view>(texts::settings_titles),
                             std::span<const std::string_view>(texts::binding_headers)})
        menu_texts.insert(menu_texts.end(), list.begin(), list.end());
    // The letters beyond the menus' that a Turkish text may need.
    menu_texts.push_back("çğıöşü ÇĞİÖŞÜ");
    for (std::string_view text : menu_texts) {
        std::string_view rest = text;
        while (!rest.empty()) {
            const auto d = platform::text::decode_utf8(rest);
            rest.remove_prefix(d.length);
            const std::uint16_t glyph = gui::glyph_index(*font, d.code_point);
            ASSERT_NE(glyph, gui::no_menu_glyph)
                << "U+" << std::hex << std::uint32_t(d.code_point) << " of \"" << text << "\"";
            // Drawn, not only spaced.
            if (d.code_point != U' ') {
                EXPECT_GT(font->glyphs[glyph].width, 0) << text;
            }
        }
    }
}

}  // namespace
}  // namespace client::menus
