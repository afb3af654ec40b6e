#include "client/gui/scoreboard.hpp"

#include "client/gui/change_stamp.hpp"

#include <array>

namespace client::gui {

HudTeam::HudTeam() = default;
HudTeam::HudTeam(const HudTeam&) = default;
HudTeam& HudTeam::operator=(const HudTeam&) = default;
HudTeam::HudTeam(HudTeam&&) noexcept = default;
HudTeam& HudTeam::operator=(HudTeam&&) noexcept = default;
HudTeam::~HudTeam() = default;

namespace {

namespace proxy = client_net::proxy;

constexpr std::array<std::uint32_t, 16> team_colours{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xFFAA00, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void renew(HudScoreboard& board) {
    board.stamp = change_stamp();
}

HudTeam& find_or_create_team(HudScoreboard& board, const std::string& name) {
    return board.teams.try_emplace(name).first->second;
}

// Takes the name out of whatever team holds it.
void leave_team(HudScoreboard& board, const std::string& member) {
    const auto it = board.member_team.find(member);
    if (it == board.member_team.end()) return;
    if (auto team = board.teams.find(it->second); team != board.teams.end())
        team->second.members.erase(member);
    board.member_team.erase(it);
}

void join_team(HudScoreboard& board, const std::string& team_name, HudTeam& team,
               const std::string& member) {
    leave_team(board, member);
    team.members.append(member, true);
    board.member_team[member] = team_name;
}

void erase_score(HudScoreboard& board, const std::string& holder, const std::string& objective) {
    if (auto by_holder = board.scores.find(objective); by_holder != board.scores.end()) {
        by_holder->second.erase(holder);
        if (by_holder->second.empty()) board.scores.erase(by_holder);
    }
}

void apply_change(HudScoreboard& board, proxy::scoreboard::Objective&& o) {
    board.objectives[o.name] =
        HudObjective{std::move(o.display), static_cast<std::uint8_t>(o.hearts ? 1 : 0),
                     std::move(o.number_format)};
}

void apply_change(HudScoreboard& board, proxy::scoreboard::RemoveObjective&& o) {
    board.objectives.erase(o.name);
    for (auto it = board.display_slots.begin(); it != board.display_slots.end();)
        it = it->second == o.name ? board.display_slots.erase(it) : std::next(it);
    const auto by_holder = board.scores.find(o.name);
    if (by_holder == board.scores.end()) return;
    for (const auto& [holder, score] : by_holder->second) {
        if (auto set = board.holder_objectives.find(holder); set != board.holder_objectives.end()) {
            set->second.erase(o.name);
            if (set->second.empty()) board.holder_objectives.erase(set);
        }
    }
    board.scores.erase(by_holder);
}

void apply_change(HudScoreboard& board, proxy::scoreboard::DisplaySlot&& d) {
    if (d.objective.empty())
        board.display_slots.erase(d.slot);
    else
        board.display_slots[d.slot] = std::move(d.objective);
}

void apply_change(HudScoreboard& board, proxy::scoreboard::SetScore&& s) {
    board.holder_objectives[s.owner].insert(s.objective);
    board.scores[s.objective][s.owner] =
        HudScore{s.value, std::move(s.display), std::move(s.number_format)};
}

void apply_change(HudScoreboard& board, proxy::scoreboard::ResetScore&& r) {
    const auto set = board.holder_objectives.find(r.owner);
    if (set == board.holder_objectives.end()) return;
    if (r.objective) {
        erase_score(board, r.owner, *r.objective);
        set->second.erase(*r.objective);
        if (set->second.empty()) board.holder_objectives.erase(set);
        return;
    }
    for (const std::string& objective : set->second) erase_score(board, r.owner, objective);
    board.holder_objectives.erase(set);
}

}  // namespace

HudScoreboard::HudScoreboard() : stamp(change_stamp()) {}
HudScoreboard::HudScoreboard(const HudScoreboard&) = default;
HudScoreboard& HudScoreboard::operator=(const HudScoreboard&) = default;
HudScoreboard::HudScoreboard(HudScoreboard&&) noexcept = default;
HudScoreboard& HudScoreboard::operator=(HudScoreboard&&) noexcept = default;
HudScoreboard::~HudScoreboard() = default;

const HudTeam* HudScoreboard::team_of(std::string_view name, const std::string** team_name) const {
    const auto it = member_team.find(std::string(name));
    if (it == member_team.end()) return nullptr;
    const auto team = teams.find(it->second);
    if (team == teams.end()) return nullptr;
    if (team_name != nullptr) *team_name = &team->first;
    return &team->second;
}

const HudScore* HudScoreboard::score(std::string_view holder, std::string_view objective) const {
    const auto by_holder = scores.find(std::string(objective));
    if (by_holder == scores.end()) return nullptr;
    const auto it = by_holder->second.find(std::string(holder));
    return it == by_holder->second.end() ? nullptr : &it->second;
}

const HudObjective* HudScoreboard::objective_in_slot(std::int32_t slot) const {
    const auto name = display_slots.find(slot);
    if (name == display_slots.end()) return nullptr;
    const auto it = objectives.find(name->second);
    return it == objectives.end() ? nullptr : &it->second;
}

void apply_player_info_update(HudScoreboard& board, std::vector<proxy::PlayerInfoEntry> updates) {
    for (proxy::PlayerInfoEntry& u : updates) {
        if (u.profile) board.players.append(u.id, TabPlayer{u.id, std::move(*u.profile)});
        TabPlayer* p = board.players.find(u.id);
        if (p == nullptr) continue;
        if (u.game_mode) p->game_mode = *u.game_mode;
        if (u.listed) p->listed = *u.listed;
        if (u.latency) p->latency = *u.latency;
        if (std::holds_alternative<proxy::DisplayNameCleared>(u.display_name))
            p->display_name.reset();
        else if (auto* name = std::get_if<HudText>(&u.display_name))
            p->display_name = std::move(*name);
        if (u.list_order) p->list_order = *u.list_order;
        if (u.show_hat) p->show_hat = *u.show_hat;
    }
    renew(board);
}

void remove_tab_players(HudScoreboard& board, std::span<const Uuid> ids) {
    for (const Uuid& id : ids) board.players.erase(id);
    renew(board);
}

void set_tab_header_footer(HudScoreboard& board, const TextContext& context, HudText header,
                           HudText footer) {
    auto keep = [&](HudText text) -> std::optional<HudText> {
        std::vector<StyledSpan> spans;
        flatten_component_into(context, text, SpanStyle(), spans, 0);
        if (spans.empty()) return std::nullopt;
        return text;
    };
    board.header = keep(std::move(header));
    board.footer = keep(std::move(footer));
    board.tab_lines.stale = true;
    renew(board);
}

void set_show_heads(HudScoreboard& board, bool show) {
    board.show_heads = show;
    renew(board);
}

void apply_team_update(HudScoreboard& board, const std::string& name, proxy::TeamChange change) {
    namespace team = proxy::team;
    if (auto* set = std::get_if<team::Set>(&change)) {
        if (set->players)
            for (const std::string& member : *set->players)
                if (auto it = board.member_team.find(member);
                    it != board.member_team.end() && it->second != name)
                    leave_team(board, member);
        HudTeam& t = find_or_create_team(board, name);
        if (set->parameters) {
            proxy::TeamParameters& p = *set->parameters;
            t.display_name = std::move(p.display_name);
            t.prefix = std::move(p.prefix);
            t.suffix = std::move(p.suffix);
            t.colour = p.colour;
            t.name_tag_visibility = p.name_tag_visibility;
        }
        if (set->players) {
            t.members.for_each(
                [&](const std::string& member, bool) { board.member_team.erase(member); });
            t.members.clear();
            for (const std::string& member : *set->players) join_team(board, name, t, member);
        }
    } else if (std::holds_alternative<team::Remove>(change)) {
        if (auto it = board.teams.find(name); it != board.teams.end()) {
            it->second.members.for_each(
                [&](const std::string& member, bool) { board.member_team.erase(member); });
            board.teams.erase(it);
        }
    } else if (auto* add = std::get_if<team::AddPlayers>(&change)) {
        HudTeam& t = find_or_create_team(board, name);
        for (const std::string& member : add->players) join_team(board, name, t, member);
    } else if (auto* remove = std::get_if<team::RemovePlayers>(&change)) {
        const auto it = board.teams.find(name);
        if (it != board.teams.end())
            for (const std::string& member : remove->players)
                if (it->second.members.erase(member)) board.member_team.erase(member);
    }
    renew(board);
}

void apply_objective_update(HudScoreboard& board, proxy::ScoreboardChange change) {
    std::visit([&](auto&& c) { apply_change(board, std::move(c)); }, std::move(change));
    renew(board);
}

HudText team_styled_name(const HudScoreboard& board, std::string_view player, HudText name) {
    const HudTeam* team = board.team_of(player);
    if (team == nullptr) return name;
    HudText out = literal_text({});
    out.style.colour = team->colour;
    out.siblings.reserve(3);
    out.siblings.push_back(team->prefix);
    out.siblings.push_back(std::move(name));
    out.siblings.push_back(team->suffix);
    return out;
}

std::uint8_t name_tag_visible(const HudScoreboard& board, std::string_view player,
                              const std::optional<std::string>& viewer) {
    const std::string* team_name = nullptr;
    const HudTeam* team = board.team_of(player, &team_name);
    if (team == nullptr) return 2;
    const auto rule = static_cast<NameTagRule>(team->name_tag_visibility);
    const std::string* viewer_team = nullptr;
    if (viewer) board.team_of(*viewer, &viewer_team);
    if (viewer_team == nullptr) return rule == NameTagRule::Never ? 0 : 1;
    switch (rule) {
        case NameTagRule::Never:
            return 0;
        case NameTagRule::HideForOtherTeams:
            return *viewer_team == *team_name ? 1 : 0;
        case NameTagRule::HideForOwnTeam:
            return *viewer_team != *team_name ? 1 : 0;
        default:
            return 1;
    }
}

std::optional<std::int32_t> colour_display_slot(std::uint32_t rgb) {
    for (std::size_t i = 0; i < team_colours.size(); ++i)
        if (team_colours[i] == rgb) return static_cast<std::int32_t>(3 + i);
    return std::nullopt;
}

std::optional<std::pair<const std::string*, const HudObjective*>> sidebar_objective(
    const HudScoreboard& board, const std::optional<std::string>& viewer) {
    auto in_slot = [&](std::int32_t slot)
        -> std::optional<std::pair<const std::string*, const HudObjective*>> {
        const auto name = board.display_slots.find(slot);
        if (name == board.display_slots.end()) return std::nullopt;
        const auto it = board.objectives.find(name->second);
        if (it == board.objectives.end()) return std::nullopt;
        return std::pair{&it->first, &it->second};
    };
    if (viewer) {
        if (const HudTeam* team = board.team_of(*viewer); team && team->colour) {
            if (const auto slot = colour_display_slot(*team->colour);
                slot && board.display_slots.count(*slot) != 0)
                return in_slot(*slot);
        }
    }
    return in_slot(1);
}

HudText format_score_value(const NumberFormat& format, std::int32_t value) {
    namespace nf = proxy::number_format;
    if (const auto* styled = std::get_if<nf::Styled>(&format)) {
        HudText text = literal_text(std::to_string(value));
        text.style = styled->style;
        return text;
    }
    if (const auto* fixed = std::get_if<nf::Fixed>(&format)) return fixed->text;
    return literal_text({});
}

NumberFormat coloured_number_format(std::uint32_t rgb) {
    proxy::number_format::Styled styled;
    styled.style.colour = rgb;
    return styled;
}

}  // namespace client::gui
