/*
 * Applies the server's tab-list, team and score updates to one HudScoreboard and answers the
 * lookups made on it. Each public update function changes the board and ends in renew(), which
 * gives it a new stamp. Two relations are stored from both sides and must change together: a
 * team's member list with member_team, and scores with holder_objectives. Objective, slot and
 * score changes go through std::visit to the apply_change overloads, while apply_team_update tests
 * its variant itself. The lookups change nothing, and the pointers some of them return lead into
 * the board, so they must not be kept across an update.
 */
#include "client/gui/scoreboard.hpp"

#include "client/gui/change_stamp.hpp"
#include "platform/base/ordered_index_members.hpp"

#include "client-net/text/replace.hpp"

#include <array>

// The one instantiation that the extern template declaration in scoreboard.hpp relies on; without
// it, code using the UUID index could fail to link.
template class platform::OrderedKeys<calyra_buf::Uuid>;

namespace client::gui {

// Defaulted here and not in the class, so the member-wise copies and moves are compiled once, in
// this file.
HudTeam::HudTeam() = default;
HudTeam::HudTeam(const HudTeam&) = default;
HudTeam::HudTeam(HudTeam&&) noexcept = default;
HudTeam::~HudTeam() = default;
// Assignment replaces the whole value, as the scoreboard's does.
HudTeam& HudTeam::operator=(const HudTeam& other) {
    return client_net::replace_by_copy(*this, other);
}
HudTeam& HudTeam::operator=(HudTeam&& other) noexcept {
    return client_net::replace_by_move(*this, other);
}

namespace {

namespace proxy = client_net::proxy;

// The order matters: colour_display_slot turns an index into a display slot by adding 3, so moving
// an entry would send a team to another sidebar.
constexpr std::array<std::uint32_t, 16> team_colours{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xFFAA00, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Called last by each public update function, even when the update turned out to change nothing,
// such as one for an unknown player.
void renew(HudScoreboard& board) {
    board.stamp = change_stamp();
}

HudTeam& find_or_create_team(HudScoreboard& board, const std::string& name) {
    return board.teams.find_or_add(name);
}

// Takes the name out of whatever team holds it.
void leave_team(HudScoreboard& board, const std::string& member) {
    // team_name points into member_team, so the entry there is erased last, after the team has
    // been looked up by it. A team left without members stays in the board, which also keeps
    // references to it usable in join_team.
    const std::string* team_name = board.member_team.find(member);
    if (team_name == nullptr) return;
    if (HudTeam* team = board.teams.find(*team_name)) team->members.erase(member);
    board.member_team.erase(member);
}

void join_team(HudScoreboard& board, const std::string& team_name, HudTeam& team,
               const std::string& member) {
    // Leaving first keeps a name in at most one team. It also covers a name already in this very
    // team: it is taken out and appended again, so it moves to the end instead of appearing twice.
    leave_team(board, member);
    team.members.append(member);
    board.member_team.put(member, team_name);
}

// Clears just the scores side and drops an objective's table once it is empty. The caller has to
// update holder_objectives itself, because ResetScore calls this while iterating over that set.
void erase_score(HudScoreboard& board, const std::string& holder, const std::string& objective) {
    if (auto* by_holder = board.scores.find(objective)) {
        by_holder->erase(holder);
        if (by_holder->empty()) board.scores.erase(objective);
    }
}

// Scores are stored apart from objectives, so redefining an objective leaves the scores already
// set under its name in place.
void apply_change(HudScoreboard& board, proxy::scoreboard::Objective&& o) {
    board.objectives.put(
        std::move(o.name),
        HudObjective{std::move(o.display), static_cast<std::uint8_t>(o.hearts ? 1 : 0),
                     std::move(o.number_format)});
}

void apply_change(HudScoreboard& board, proxy::scoreboard::RemoveObjective&& o) {
    board.objectives.erase(o.name);
    // Slots naming the objective are cleared too, or they would show it again if the name were
    // later reused. erase() returns the following element, so the loop steps forward only when it
    // keeps one.
    for (auto it = board.display_slots.begin(); it != board.display_slots.end();)
        it = it->second == o.name ? board.display_slots.erase(it) : std::next(it);
    const auto* by_holder = board.scores.find(o.name);
    if (by_holder == nullptr) return;
    // Takes the objective out of each holder's set before the scores table goes, since that table
    // is the list of holders to visit. by_holder points into board.scores, so the erase after the
    // loop must stay last.
    by_holder->for_each([&](const std::string& holder, const HudScore&) {
        if (auto* set = board.holder_objectives.find(holder)) {
            set->erase(o.name);
            if (set->empty()) board.holder_objectives.erase(holder);
        }
    });
    board.scores.erase(o.name);
}

void apply_change(HudScoreboard& board, proxy::scoreboard::DisplaySlot&& d) {
    // An empty objective name clears the slot. Otherwise the name is stored without checking that
    // such an objective exists, so the slot lookups have to cope with an unknown one.
    if (d.objective.empty())
        board.display_slots.erase(d.slot);
    else
        board.display_slots[d.slot] = std::move(d.objective);
}

void apply_change(HudScoreboard& board, proxy::scoreboard::SetScore&& s) {
    // The owner is copied into holder_objectives first because the next statement moves it into
    // the scores table.
    board.holder_objectives.find_or_add(s.owner).insert(s.objective);
    board.scores.find_or_add(s.objective)
        .put(std::move(s.owner),
             HudScore{s.value, std::move(s.display), std::move(s.number_format)});
}

void apply_change(HudScoreboard& board, proxy::scoreboard::ResetScore&& r) {
    auto* set = board.holder_objectives.find(r.owner);
    if (set == nullptr) return;
    // With an objective named, just that score goes; without one, the holder loses every score. A
    // holder whose set becomes empty is dropped, so holder_objectives has no entries without
    // scores.
    if (r.objective) {
        erase_score(board, r.owner, *r.objective);
        set->erase(*r.objective);
        if (set->empty()) board.holder_objectives.erase(r.owner);
        return;
    }
    // erase_score does not touch the set being iterated; the set is erased only after the loop.
    set->for_each([&](const std::string& objective) { erase_score(board, r.owner, objective); });
    board.holder_objectives.erase(r.owner);
}

}  // namespace

// A new board takes a stamp of its own, whereas the copy and move constructors below carry over
// the source's stamp.
HudScoreboard::HudScoreboard() : stamp(change_stamp()) {}
HudScoreboard::HudScoreboard(const HudScoreboard&) = default;
HudScoreboard::HudScoreboard(HudScoreboard&&) noexcept = default;
HudScoreboard::~HudScoreboard() = default;
// The assignments replace the whole value: member-wise, they would expand
// an assignment of every map, its nodes and the texts in them beside the
// constructors' copies and moves.
HudScoreboard& HudScoreboard::operator=(const HudScoreboard& other) {
    return client_net::replace_by_copy(*this, other);
}
HudScoreboard& HudScoreboard::operator=(HudScoreboard&& other) noexcept {
    return client_net::replace_by_move(*this, other);
}

// Writes team_name only when a team is found, so callers set their pointer to null beforehand. The
// name it gives is the string held in member_team.
const HudTeam* HudScoreboard::team_of(std::string_view name, const std::string** team_name) const {
    const std::string* in = member_team.find(std::string(name));
    if (in == nullptr) return nullptr;
    const HudTeam* team = teams.find(*in);
    if (team != nullptr && team_name != nullptr) *team_name = in;
    return team;
}

const HudScore* HudScoreboard::score(std::string_view holder, std::string_view objective) const {
    const auto* by_holder = scores.find(std::string(objective));
    return by_holder == nullptr ? nullptr : by_holder->find(std::string(holder));
}

// Null both for an unset slot and for a slot that names an objective the board does not have.
const HudObjective* HudScoreboard::objective_in_slot(std::int32_t slot) const {
    const auto name = display_slots.find(slot);
    return name == display_slots.end() ? nullptr : objectives.find(name->second);
}

void apply_player_info_update(HudScoreboard& board, std::vector<proxy::PlayerInfoEntry> updates) {
    for (proxy::PlayerInfoEntry& u : updates) {
        if (u.profile) board.players.append(u.id, TabPlayer{u.id, std::move(*u.profile)});
        // Looked up after the append, so an entry that brings a profile and other changes applies
        // them to the fresh player. Fields the entry lacks keep their values.
        TabPlayer* p = board.players.find(u.id);
        if (p == nullptr) continue;
        if (u.game_mode) p->game_mode = *u.game_mode;
        if (u.listed) p->listed = *u.listed;
        if (u.latency) p->latency = *u.latency;
        // The display name has three cases: cleared, replaced, or neither, which leaves the
        // current one alone.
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
    // Flattens the text only to see whether it yields any spans; the spans are thrown away and the
    // unflattened text is kept.
    auto keep = [&](HudText text) -> std::optional<HudText> {
        std::vector<StyledSpan> spans;
        flatten_component_into(context, text, SpanStyle(), spans, 0);
        if (spans.empty()) return std::nullopt;
        return text;
    };
    board.header = keep(std::move(header));
    board.footer = keep(std::move(footer));
    // The cached lines were broken from the old texts, so they must be rebuilt even if the GUI
    // width is the same.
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
        // Names held by another team leave it first. Those already in this team stay until its
        // list is cleared below.
        if (set->players)
            for (const std::string& member : *set->players)
                if (const std::string* in = board.member_team.find(member);
                    in != nullptr && *in != name)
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
        // The given list replaces the old one. With members B and C and a list of A and B, the
        // index entries of B and C go, the list is cleared, then A and B join, leaving C in no
        // team. An absent list keeps the members as they are.
        if (set->players) {
            t.members.for_each([&](const std::string& member) { board.member_team.erase(member); });
            t.members.clear();
            for (const std::string& member : *set->players) join_team(board, name, t, member);
        }
    } else if (std::holds_alternative<team::Remove>(change)) {
        if (const HudTeam* t = board.teams.find(name)) {
            t->members.for_each(
                [&](const std::string& member) { board.member_team.erase(member); });
            board.teams.erase(name);
        }
    } else if (auto* add = std::get_if<team::AddPlayers>(&change)) {
        HudTeam& t = find_or_create_team(board, name);
        for (const std::string& member : add->players) join_team(board, name, t, member);
    } else if (auto* remove = std::get_if<team::RemovePlayers>(&change)) {
        if (HudTeam* t = board.teams.find(name))
            for (const std::string& member : remove->players)
                if (t->members.erase(member)) board.member_team.erase(member);
    }
    renew(board);
}

void apply_objective_update(HudScoreboard& board, proxy::ScoreboardChange change) {
    // Overload resolution picks the apply_change for the alternative held, so a new kind of change
    // needs an overload above.
    std::visit([&](auto&& c) { apply_change(board, std::move(c)); }, std::move(change));
    renew(board);
}

HudText team_styled_name(const HudScoreboard& board, std::string_view player, HudText name) {
    const HudTeam* team = board.team_of(player);
    if (team == nullptr) return name;
    HudText out = literal_text({});
    // The colour sits on the empty outer text, leaving the styles of the prefix, name and suffix
    // untouched.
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
    // A viewer in no team sees the tag under every rule but Never. Otherwise teams are compared by
    // name: under HideForOtherTeams, a viewer in another team gets 0 and a teammate gets 1.
    if (viewer_team == nullptr) return rule == NameTagRule::Never ? 0 : 1;
    switch (rule) {
        case NameTagRule::Never:
            return 0;
        case NameTagRule::HideForOtherTeams:
            return *viewer_team == *team_name ? 1 : 0;
        case NameTagRule::HideForOwnTeam:
            return *viewer_team != *team_name ? 1 : 0;
        // Covers Always and also values outside the enum, since the visibility is stored as a
        // plain byte.
        default:
            return 1;
    }
}

std::optional<std::int32_t> colour_display_slot(std::uint32_t rgb) {
    // For example, 0xFF5555 is at index 12 and gives slot 15. The match is exact, so a near shade
    // has no slot.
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
        const HudObjective* objective = board.objectives.find(name->second);
        if (objective == nullptr) return std::nullopt;
        return std::pair{&name->second, objective};
    };
    if (viewer) {
        if (const HudTeam* team = board.team_of(*viewer); team && team->colour) {
            // Tests that the slot is set before using it, so an unset team slot falls back to slot
            // 1, while a set one naming an unknown objective gives none.
            if (const auto slot = colour_display_slot(*team->colour);
                slot && board.display_slots.count(*slot) != 0)
                return in_slot(*slot);
        }
    }
    return in_slot(1);
}

HudText format_score_value(const NumberFormat& format, std::int32_t value) {
    namespace nf = proxy::number_format;
    // Styled writes the number out, so 42 becomes "42" in that style; Fixed ignores the value
    // altogether.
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
