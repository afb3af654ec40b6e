/*
 * Turns the HUD's scoreboard into two overlays, the tab list and the sidebar. Both collect
 * pointers into the board, sort them through an array of indices, cut the result to a maximum,
 * turn names and scores into styled characters and measure them; only then can the box be placed,
 * since its width follows the widest row. The collected pointers and string views borrow from the
 * board, so they must not outlive a change to it. The tab list also keeps its wrapped header and
 * footer in the board's tab_lines, which is why it takes the board as non-const.
 */
#include "client/gui/player_list.hpp"

#include "client/gui/line_break.hpp"
#include "platform/base/stable_order.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace client::gui {

namespace {

// With at most 20 rows to a column, a full list of 80 fills exactly four columns.
constexpr std::size_t max_tab_entries = 80;
constexpr std::size_t max_sidebar_rows = 15;
constexpr std::uint32_t tab_score_colour = 0xFFFF55;
constexpr std::uint32_t sidebar_score_colour = 0xFF5555;

std::string lower(std::string_view text) {
    // The root locale keeps the sort order independent of the user's language; under Turkish
    // rules, for instance, "I" would become a dotless letter.
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    s.toLower(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The view borrows the string team_of points to. When the pointer stays null the result is empty,
// which sorts before every non-empty team name.
std::string_view team_name_of(const HudScoreboard& board, const TabPlayer& p) {
    const std::string* name = nullptr;
    board.team_of(p.profile.name, &name);
    return name != nullptr ? std::string_view(*name) : std::string_view();
}

// The order's keys, made once per entry rather than per comparison.
struct TabKey {
    const TabPlayer* player;
    std::string_view team;
    // Owned, because lower-casing makes a new string, while player and team only borrow.
    std::string name;
};

bool key_less(const TabKey& a, const TabKey& b) {
    // Each test decides only if those before it tie, so a list_order of 5 precedes 0 whatever the
    // game mode, team or name.
    if (a.player->list_order != b.player->list_order)
        return a.player->list_order > b.player->list_order;
    const bool sa = a.player->game_mode == 3, sb = b.player->game_mode == 3;
    // The two flags differ here, so sb being true means that a is not in game mode 3 and goes
    // first.
    if (sa != sb) return sb;
    // Team names compare with their case kept, so "Zed" comes before "alpha", unlike the
    // lower-cased names below.
    if (a.team != b.team) return a.team < b.team;
    return a.name < b.name;
}

// Integer division rounds toward zero: half(5) is 2 and half(-5) is -2.
std::int32_t half(std::int32_t v) {
    return v / 2;
}

void fill(GuiDrawList& list, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
          std::uint32_t colour) {
    // Passes the larger corner first whichever way round the caller gave the corners, and the same
    // colour twice for an even fill.
    list.quad(GuiPipeline::Plain, std::max(x0, x1), std::max(y0, y1), std::min(x0, x1),
              std::min(y0, y1), colour, colour);
}

client_net::TextPlayerProfile text_profile(const client_net::proxy::PlayerProfile& p) {
    client_net::TextPlayerProfile out;
    out.id = p.id;
    out.name = p.name;
    // Without a skin, skin_url and slim keep the defaults of TextPlayerProfile.
    if (p.skin) {
        out.skin_url = p.skin->url;
        out.slim = p.skin->slim;
    }
    return out;
}

}  // namespace

std::vector<const TabPlayer*> listed_tab_entries(const HudScoreboard& board) {
    std::vector<const TabPlayer*> out;
    board.players.for_each([&](const Uuid&, const TabPlayer& p) {
        // The pointer refers to the entry held by the board, so adding or removing players can
        // invalidate the result.
        if (p.listed) out.push_back(&p);
    });
    return out;
}

bool compare_tab_entries(const HudScoreboard& board, const TabPlayer& a, const TabPlayer& b) {
    // Builds both keys anew on each call; sorted_tab_entries makes one per player up front, so
    // that sorting does not repeat the team lookup and the lower-casing.
    return key_less({&a, team_name_of(board, a), lower(a.profile.name)},
                    {&b, team_name_of(board, b), lower(b.profile.name)});
}

std::vector<const TabPlayer*> sorted_tab_entries(const HudScoreboard& board) {
    std::vector<TabKey> keys;
    for (const TabPlayer* p : listed_tab_entries(board))
        keys.push_back({p, team_name_of(board, *p), lower(p->profile.name)});
    // The result holds positions in keys, which itself stays in place, hence the lookup through
    // order[i] below.
    const std::vector<std::uint32_t> order = platform::stable_order(
        keys.size(), [&](std::size_t a, std::size_t b) { return key_less(keys[a], keys[b]); });
    std::vector<const TabPlayer*> out;
    out.reserve(std::min(order.size(), max_tab_entries));
    // The cut comes after sorting, so the entries dropped are the last in list order and not the
    // last to arrive.
    for (std::size_t i = 0; i < order.size() && i < max_tab_entries; ++i)
        out.push_back(keys[order[i]].player);
    return out;
}

std::vector<SidebarPair> scores_of_objective(const HudScoreboard& board,
                                             std::string_view objective) {
    std::vector<SidebarPair> out;
    // Scores are stored by objective and then by holder; an objective without an entry gives an
    // empty list.
    const auto* by_holder = board.scores.find(std::string(objective));
    if (by_holder == nullptr) return out;
    by_holder->for_each([&](const std::string& holder, const HudScore& score) {
        if (!holder.starts_with('#')) out.push_back({&holder, &score});
    });
    return out;
}

bool sidebar_score_order(const SidebarPair& a, const SidebarPair& b) {
    // Names are lower-cased only on a tie, which spares the conversion for most differing scores.
    if (a.score->score != b.score->score) return a.score->score > b.score->score;
    return lower(*a.holder) < lower(*b.holder);
}

// Appends without clearing rows, so the returned count includes rows the caller already had in
// there.
std::size_t build_tab_rows(std::vector<SidebarRow>& rows, std::span<const SidebarPair> pairs,
                           GuiTextState& text, const HudScoreboard& board,
                           const NumberFormat& default_format) {
    for (const SidebarPair& pair : pairs) {
        const HudScore& s = *pair.score;
        HudText name = s.display ? *s.display : literal_text(*pair.holder);
        SidebarRow row;
        row.name = text_runs(text, team_styled_name(board, *pair.holder, std::move(name)));
        row.score = text_runs(
            text, format_score_value(s.number_format ? *s.number_format : default_format, s.score));
        // Stored with the row because the sidebar needs it twice, for the width of the box and for
        // aligning the score to the right.
        row.score_width = styled_width(text.font_context(), row.score);
        rows.push_back(std::move(row));
    }
    return rows.size();
}

void draw_scoreboard_sidebar(const HudScoreboard& board, GuiDrawList& list, GuiTextState& text,
                             const std::optional<std::string>& viewer, std::int32_t w,
                             std::int32_t h) {
    const auto objective = sidebar_objective(board, viewer);
    if (!objective) return;
    const HudObjective& o = *objective->second;
    const NumberFormat default_format =
        o.number_format ? *o.number_format : coloured_number_format(sidebar_score_colour);
    const std::vector<SidebarPair> scores = scores_of_objective(board, *objective->first);
    const std::vector<std::uint32_t> order = platform::stable_order(
        scores.size(),
        [&](std::size_t a, std::size_t b) { return sidebar_score_order(scores[a], scores[b]); });
    std::vector<SidebarPair> pairs;
    // Only the first 15 in sorted order get a row, so the box width below ignores the names and
    // scores that were cut.
    for (std::size_t i = 0; i < order.size() && i < max_sidebar_rows; ++i)
        pairs.push_back(scores[order[i]]);
    std::vector<SidebarRow> rows;
    build_tab_rows(rows, pairs, text, board, default_format);

    const FontContext fonts = text.font_context();
    const std::vector<StyledChar> title = text_runs(text, o.display_name);
    const std::int32_t title_width = styled_width(fonts, title);
    // The colon is measured but not drawn: its width is the least gap between a name and its
    // score.
    const std::int32_t colon = text_width(fonts, ": ");
    std::int32_t u = title_width;
    for (const SidebarRow& row : rows) {
        const std::int32_t name = styled_width(fonts, row.name);
        // A score of zero width, as an empty format can give, adds neither itself nor the gap.
        // With a name of 40, a score of 12 and a gap of 6, the row needs 58 pixels.
        u = std::max(u, row.score_width >= 1 ? name + row.score_width + colon : name);
    }
    const auto n = static_cast<std::int32_t>(rows.size());
    // A third of the rows' height lies below the middle of the screen and two thirds above. For h
    // = 240 and 15 rows, bottom is 120 + 45 = 165 and top is 165 - 135 = 30.
    const std::int32_t bottom = h / 2 + (9 * n) / 3;
    const std::int32_t top = bottom - 9 * n;
    // Leaves two pixels before the names, which start at w - u - 3. For w = 320 and u = 58 the box
    // spans 257 to 319 and the names start at 260.
    const std::int32_t left = w - u - 5;
    fill(list, left, top - 10, w - 1, top - 1, 0x66000000u);
    // Starts where the title's band ends, so the two translucent fills do not overlap. Without
    // rows it is one pixel high and the title still shows.
    fill(list, left, top - 1, w - 1, bottom, 0x4C000000u);
    list.text(title, w - u - 3 + u / 2 - title_width / 2, top - 9, 0xFFFFFFFFu, false);
    for (std::int32_t r = 0; r < n; ++r) {
        const SidebarRow& row = rows[static_cast<std::size_t>(r)];
        const std::int32_t y = top + 9 * r;
        list.text(row.name, w - u - 3, y, 0xFFFFFFFFu, false);
        // Subtracting each score's own width makes all scores end at w - 1.
        list.text(row.score, w - 1 - row.score_width, y, 0xFFFFFFFFu, false);
    }
}

// The upper limits are exclusive: 149 gives ping_5 and 150 gives ping_4. A negative latency counts
// as unknown.
std::string_view ping_sprite(std::int32_t latency) {
    if (latency < 0) return "icon/ping_unknown";
    if (latency < 150) return "icon/ping_5";
    if (latency < 300) return "icon/ping_4";
    if (latency < 600) return "icon/ping_3";
    if (latency < 1000) return "icon/ping_2";
    return "icon/ping_1";
}

void draw_tab_list(HudScoreboard& board, GuiDrawList& list, GuiTextState& text,
                   TextureRegistry* registry, std::int32_t w) {
    const std::vector<const TabPlayer*> entries = sorted_tab_entries(board);
    const HudObjective* objective = board.objective_in_slot(0);
    // Dereferences the lookup unchecked, relying on display_slots holding slot 0 whenever
    // objective_in_slot(0) returns an objective.
    const std::string* objective_name =
        objective != nullptr ? &board.display_slots.find(0)->second : nullptr;
    const FontContext fonts = text.font_context();
    const std::int32_t space = text_width(fonts, " ");

    struct Row {
        std::vector<StyledChar> name;
        // Stays unset when the player has no score to print, which the drawing loop checks before
        // using it.
        std::optional<std::vector<StyledChar>> score;
        std::int32_t score_width = 0;
    };
    std::vector<Row> rows;
    rows.reserve(entries.size());
    std::int32_t max_name = 0, score_column = 0;
    const NumberFormat default_format = coloured_number_format(tab_score_colour);
    for (const TabPlayer* p : entries) {
        HudText name = p->display_name ? *p->display_name
                                       : team_styled_name(board, p->profile.name,
                                                          literal_text(p->profile.name));
        // Applies to a custom display name as well, and precedes text_runs so that the width is
        // measured in italics.
        if (p->game_mode == 3) name.style.italic = true;
        Row row;
        row.name = text_runs(text, name);
        max_name = std::max(max_name, styled_width(fonts, row.name));
        if (objective != nullptr && objective->render_type != 1) {
            if (const HudScore* s = board.score(p->profile.name, *objective_name)) {
                // The score's own format wins over the objective's, which wins over the default.
                const NumberFormat& format = s->number_format           ? *s->number_format
                                             : objective->number_format ? *objective->number_format
                                                                        : default_format;
                row.score = text_runs(text, format_score_value(format, s->score));
                row.score_width = styled_width(fonts, *row.score);
                // Scores of zero width reserve no column; otherwise one space keeps the score
                // apart from the name.
                if (row.score_width >= 1)
                    score_column = std::max(score_column, row.score_width + space);
            }
        }
        rows.push_back(std::move(row));
    }

    const auto n = static_cast<std::int32_t>(rows.size());
    std::int32_t columns = 1, per_column = n;
    // Uses the fewest columns that keep each to 20 rows, rounding the division up. For 45 entries,
    // two columns would need 23 rows, so it takes three of 15.
    if (n >= 21) {
        columns = 2;
        while ((n + columns - 1) / columns > 20) ++columns;
        per_column = (n + columns - 1) / columns;
    }
    const std::int32_t head = board.show_heads ? 9 : 0;
    const std::int32_t score_area = objective == nullptr          ? 0
                                    : objective->render_type == 1 ? 90
                                                                  : score_column;
    // Computed in 64 bits so that very wide names cannot overflow the product before it is capped
    // to the screen width less 50. Three columns of 102 want 306; at w = 320 they get 270, so each
    // is 90 wide.
    const std::int64_t wanted = std::int64_t{columns} * (head + max_name + score_area + 13);
    const auto total = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, w - 50));
    const std::int32_t column_width = total / columns;

    TabLineCache& lines = board.tab_lines;
    // Wrapping is repeated only for a new width or when the lines are marked stale, so whoever
    // changes the header or footer must set that mark.
    if (lines.stale || lines.width != w) {
        auto wrap = [&](const std::optional<HudText>& component,
                        std::vector<std::vector<StyledChar>>& out,
                        std::vector<std::int32_t>& widths) {
            // Clearing comes before the early return, so a removed header or footer leaves no old
            // lines behind.
            out.clear();
            widths.clear();
            if (!component) return;
            for (MeasuredLine& line : wrap_text_lines(text, *component, w - 50)) {
                out.push_back(std::move(line.chars));
                widths.push_back(line.width);
            }
        };
        wrap(board.header, lines.header, lines.header_widths);
        wrap(board.footer, lines.footer, lines.footer_widths);
        lines.width = w;
        lines.stale = false;
    }

    const std::int32_t mid = half(w);
    const std::int32_t stride = column_width + 5;
    // The stride includes the 5-pixel gap after a column, which the last column does not have: two
    // columns of 102 take 2 * 107 - 5 = 209.
    const std::int32_t grid_width = columns * stride - 5;
    const std::int32_t left = mid - half(grid_width);
    // The box fits the widest of the grid, the header and the footer; all are centred on mid, with
    // a pixel to spare on both sides.
    std::int32_t box_width = grid_width;
    for (std::int32_t lw : lines.header_widths) box_width = std::max(box_width, lw);
    for (std::int32_t lw : lines.footer_widths) box_width = std::max(box_width, lw);
    const std::int32_t box_left = mid - half(box_width) - 1;
    const std::int32_t box_right = mid + half(box_width) + 1;

    std::int32_t top = 10;
    if (!lines.header.empty()) {
        const auto k = static_cast<std::int32_t>(lines.header.size());
        fill(list, box_left, 9, box_right, 10 + 9 * k, 0x80000000u);
        for (std::int32_t j = 0; j < k; ++j)
            list.text(lines.header[static_cast<std::size_t>(j)],
                      mid - half(lines.header_widths[static_cast<std::size_t>(j)]), 10 + 9 * j,
                      0xFFFFFFFFu, true);
        // Makes the grid's band, which starts at top - 1, meet the header's. With two header lines
        // the header band ends at 28 and top is 29.
        top = 11 + 9 * k;
    }
    fill(list, box_left, top - 1, box_right, top + 9 * per_column, 0x80000000u);
    const std::int32_t rows_per = per_column == 0 ? 1 : per_column;
    for (std::int32_t i = 0; i < n; ++i) {
        const Row& row = rows[static_cast<std::size_t>(i)];
        const TabPlayer& p = *entries[static_cast<std::size_t>(i)];
        // Fills column by column: with 15 rows each, entry 17 lands in column 1, row 2.
        const std::int32_t cx = left + (i / rows_per) * stride;
        const std::int32_t ry = top + 9 * (i % rows_per);
        std::int32_t x = cx;
        fill(list, cx, ry, cx + column_width, ry + 8, 0x20FFFFFFu);
        if (board.show_heads) {
            if (registry != nullptr) {
                const client_net::TextPlayerProfile profile = text_profile(p.profile);
                // Registered before its texture is asked for on the next line.
                registry->register_player_skin(profile);
                const TextureKey skin = TextureKey::named(registry->player_skin_texture(profile));
                // In a skin 64 pixels wide and high these fractions select the face, pixels 8 to
                // 16 both ways. The hat layer, 40 to 48 across, is drawn over it at the same
                // place.
                list.textured_quad(GuiPipeline::Textured, skin, x, x + 8, ry, ry + 8,
                                   {0.125f, 0.25f, 0.125f, 0.25f}, 0xFFFFFFFFu);
                if (p.show_hat)
                    list.textured_quad(GuiPipeline::Textured, skin, x, x + 8, ry, ry + 8,
                                       {0.625f, 0.75f, 0.125f, 0.25f}, 0xFFFFFFFFu);
            }
            // Advances even without a registry, because the column width has already counted the 9
            // pixels for the head.
            x += 9;
        }
        const bool spectator = p.game_mode == 3;
        list.text(row.name, x, ry, spectator ? 0x90FFFFFFu : 0xFFFFFFFFu, true);
        // The score's right edge depends only on the column, so scores line up whatever their
        // width or the name's.
        if (objective != nullptr && score_area >= 6 && !spectator && row.score)
            list.text(*row.score, x + score_area + max_name + 1 - row.score_width, ry, 0xFFFFFFFFu,
                      true);
        // The icon is 10 wide and ends one pixel before the column's right edge.
        list.sprite(GuiPipeline::Textured, ping_sprite(p.latency), cx + column_width - 11, ry, 10,
                    8, 0xFFFFFFFFu);
    }
    if (!lines.footer.empty()) {
        const auto k = static_cast<std::int32_t>(lines.footer.size());
        // The footer's band begins exactly where the grid's ends, and its text one pixel lower.
        const std::int32_t f = top + 9 * per_column;
        fill(list, box_left, f, box_right, f + 9 * k + 1, 0x80000000u);
        for (std::int32_t j = 0; j < k; ++j)
            list.text(lines.footer[static_cast<std::size_t>(j)],
                      mid - half(lines.footer_widths[static_cast<std::size_t>(j)]), f + 1 + 9 * j,
                      0xFFFFFFFFu, true);
    }
}

}  // namespace client::gui
