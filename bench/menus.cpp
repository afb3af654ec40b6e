// The menus' work on the paths a frame can meet: the tab list with
// the 80 players it shows at most, with scores and header and footer, and
// flattening a server text nested as deep as the walk goes (64 levels), and
// redrawing the longest settings page.

#include "client/gui/player_list.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/tests/fixture_menu_font.hpp"
#include "client/menus/menu_layers.hpp"
#include "client/menus/plain_text.hpp"
#include "client/menus/tests/fixture_options.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace client::menus {
namespace {

namespace cn = client_net;
namespace proxy = client_net::proxy;

// Answers every sprite name with an empty DrawSprite, so drawing the tab list needs no loaded
// atlas.
struct Sprites final : gui::SpriteSource {
    gui::DrawSprite sprite(std::string_view) override { return {}; }
};

// Players, scores and texts are put on the board once before the loop, so the time covers only the
// reset of the draw list, its construction and the drawing.
void BM_TabListEightyPlayers(benchmark::State& state) {
    gui::testing::FixtureFonts fonts;
    gui::GuiTextState text;
    text.fonts = &fonts;
    gui::HudScoreboard board;
    std::vector<proxy::PlayerInfoEntry> entries;
    for (std::uint64_t i = 0; i < 80; ++i) {
        proxy::PlayerInfoEntry e;
        // The + 1 keeps the first player's id from being all zeros; the 80 ids run from 1 to 80 in
        // the low half.
        e.id = calyra_buf::Uuid::from_halves(0, i + 1);
        const std::string name = "Oyuncu_" + std::to_string(i);
        e.profile = proxy::PlayerProfile{e.id, name, std::nullopt};
        e.listed = true;
        e.latency = static_cast<std::int32_t>(i * 17);
        // Nine of the 80 players (0, 9, up to 72) get mode 3 and the others 0.
        e.game_mode = i % 9 == 0 ? 3 : 0;
        // Orders 0, 1 and 2 alternate along the input, 27, 27 and 26 players each, so the entries
        // do not arrive grouped by order.
        e.list_order = static_cast<std::int32_t>(i % 3);
        entries.push_back(std::move(e));
    }
    gui::apply_player_info_update(board, std::move(entries));
    namespace sb = proxy::scoreboard;
    gui::apply_objective_update(board, sb::Objective{"puan", gui::literal_text("Puan"), false, {}});
    // The slot refers to the objective by name, so "puan" must be the same here, in the objective
    // above and in each score below.
    gui::apply_objective_update(board, sb::DisplaySlot{0, "puan"});
    // Scores are keyed by the player names built above. They run from -100 (i = 0) to 453 (i =
    // 79), and the first 15 are negative.
    for (int i = 0; i < 80; ++i)
        gui::apply_objective_update(
            board, sb::SetScore{"Oyuncu_" + std::to_string(i), "puan", i * 7 - 100, {}, {}});
    gui::set_tab_header_footer(board, {}, gui::literal_text("\u00A7eDrovStrike \u00A7r- Rekabet"),
                               gui::literal_text("Sunucu: oyun.ornek"));

    gui::DrawListState store;
    Sprites sprites;
    std::uint32_t random = 1;
    for (auto _ : state) {
        gui::reset_draw_list(store, std::nullopt);
        gui::GuiDrawList list(store, {&fonts, &random}, &sprites, 427, 240);
        gui::draw_tab_list(board, list, text, nullptr, 427);
        benchmark::DoNotOptimize(store.layers.data());
    }
    // Counts players, not frames: one iteration adds 80 items.
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_TabListEightyPlayers)->Unit(benchmark::kMicrosecond);

// A chain of siblings 64 deep, every other one with a style of its own and
// a translation with an argument on the way.
cn::RichText deep_text() {
    // Built from the inside out: the innermost text comes first, and each of the 64 passes wraps
    // it in a new parent. The pass with i = 0 comes last and makes the root.
    cn::RichText deep{cn::content::Literal{"son"}, {}, {}};
    for (int i = 63; i >= 0; --i) {
        cn::RichText parent;
        // Eight levels (0, 8, up to 56) are translations, the root among them; their key is the
        // one that language() knows.
        if (i % 8 == 0) {
            cn::content::Translatable t{"chat.type.text", std::nullopt, {}};
            t.args.emplace_back(std::string("Oyuncu"));
            t.args.emplace_back(std::string("merhaba"));
            parent.content = std::move(t);
        } else {
            parent.content = cn::content::Literal{"parça " + std::to_string(i)};
        }
        if (i % 2 == 0) parent.style.colour = 0x55FF55u + static_cast<std::uint32_t>(i);
        // Levels divisible by 6 set bold to true, the other multiples of 3 (3, 9, 15) set it to
        // false, and the rest leave it as it was made.
        if (i % 3 == 0) parent.style.bold = i % 6 == 0;
        // Moving the chain into its parent and the parent back into `deep` avoids copying the
        // whole subtree at each level.
        parent.siblings.push_back(std::move(deep));
        deep = std::move(parent);
    }
    return deep;
}

const std::string* language(std::string_view key) {
    // Static because the caller receives a pointer to it, which must stay valid after the return.
    // Other keys give null.
    static const std::string format = "<%s> %s";
    return key == "chat.type.text" ? &format : nullptr;
}

void BM_FlattenSixtyFourDeep(benchmark::State& state) {
    const cn::RichText text = deep_text();
    const gui::TextContext context{language, {}};
    for (auto _ : state) {
        auto spans = gui::flatten_component(context, text);
        benchmark::DoNotOptimize(spans.data());
    }
}
BENCHMARK(BM_FlattenSixtyFourDeep)->Unit(benchmark::kMicrosecond);

// Walks the same tree with the same context as BM_FlattenSixtyFourDeep, so the two times can be
// set side by side.
void BM_PlainTextSixtyFourDeep(benchmark::State& state) {
    const cn::RichText text = deep_text();
    const gui::TextContext context{language, {}};
    for (auto _ : state) {
        std::string plain = component_plain_text(context, text);
        benchmark::DoNotOptimize(plain.data());
    }
}
BENCHMARK(BM_PlainTextSixtyFourDeep)->Unit(benchmark::kMicrosecond);

// The key-binding page (the longest: 24 rows, headers, labels, conflict
// bars, the scrollbar) drawn again, as a change of one setting makes it.
void BM_SettingsPageRedraw(benchmark::State& state) {
    gui::testing::FixtureMenuFont font{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
    for (char32_t c = 0x20; c < 0x180; ++c)
        font.add(c, gui::MenuGlyph{0.1f, 0.1f, 0.2f, 0.2f, 5, 8, 0, 6});
    testing::Options options;
    options.bindings.keys[3] = "KeyW";  // a conflict to mark
    MenuState menu = new_menu_state(&font.font, {});
    menu.settings = settings_fields(options, testing::default_keys, 1);
    fonts::GuiAtlasSprite sprite;
    sprite.atlas_width = sprite.atlas_height = 16;
    MenuSprites sprites;
    // The sprite fields hold pointers to the one local `sprite`, which must therefore outlive
    // every draw below.
    sprites.menu_background = sprites.list_background = &sprite;
    sprites.header_separator = sprites.footer_separator = &sprite;
    sprites.settings = {&sprite, &sprite, &sprite, &sprite, &sprite, &sprite, &sprite, &sprite};
    MenuLayerCache cache;
    const MenuFrame frame{{}, 1280, 720, true, {}, {}};
    // One draw before the pause menu opens, outside the time; the timed draws go on with the same
    // cache.
    draw_menu_screen(menu, cache, font.font, sprites, {1, 1, 1, 1}, frame);
    open_pause_menu(menu);
    run_pause_menu_entry(menu, 1);
    menu.settings_screen.page = SettingsPage::KeyBindings;
    std::size_t quads = 0;
    for (auto _ : state) {
        // Each pass marks the layer dirty first, since the menu has not changed between passes and
        // a cached layer could otherwise stand in for the redraw.
        mark_dirty(menu, MenuLayer::Menu);
        draw_menu_screen(menu, cache, font.font, sprites, {1, 1, 1, 1}, frame);
        // Overwritten on each pass, not summed, so the counter gives the quads of one page.
        quads = menu.layers[static_cast<std::size_t>(MenuLayer::Menu)].quads.size();
        benchmark::DoNotOptimize(quads);
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_SettingsPageRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace client::menus

// Stands outside the namespaces because it defines the program's main.
BENCHMARK_MAIN();
