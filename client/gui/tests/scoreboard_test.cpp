// The scoreboard and tab-list state: the player table, teams and their
// members, objectives, display slots and scores; the team rules for names
// and name tags; the sidebar's and player list's order, rows and geometry.

#include "client/gui/scoreboard.hpp"
#include "client/gui/player_list.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "platform/base/text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace client::gui {
namespace {

namespace cn = client_net;
namespace proxy = cn::proxy;
namespace team = proxy::team;
namespace sb = proxy::scoreboard;
using testing::FixtureFonts;

// Applies updates to a HudScoreboard and reads the result back, first through its tables and
// lookups, then through the functions that style names, format scores, sort rows and draw. State
// builds up within a test, so the order of its updates matters, while a test that needs a board
// makes its own. The lookups by name, such as team_of and score, are checked beside the ordered
// lists because both must agree after a change. The drawing tests measure with FixtureFonts and
// look at the items in the draw list, not at pixels.
Uuid id(std::uint64_t n) {
    return Uuid::from_halves(0, n);
}

// The profile is what lets an entry create a player; its other fields stay unset, and tests fill
// them in through u.back().
proxy::PlayerInfoEntry add(std::uint64_t n, std::string name) {
    proxy::PlayerInfoEntry e;
    e.id = id(n);
    e.profile = proxy::PlayerProfile{id(n), std::move(name), std::nullopt};
    return e;
}

// Walks the table in its own order, so comparing the result checks the order of the players as
// well as who is there.
std::vector<std::string> names_in_order(const HudScoreboard& b) {
    std::vector<std::string> out;
    b.players.for_each([&](const Uuid&, const TabPlayer& p) { out.push_back(p.profile.name); });
    return out;
}

// The named team; a missing one fails the test.
const HudTeam& team_named(const HudScoreboard& b, const std::string& name) {
    const HudTeam* t = b.teams.find(name);
    // ASSERT macros work only in functions that return void, so this one throws, and the test
    // framework reports the exception as a failure.
    if (t == nullptr) throw std::out_of_range("no team " + name);
    return *t;
}

// Lists the names in the order the team holds them, so the tests can tell a moved name from one
// that stayed in place.
std::vector<std::string> members(const HudScoreboard& b, const std::string& name) {
    std::vector<std::string> out;
    team_named(b, name).members.for_each([&](const std::string& m) { out.push_back(m); });
    return out;
}

// Builds a team description with brackets as prefix and suffix. Without a player list the update
// leaves the members alone, while a list, even an empty one, stands for the new membership.
team::Set describe(std::optional<std::vector<std::string>> players, std::uint8_t rule = 0,
                   std::optional<std::uint32_t> colour = std::nullopt) {
    auto p = std::make_unique<proxy::TeamParameters>();
    p->prefix = literal_text("[");
    p->suffix = literal_text("]");
    p->name_tag_visibility = rule;
    p->colour = colour;
    return team::Set{std::move(p), std::move(players)};
}

TEST(Scoreboard, ThePlayerTable) {
    HudScoreboard b;
    // Kept from before the update, because the stamp has to grow when the board changes.
    const std::uint64_t first = b.stamp;
    std::vector<proxy::PlayerInfoEntry> u;
    u.push_back(add(1, "ayse"));
    u.push_back(add(2, "mert"));
    u.back().latency = 80;
    u.back().listed = true;
    apply_player_info_update(b, std::move(u));
    EXPECT_GT(b.stamp, first);
    EXPECT_EQ(names_in_order(b), (std::vector<std::string>{"ayse", "mert"}));
    // The value that the second update has to wipe out when it adds this player again.
    EXPECT_EQ(b.players.find(id(2))->latency, 80);

    // Re-adding moves the player to the end with every field reset, then
    // applies the update's own changes.
    u.clear();
    u.push_back(add(2, "mert"));
    u.back().game_mode = 3;
    proxy::PlayerInfoEntry unknown;  // no profile, unknown player: dropped
    unknown.id = id(9);
    unknown.listed = true;
    u.push_back(std::move(unknown));
    apply_player_info_update(b, std::move(u));
    // Refers into the table, so it is read before the next update changes the players.
    const TabPlayer& mert = *b.players.find(id(2));
    EXPECT_EQ(mert.latency, 0);
    EXPECT_FALSE(mert.listed);
    EXPECT_EQ(mert.game_mode, 3);
    // An entry without a profile cannot create a player, even though it sets a field.
    EXPECT_EQ(b.players.find(id(9)), nullptr);

    // Display names are set and cleared; removal keeps the others' order.
    u.clear();
    proxy::PlayerInfoEntry named;
    named.id = id(1);
    named.display_name = literal_text("Ayşe");
    u.push_back(std::move(named));
    apply_player_info_update(b, std::move(u));
    EXPECT_TRUE(b.players.find(id(1))->display_name);
    u.clear();
    proxy::PlayerInfoEntry cleared;
    cleared.id = id(1);
    // Clearing is a value of its own, distinct from an empty text and from a field left unset.
    cleared.display_name = proxy::DisplayNameCleared{};
    u.push_back(std::move(cleared));
    apply_player_info_update(b, std::move(u));
    EXPECT_FALSE(b.players.find(id(1))->display_name);

    u.clear();
    // Adds 2000 players with ids 10 to 2009. The removal takes 10 to 1999 and also id 1, which
    // leaves mert and the last ten, 11 in all. Mert stands first because ayse, the only one ahead
    // of him, is gone.
    for (std::uint64_t n = 10; n < 2010; ++n) u.push_back(add(n, "p" + std::to_string(n)));
    apply_player_info_update(b, std::move(u));
    std::vector<Uuid> gone;
    for (std::uint64_t n = 10; n < 2000; ++n) gone.push_back(id(n));
    gone.push_back(id(1));
    remove_tab_players(b, gone);
    auto left = names_in_order(b);
    ASSERT_EQ(left.size(), 11u);
    EXPECT_EQ(left.front(), "mert");
    EXPECT_EQ(left[1], "p2000");
    EXPECT_EQ(left.back(), "p2009");
}

// A name belongs to one team at most, and the latest update that names it decides which. The
// member lists and team_of must both follow each move, removal and replacement.
TEST(Scoreboard, TeamsAndTheirMembers) {
    HudScoreboard b;
    apply_team_update(b, "A", describe(std::vector<std::string>{"ali", "veli"}));
    // Adding to B takes the name out of A.
    apply_team_update(b, "B", team::AddPlayers{{"ali"}});
    // Only ali has moved; the remaining member of A is untouched.
    EXPECT_EQ(members(b, "A"), (std::vector<std::string>{"veli"}));
    EXPECT_EQ(members(b, "B"), (std::vector<std::string>{"ali"}));
    // B was created implicitly: empty texts, no colour, always shown.
    EXPECT_FALSE(team_named(b, "B").colour);
    EXPECT_EQ(team_named(b, "B").name_tag_visibility, 0);
    // Describing B with a member of A takes it out of A as well.
    apply_team_update(b, "B", describe(std::vector<std::string>{"veli", "ali"}));
    EXPECT_TRUE(members(b, "A").empty());
    // The order is now that of the description, not the one in which the names joined.
    EXPECT_EQ(members(b, "B"), (std::vector<std::string>{"veli", "ali"}));
    // Describing without members keeps the list.
    apply_team_update(b, "B", describe(std::nullopt, 1));
    EXPECT_EQ(members(b, "B"), (std::vector<std::string>{"veli", "ali"}));
    EXPECT_EQ(team_named(b, "B").name_tag_visibility, 1);
    // Adding a name the team holds leaves one, at the end.
    apply_team_update(b, "B", team::AddPlayers{{"veli"}});
    EXPECT_EQ(members(b, "B"), (std::vector<std::string>{"ali", "veli"}));
    // A name the team does not hold is passed over, and the others in the same update are still
    // removed.
    apply_team_update(b, "B", team::RemovePlayers{{"ali", "nobody"}});
    EXPECT_EQ(members(b, "B"), (std::vector<std::string>{"veli"}));
    EXPECT_EQ(b.team_of("ali"), nullptr);
    apply_team_update(b, "C", team::RemovePlayers{{"veli"}});  // no team C: nothing
    // Adding players creates an unknown team, as B showed, but removing them must not.
    EXPECT_FALSE(b.teams.contains("C"));
    // A describe that replaces the list drops the old members' membership.
    apply_team_update(b, "B", describe(std::vector<std::string>{"zeki"}));
    EXPECT_EQ(b.team_of("veli"), nullptr);
    apply_team_update(b, "B", team::Remove{});
    // Removing a team has to drop its members from the name lookup as well, or they would still
    // point to a team that is gone.
    EXPECT_EQ(b.team_of("zeki"), nullptr);

    // Membership among thousands: a move costs the same as with a few.
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i) many.push_back("m" + std::to_string(i));
    apply_team_update(b, "big", describe(many));
    apply_team_update(b, "small", team::AddPlayers{{"m4999", "m0"}});
    // Two of the 5000 names moved away, the first and the last of the list, which leaves 4998.
    EXPECT_EQ(team_named(b, "big").members.size(), 4998u);
    const std::string* name = nullptr;
    // team_of also hands back the team's name through the second argument. The check must stop the
    // test on failure, as the pointer is dereferenced next.
    ASSERT_NE(b.team_of("m4999", &name), nullptr);
    EXPECT_EQ(*name, "small");
}

TEST(Scoreboard, ObjectivesSlotsAndScores) {
    HudScoreboard b;
    // A score is stored whether or not its objective is known. This one has to survive the arrival
    // of "kills", and "deaths" below never gets an objective at all.
    apply_objective_update(b, sb::SetScore{"ali", "kills", 3, {}, {}});  // before its objective
    apply_objective_update(b, sb::Objective{"kills", literal_text("Leş"), false, {}});
    apply_objective_update(b, sb::SetScore{"ali", "deaths", 1, {}, {}});
    apply_objective_update(b, sb::DisplaySlot{1, "kills"});
    apply_objective_update(b, sb::DisplaySlot{5, ""});  // clearing an unset slot
    ASSERT_TRUE(sidebar_objective(b, std::nullopt));
    // Without a viewer there is no team colour to consult, so the answer comes from slot 1.
    EXPECT_EQ(*sidebar_objective(b, std::nullopt)->first, "kills");
    EXPECT_EQ(b.score("ali", "kills")->score, 3);

    // With an objective named, one score goes and the holder's others stay; with none named, as
    // for veli below, the holder's scores are all dropped.
    apply_objective_update(b, sb::ResetScore{"ali", std::string("deaths")});
    EXPECT_EQ(b.score("ali", "deaths"), nullptr);
    EXPECT_NE(b.score("ali", "kills"), nullptr);
    apply_objective_update(b, sb::SetScore{"veli", "kills", 5, {}, {}});
    apply_objective_update(b, sb::ResetScore{"veli", std::nullopt});
    EXPECT_EQ(b.score("veli", "kills"), nullptr);

    // Removing a team leaves scores alone; removing the objective clears
    // its slot and its scores.
    apply_team_update(b, "A", describe(std::vector<std::string>{"ali"}));
    apply_team_update(b, "A", team::Remove{});
    EXPECT_NE(b.score("ali", "kills"), nullptr);
    apply_objective_update(b, sb::RemoveObjective{"kills"});
    EXPECT_FALSE(sidebar_objective(b, std::nullopt));
    EXPECT_EQ(b.score("ali", "kills"), nullptr);
    // The scores of ali and veli are all gone by now, so no empty entry per holder may stay
    // behind.
    EXPECT_TRUE(b.holder_objectives.empty());
}

TEST(Scoreboard, HeaderAndFooterThatShowNothingAreNone) {
    HudScoreboard b;
    // Lowered first, so that finding it raised at the end proves the setter did it.
    b.tab_lines.stale = false;
    set_tab_header_footer(b, {}, literal_text(""), literal_text("Alt"));
    EXPECT_FALSE(b.header);
    EXPECT_TRUE(b.footer);
    EXPECT_TRUE(b.tab_lines.stale);
}

// Joins the texts of the flattened spans and drops their styles, so prefix, name and suffix can be
// compared as one string.
std::string plain(const HudText& t) {
    std::string out;
    for (const StyledSpan& s : flatten_component({}, t)) out += s.text;
    return out;
}

TEST(Scoreboard, TeamNamesAndNameTagVisibility) {
    HudScoreboard b;
    apply_team_update(b, "red", describe(std::vector<std::string>{"r1", "r2"}, 0, 0xFF5555));
    apply_team_update(b, "blue", describe(std::vector<std::string>{"b1"}));

    // The name is wrapped in the team's prefix and suffix, and the team's colour sits on the outer
    // text. A team without a colour sets none.
    const HudText styled = team_styled_name(b, "r1", literal_text("r1"));
    EXPECT_EQ(plain(styled), "[r1]");
    EXPECT_EQ(styled.style.colour, 0xFF5555u);
    EXPECT_FALSE(team_styled_name(b, "b1", literal_text("b1")).style.colour);
    const HudText lone = team_styled_name(b, "R1", literal_text("R1"));  // case differs: no team
    // Without a team there is no prefix or suffix to attach.
    EXPECT_TRUE(lone.siblings.empty());

    // An empty viewer means that no viewer is given. The expected value is 1 for a visible tag and
    // 0 for a hidden one.
    struct Case {
        std::uint8_t rule;
        std::optional<std::string> viewer;
        std::uint8_t seen;
    };
    // The subject r1 is in red. Rule 0 shows the tag and rule 1 hides it, even from the teammate
    // r2. Rule 2 hides it from members of another team, so b1 gets 0 while nobody, who has no
    // team, gets 1. Rule 3 hides it from teammates alone. An unknown rule such as 7 acts like 0.
    const std::vector<Case> cases{
        {0, "b1", 1},     {0, std::nullopt, 1}, {1, "r2", 0},         {1, std::nullopt, 0},
        {1, "nobody", 0}, {2, "r2", 1},         {2, "b1", 0},         {2, "nobody", 1},
        {3, "r2", 0},     {3, "b1", 1},         {3, std::nullopt, 1}, {7, "b1", 1},
    };
    HudTeam* red = b.teams.find("red");
    ASSERT_NE(red, nullptr);
    for (const Case& c : cases) {
        // The rule is cast because a uint8_t would be printed as a character.
        SCOPED_TRACE(::testing::Message() << int(c.rule) << " " << c.viewer.value_or("-"));
        red->name_tag_visibility = c.rule;
        EXPECT_EQ(name_tag_visible(b, "r1", c.viewer), c.seen);
    }
    // 2 stands for a subject without a team, so no rule applies, whichever team the viewer is in.
    EXPECT_EQ(name_tag_visible(b, "stranger", std::string("r1")), 2);
}

TEST(Scoreboard, TheSidebarOfTheViewersTeamColour) {
    HudScoreboard b;
    apply_objective_update(b, sb::Objective{"all", literal_text("Hepsi"), false, {}});
    apply_objective_update(b, sb::Objective{"reds", literal_text("Kırmızı"), false, {}});
    apply_objective_update(b, sb::DisplaySlot{1, "all"});
    apply_team_update(b, "red", describe(std::vector<std::string>{"r1"}, 0, 0xFF5555));
    // Black maps to slot 3 and this red to slot 15; a colour outside the known set has no slot.
    EXPECT_EQ(colour_display_slot(0xFF5555), 15);
    EXPECT_EQ(colour_display_slot(0x000000), 3);
    EXPECT_EQ(colour_display_slot(0x123456), std::nullopt);
    // Slot 15 is still unset, so a member of red falls back to slot 1. Once the slot is set, even
    // to an unknown objective, there is no fallback.
    EXPECT_EQ(*sidebar_objective(b, std::string("r1"))->first, "all");
    apply_objective_update(b, sb::DisplaySlot{15, "reds"});
    EXPECT_EQ(*sidebar_objective(b, std::string("r1"))->first, "reds");
    EXPECT_EQ(*sidebar_objective(b, std::string("other"))->first, "all");
    // A colour slot naming no objective hides the sidebar.
    apply_objective_update(b, sb::DisplaySlot{15, "missing"});
    EXPECT_FALSE(sidebar_objective(b, std::string("r1")));
}

TEST(Scoreboard, ScoreTexts) {
    const NumberFormat red = coloured_number_format(0xFF5555);
    // 2147483648 does not fit in an int, so the smallest value is written as a subtraction.
    for (const auto& [value, text] : std::vector<std::pair<std::int32_t, std::string>>{
             {0, "0"}, {-7, "-7"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}}) {
        const HudText t = format_score_value(red, value);
        EXPECT_EQ(std::get<cn::content::Literal>(t.content).text, text);
        EXPECT_EQ(t.style.colour, 0xFF5555u);
    }
    // A blank format gives an empty text whatever the score is.
    const HudText blank = format_score_value(proxy::number_format::Blank{}, 9);
    EXPECT_EQ(std::get<cn::content::Literal>(blank.content).text, "");
    HudText fixed = literal_text("MVP");
    fixed.siblings.push_back(literal_text("!"));
    const HudText shown = format_score_value(proxy::number_format::Fixed{fixed}, 9);
    // A fixed format shows its own text, siblings included, and the score of 9 appears nowhere.
    EXPECT_TRUE(same_text(shown, fixed));
}

TEST(PlayerList, OrderRulesAndSidebarRows) {
    HudScoreboard b;
    apply_team_update(b, "red", describe(std::vector<std::string>{"Alice", "amy", "Zed"}));
    // Makes a player without adding it to the board. The comparison finds the team by name, so
    // Alice, amy and Zed count as members of red.
    auto player = [](std::string name, std::int32_t order = 0, std::int32_t mode = 0) {
        TabPlayer p;
        p.profile.name = std::move(name);
        p.list_order = order;
        p.game_mode = mode;
        p.listed = true;
        return p;
    };
    // The higher list order comes first and outweighs the rest: x wins although it is in mode 3
    // and later by name.
    EXPECT_TRUE(compare_tab_entries(b, player("x", 5, 3), player("a", 2)));
    // With equal list orders, players in mode 3 go behind the others, whatever their names.
    EXPECT_TRUE(compare_tab_entries(b, player("zz"), player("aa", 0, 3)));
    // The team is compared before the name, so bob, who has none, stands ahead of Alice in red.
    EXPECT_TRUE(compare_tab_entries(b, player("bob"), player("Alice")));
    // Within a team case is ignored; by plain bytes the capital Z would come before the small a.
    EXPECT_TRUE(compare_tab_entries(b, player("amy"), player("Zed")));
    EXPECT_FALSE(compare_tab_entries(b, player("Zed"), player("amy")));
    // An entry must not sort before its equal, since the standard sorting functions rely on that.
    EXPECT_FALSE(compare_tab_entries(b, player("İz"), player("İz")));

    apply_objective_update(b, sb::SetScore{"#hidden", "kills", 1, {}, {}});
    apply_objective_update(b, sb::SetScore{"bob", "kills", 12, {}, {}});
    apply_objective_update(b, sb::SetScore{"amy", "deaths", 3, {}, {}});
    apply_objective_update(
        b, sb::SetScore{"amy", "kills", 12, {}, proxy::number_format::Fixed{literal_text("MVP")}});
    auto kills = scores_of_objective(b, "kills");
    // Of the four scores, #hidden is left out for its leading # and "deaths" is another objective,
    // so amy and bob remain.
    ASSERT_EQ(kills.size(), 2u);
    std::stable_sort(kills.begin(), kills.end(), sidebar_score_order);
    EXPECT_EQ(*kills[0].holder, "amy");  // equal scores: by lower-cased name

    FixtureFonts fonts;
    GuiTextState text;
    text.fonts = &fonts;
    std::vector<SidebarRow> rows;
    // The format passed in is the fallback: bob's score takes its red colour, while amy's brings a
    // format of its own.
    EXPECT_EQ(build_tab_rows(rows, kills, text, b, coloured_number_format(0xFF5555)), 2u);
    EXPECT_EQ(rows[0].score.size(), 3u);  // the score's own fixed text
    EXPECT_EQ(rows[0].name.size(), 5u);   // [amy] in red's prefix and suffix
    // Bob's score reads "12", two digits of 6 pixels each.
    EXPECT_EQ(rows[1].score_width, 12);
    EXPECT_EQ(rows[1].score[0].style.span().colour, 0xFF5555u);
}

// Records the sprite of every quad by its place in the draw order.
struct SpriteNames final : SpriteSource {
    std::vector<std::string> ids;
    DrawSprite sprite(std::string_view id) override {
        ids.emplace_back(id);
        DrawSprite s;
        // The id is stored first, so the count starts at 1 for the first sprite asked for.
        s.u0 = static_cast<float>(ids.size());
        return s;
    }
};

// Gathers the items layer by layer. The pointers refer into the store, so it must outlive the
// result and stay unchanged.
std::vector<const DrawItem*> all_items(const DrawListState& store) {
    std::vector<const DrawItem*> out;
    for (const DrawLayer& layer : store.layers)
        for (const DrawItem& item : layer.items) out.push_back(&item);
    return out;
}

TEST(PlayerList, ColumnsRowsAndPingIcons) {
    struct Case {
        int players;
        std::vector<int> column_rows;  // rows per column drawn
    };
    // The list takes the fewest columns that keep a column within 20 rows, up to four. For 41
    // players two columns would need 21 rows, so there are three, with 41 / 3 rounded up to 14
    // rows and 13 in the last. Of 95 players 80 are drawn and 15 left out.
    const std::vector<Case> cases{
        {0, {}}, {20, {20}}, {21, {11, 10}}, {41, {14, 14, 13}}, {95, {20, 20, 20, 20}}};
    FixtureFonts fonts;
    std::uint32_t random = 0;
    GuiTextState text;
    text.fonts = &fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        HudScoreboard b;
        std::vector<proxy::PlayerInfoEntry> u;
        for (int i = 0; i < c.players; ++i) {
            // From p100 to p194 the names have the same length, so names do not make the columns
            // differ in width.
            u.push_back(add(static_cast<std::uint64_t>(i + 1), "p" + std::to_string(100 + i)));
            u.back().listed = true;
        }
        apply_player_info_update(b, std::move(u));
        DrawListState store;
        SpriteNames sprites;
        GuiDrawList list(store, {&fonts, &random}, &sprites, 427, 240);
        draw_tab_list(b, list, text, nullptr, 427);
        // A player adds one textured item, the ping icon, and the icons of a column share their x.
        // The map sorts by x, so the counts come out from left to right.
        std::map<std::int32_t, int> per_column;  // by the ping icon's x
        for (const DrawItem* item : all_items(store))
            if (item->pipeline == GuiPipeline::Textured) ++per_column[item->bounds->x];
        std::vector<int> counts;
        for (const auto& [x, n] : per_column) counts.push_back(n);
        EXPECT_EQ(counts, c.column_rows);
    }
    // Negative latency has its own icon. Five bars hold below 150, and from 1000 on one bar is
    // left.
    EXPECT_EQ(ping_sprite(-1), "icon/ping_unknown");
    EXPECT_EQ(ping_sprite(149), "icon/ping_5");
    EXPECT_EQ(ping_sprite(150), "icon/ping_4");
    EXPECT_EQ(ping_sprite(999), "icon/ping_2");
    EXPECT_EQ(ping_sprite(1000), "icon/ping_1");
}

TEST(PlayerList, TheSidebarAtTheRightEdge) {
    HudScoreboard b;
    apply_objective_update(b, sb::Objective{"kills", literal_text("Leş"), false, {}});
    apply_objective_update(b, sb::DisplaySlot{1, "kills"});
    for (int i = 0; i < 20; ++i)
        apply_objective_update(b, sb::SetScore{"p" + std::to_string(i), "kills", i, {}, {}});
    // Hidden for its leading #. If it counted, its 99 would take the top row and its longer name
    // would widen the box.
    apply_objective_update(b, sb::SetScore{"#bank", "kills", 99, {}, {}});
    FixtureFonts fonts;
    std::uint32_t random = 0;
    GuiTextState text;
    text.fonts = &fonts;
    DrawListState store;
    GuiDrawList list(store, {&fonts, &random}, nullptr, 427, 240);
    draw_scoreboard_sidebar(b, list, text, std::nullopt, 427, 240);
    // Fifteen rows: bottom 120 + 45, top 165 - 135; the widest row is
    // "p19" (18) + ": " (10) + "19" (12) = 40 pixels.
    const auto items = all_items(store);
    ASSERT_EQ(items.size(), 2u);
    // The title's box starts at 382 and is 44 wide, so it ends at 426, one pixel short of the
    // screen's edge. Its bottom, 20 + 9 = 29, is where the rows' box begins.
    EXPECT_EQ(items[0]->bounds, (PixelRect{427 - 40 - 5, 20, 40 + 4, 9}));
    // Fifteen rows of 9 pixels make 135, and one more pixel above them gives 136, which reaches
    // down to 165.
    EXPECT_EQ(items[1]->bounds, (PixelRect{427 - 40 - 5, 29, 40 + 4, 136}));
    std::size_t texts = 0;
    for (const DrawLayer& layer : store.layers) texts += layer.texts.size();
    // One text for the title, then a name and a score for each of the 15 rows, 31 in all.
    EXPECT_EQ(texts, 1u + 2 * 15);
}

}  // namespace
}  // namespace client::gui
