#include "client/gui/player_list.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace client::gui {

namespace {

std::string lower(std::string_view text) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    s.toLower(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string_view team_of(std::span<const TabTeam> teams, const TabPlayerInfo& p) {
    if (!p.profile_name) return {};
    for (const TabTeam& team : teams)
        for (const std::string& member : team.members)
            if (member == *p.profile_name) return team.name;
    return {};
}

}  // namespace

std::vector<const TabPlayerInfo*> listed_tab_entries(std::span<const TabPlayerInfo> players) {
    std::vector<const TabPlayerInfo*> out;
    for (const TabPlayerInfo& p : players)
        if (p.listed) out.push_back(&p);
    return out;
}

bool compare_tab_entries(std::span<const TabTeam> teams, const TabPlayerInfo& a,
                         const TabPlayerInfo& b) {
    if (a.list_order != b.list_order) return a.list_order > b.list_order;
    const bool sa = a.game_mode == 3, sb = b.game_mode == 3;
    if (sa != sb) return sb;
    const std::string_view ta = team_of(teams, a), tb = team_of(teams, b);
    if (ta != tb) return ta < tb;
    return lower(a.profile_name.value_or("")) < lower(b.profile_name.value_or(""));
}

std::vector<const ScoreEntry*> scores_of_holder(std::span<const ScoreEntry> scores,
                                                std::string_view objective) {
    std::vector<const ScoreEntry*> out;
    for (const ScoreEntry& s : scores)
        if (s.objective == objective && !s.holder.starts_with('#')) out.push_back(&s);
    return out;
}

std::size_t build_tab_rows(std::vector<SidebarRow>& rows, std::span<const ScoreEntry* const> scores,
                           GuiTextState& text, TeamStyledName team_styled_name,
                           FormatScore format_score,
                           const std::optional<client_net::proxy::NumberFormat>& objective_format) {
    for (const ScoreEntry* s : scores) {
        client_net::RichText name =
            s->display ? *s->display
                       : client_net::RichText{client_net::content::Literal{s->holder}, {}, {}};
        SidebarRow row;
        row.name = text_runs(text, team_styled_name(s->holder, std::move(name)));
        row.score = text_runs(
            text, format_score(s->number_format ? s->number_format : objective_format, s->score));
        row.score_width = styled_width(text.font_context(), row.score);
        rows.push_back(std::move(row));
    }
    return rows.size();
}

}  // namespace client::gui
