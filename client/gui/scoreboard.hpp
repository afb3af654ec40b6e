#pragma once
// The scoreboard and tab-list state the server describes: who is online
// (the tab list's player table), teams with their members, objectives,
// display slots and scores, and the tab header and footer. The one copy
// that the tab list, the sidebar, team-coloured names and name tags read.
//
// A server may list thousands of players and team members: a player is
// found by UUID and a member's team by name through hashed indexes, so an
// update costs the same with thousands of entries as with a few. Every map
// is an platform::OrderedIndex, whose hash tables are compiled once per key type.

#include "calyra-buf/primitives.hpp"
#include "client-net/proxy/hud_event.hpp"
#include "client/gui/hud_text.hpp"
#include "client/gui/styled_text.hpp"
#include "platform/base/ordered_index.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::gui {

using calyra_buf::Uuid;
using NumberFormat = client_net::proxy::NumberFormat;

}  // namespace client::gui

extern template class platform::OrderedKeys<calyra_buf::Uuid>;

namespace client::gui {

struct TabPlayer {
    Uuid uuid;
    client_net::proxy::PlayerProfile profile;
    std::optional<HudText> display_name;
    std::int32_t game_mode = 0;  // 3 is spectator
    std::int32_t latency = 0;    // milliseconds
    std::int32_t list_order = 0;
    bool listed = false;
    bool show_hat = true;
};

enum class NameTagRule : std::uint8_t {
    Always = 0,
    Never = 1,
    HideForOtherTeams = 2,
    HideForOwnTeam = 3,
};

using MemberList = platform::OrderedSet<std::string>;

struct HudTeam final {
    HudTeam();
    HudTeam(const HudTeam&);
    HudTeam& operator=(const HudTeam&);
    HudTeam(HudTeam&&) noexcept;
    HudTeam& operator=(HudTeam&&) noexcept;
    ~HudTeam();

    HudText display_name, prefix, suffix;
    std::optional<std::uint32_t> colour;  // RGB
    std::uint8_t name_tag_visibility = 0;
    MemberList members;  // in insertion order
};

struct HudObjective {
    HudText display_name;
    std::uint8_t render_type = 0;  // 0 integer, 1 hearts
    std::optional<NumberFormat> number_format;
};

struct HudScore {
    std::int32_t score = 0;
    std::optional<HudText> display;
    std::optional<NumberFormat> number_format;
};

// The tab list's header and footer broken into lines for one GUI width.
struct TabLineCache {
    bool stale = true;
    std::int32_t width = 0;
    std::vector<std::vector<StyledChar>> header, footer;
    std::vector<std::int32_t> header_widths, footer_widths;
};

struct HudScoreboard final {
    std::optional<HudText> header, footer;
    TabLineCache tab_lines;
    platform::OrderedIndex<Uuid, TabPlayer> players;  // in order of arrival
    bool show_heads = false;
    platform::OrderedIndex<std::string, HudTeam> teams;
    platform::OrderedIndex<std::string, HudObjective> objectives;
    std::map<std::int32_t, std::string> display_slots;
    // Scores by objective, then holder; and each holder's objectives.
    platform::OrderedIndex<std::string, platform::OrderedIndex<std::string, HudScore>> scores;
    platform::OrderedIndex<std::string, platform::OrderedSet<std::string>> holder_objectives;
    // The team each member name is in (a name is in at most one team).
    platform::OrderedIndex<std::string, std::string> member_team;
    std::uint64_t stamp = 0;

    HudScoreboard();
    HudScoreboard(const HudScoreboard&);
    HudScoreboard& operator=(const HudScoreboard&);
    HudScoreboard(HudScoreboard&&) noexcept;
    HudScoreboard& operator=(HudScoreboard&&) noexcept;
    ~HudScoreboard();

    const HudTeam* team_of(std::string_view name, const std::string** team_name = nullptr) const;
    const HudScore* score(std::string_view holder, std::string_view objective) const;
    const HudObjective* objective_in_slot(std::int32_t slot) const;
};

// Each entry in order: a profile re-adds the player at the end with every
// field reset; then the present changes apply. Unknown players are skipped.
void apply_player_info_update(HudScoreboard& board,
                              std::vector<client_net::proxy::PlayerInfoEntry> updates);
void remove_tab_players(HudScoreboard& board, std::span<const Uuid> ids);
// A text that flattens to nothing is stored as none.
void set_tab_header_footer(HudScoreboard& board, const TextContext& context, HudText header,
                           HudText footer);
void set_show_heads(HudScoreboard& board, bool show);
void apply_team_update(HudScoreboard& board, const std::string& name,
                       client_net::proxy::TeamChange change);
void apply_objective_update(HudScoreboard& board, client_net::proxy::ScoreboardChange change);

// The name inside its team's prefix and suffix, in the team's colour; the
// name itself when the player is in no team.
HudText team_styled_name(const HudScoreboard& board, std::string_view player, HudText name);

// 0 hidden, 1 shown, 2 the player is in no team.
std::uint8_t name_tag_visible(const HudScoreboard& board, std::string_view player,
                              const std::optional<std::string>& viewer);

// The display slot of a team colour (3 to 18), none for other colours.
std::optional<std::int32_t> colour_display_slot(std::uint32_t rgb);
// The objective the sidebar shows to the viewer: the slot of the viewer's
// team colour when it is set (none when it names no objective), else slot 1.
std::optional<std::pair<const std::string*, const HudObjective*>> sidebar_objective(
    const HudScoreboard& board, const std::optional<std::string>& viewer);

// A score as text: nothing, the number in the format's style, or the
// format's own text.
HudText format_score_value(const NumberFormat& format, std::int32_t value);
// A number format styled with only this colour.
NumberFormat coloured_number_format(std::uint32_t rgb);

}  // namespace client::gui
