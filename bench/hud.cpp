// The HUD's text work that a frame may meet: breaking the hundred chat
// messages kept into lines again after a resize (goal: under 1 ms), and
// the name-tag label cache's hit path with 100 players, where a tag costs
// one hash lookup and no layout.

#include "bench/allocation_counter.hpp"
#include "client/gui/hud_state.hpp"
#include "client/gui/name_tags.hpp"
#include "client/gui/tests/fixture_fonts.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace client::gui {
namespace {

namespace proxy = client_net::proxy;

// A chat line as a server sends it: a coloured name, a plain message long
// enough to wrap once or twice, a word in bold.
std::string chat_message(int i) {
    return "\u00A7e<Oyuncu" + std::to_string(i) +
           ">\u00A7r Takımın yarısı orta koridorda, biri de \u00A7lbayrağı\u00A7r taşıyor; "
           "geri kalanlar üssü savunsun, ben sağ kanattan dolaşıp arkalarından geliyorum " +
           std::to_string(i * 37);
}

void BM_RewrapHundredChatMessages(benchmark::State& state) {
    testing::FixtureFonts fonts;
    GuiTextState text;
    text.fonts = &fonts;
    HudState hud = new_hud_state({});
    for (int i = 0; i < 100; ++i)
        apply_hud_event(hud, proxy::hud::ChatLine{literal_text(chat_message(i)), {}}, text, {},
                        false);
    HudChat& chat = hud.chat;
    for (auto _ : state) {
        rewrap_chat(chat, text);
        benchmark::DoNotOptimize(chat.lines.size());
    }
    state.counters["lines"] = static_cast<double>(chat.lines.size());
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RewrapHundredChatMessages)->Unit(benchmark::kMicrosecond);

void BM_NameTagCacheHits(benchmark::State& state) {
    testing::FixtureFonts fonts;
    GuiTextState text;
    text.fonts = &fonts;
    HudScoreboard board;
    std::vector<std::string> names, red, blue;
    for (int i = 0; i < 100; ++i) {
        names.push_back("Oyuncu_" + std::to_string(i));
        (i % 2 == 0 ? red : blue).push_back(names.back());
    }
    for (auto [team, members] : {std::pair{"kirmizi", red}, std::pair{"mavi", blue}}) {
        auto p = std::make_unique<proxy::TeamParameters>();
        p->prefix = literal_text(std::string("[") + team + "] ");
        apply_team_update(board, team, proxy::team::Set{std::move(p), std::move(members)});
    }
    NameTagState tags;
    const std::optional<std::string> local = names[0];
    auto frame = [&] {
        prepare_name_tags(tags, {0, 0.38f, 0, 0.92f}, local, board.stamp, 1);
        for (std::size_t i = 0; i < names.size(); ++i)
            cached_text_layout(
                tags, {text, board, nullptr},
                NameTagRequest{names[i],
                               {static_cast<float>(i % 10), 2, static_cast<float>(i / 10)},
                               static_cast<float>(i),
                               false,
                               true},
                false);
    };
    frame();  // lays every label out once
    const std::uint64_t layouts = tags.layouts;
    const auto before = bench_allocations::calls.load();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(tags.instances.data());
    }
    if (tags.layouts != layouts) state.SkipWithError("a cached label was laid out again");
    state.counters["allocations/frame"] =
        static_cast<double>(bench_allocations::calls.load() - before) /
        static_cast<double>(state.iterations());
    state.counters["shown"] = static_cast<double>(tags.instances.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_NameTagCacheHits);

}  // namespace
}  // namespace client::gui

BENCHMARK_MAIN();
