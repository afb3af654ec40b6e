#pragma once
// The player list (shown while its key is held) and the scoreboard sidebar
// at the right edge: which players and scores they show, in which order,
// and their drawing from the HUD's scoreboard.

#include "client/gui/draw_list.hpp"
#include "client/gui/scoreboard.hpp"
#include "client/gui/text_measure.hpp"
#include "client/gui/text_textures.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

// The listed players in table order.
std::vector<const TabPlayer*> listed_tab_entries(const HudScoreboard& board);
// True when a is shown before b: the higher list order, spectators last,
// then by team name (players without one first), then by the lower-cased
// profile name.
bool compare_tab_entries(const HudScoreboard& board, const TabPlayer& a, const TabPlayer& b);
// The listed players in list order, at most 80.
std::vector<const TabPlayer*> sorted_tab_entries(const HudScoreboard& board);

struct SidebarPair {
    const std::string* holder = nullptr;
    const HudScore* score = nullptr;
};
// The scores of one objective, without the hidden holders whose names
// begin with "#".
std::vector<SidebarPair> scores_of_objective(const HudScoreboard& board,
                                             std::string_view objective);
// The higher score first, then the lower-cased holder name.
bool sidebar_score_order(const SidebarPair& a, const SidebarPair& b);

struct SidebarRow {
    std::vector<StyledChar> name;
    std::vector<StyledChar> score;
    std::int32_t score_width = 0;
};

// One row per pair: its display name (else the holder's name) in the
// holder's team style, and its score in its own number format, else the
// default one.
std::size_t build_tab_rows(std::vector<SidebarRow>& rows, std::span<const SidebarPair> pairs,
                           GuiTextState& text, const HudScoreboard& board,
                           const NumberFormat& default_format);

void draw_scoreboard_sidebar(const HudScoreboard& board, GuiDrawList& list, GuiTextState& text,
                             const std::optional<std::string>& viewer, std::int32_t gui_width,
                             std::int32_t gui_height);

// The ping icon's sprite for a latency in milliseconds.
std::string_view ping_sprite(std::int32_t latency);
// Fills the board's header and footer lines when they are stale or were
// broken for another width.
void draw_tab_list(HudScoreboard& board, GuiDrawList& list, GuiTextState& text,
                   TextureRegistry* registry, std::int32_t gui_width);

}  // namespace client::gui
