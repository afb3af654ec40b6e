#pragma once
// What the player list and the scoreboard sidebar show and in which order:
// the listed players, how two of them compare, the scores of the sidebar's
// objective, and the sidebar rows with the widths of their scores.

#include "client-net/proxy/hud_event.hpp"
#include "client/gui/function_ref.hpp"
#include "client/gui/glyph_layout.hpp"
#include "client/gui/text_measure.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

struct TabPlayerInfo {
    std::optional<std::string> profile_name;
    std::int32_t game_mode = 0;  // 3 is spectator
    std::int32_t list_order = 0;
    bool listed = true;
};

struct TabTeam {
    std::string name;
    std::vector<std::string> members;
};

std::vector<const TabPlayerInfo*> listed_tab_entries(std::span<const TabPlayerInfo> players);
// True when a is shown before b: the higher list order, spectators last,
// then by team name (players without one first), then by the lower-cased
// profile name.
bool compare_tab_entries(std::span<const TabTeam> teams, const TabPlayerInfo& a,
                         const TabPlayerInfo& b);

struct ScoreEntry {
    std::string holder;
    std::string objective;
    std::optional<client_net::RichText> display;
    std::optional<client_net::proxy::NumberFormat> number_format;
    std::int32_t score = 0;
};

// The scores of one objective in table order, without the hidden holders
// whose names begin with "#".
std::vector<const ScoreEntry*> scores_of_holder(std::span<const ScoreEntry> scores,
                                                std::string_view objective);

struct SidebarRow {
    std::vector<StyledChar> name;
    std::vector<StyledChar> score;
    std::int32_t score_width = 0;
};

using TeamStyledName =
    FunctionRef<client_net::RichText(std::string_view holder, client_net::RichText name)>;
using FormatScore = FunctionRef<client_net::RichText(
    const std::optional<client_net::proxy::NumberFormat>& format, std::int32_t score)>;

// One row per score: its display name (else the holder's name) in the
// holder's team style, and its score in its own number format, else the
// objective's.
std::size_t build_tab_rows(std::vector<SidebarRow>& rows, std::span<const ScoreEntry* const> scores,
                           GuiTextState& text, TeamStyledName team_styled_name,
                           FormatScore format_score,
                           const std::optional<client_net::proxy::NumberFormat>& objective_format);

}  // namespace client::gui
