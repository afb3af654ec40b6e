/*
 * Decodes team, objective, score and display-slot packets into hud events. The readers take their
 * fields off one cursor in wire order, so a field the HUD has no use for is still read to reach
 * the next one. TRY hands the first read error to the caller, so no event comes out of a half-read
 * packet. Team and objective packets start with a name and a method byte, and that byte decides
 * what else is read.
 */
#include "client-net/proxy/hud_readers.hpp"
#include "client-net/proxy/text_fields.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-chat/style.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "platform/base/try.hpp"

#include <algorithm>

namespace client_net::proxy {

namespace {

namespace game = calyra_protocol::packets::game;
using calyra_buf::read_string;
using calyra_buf::read_u8;
using calyra_buf::read_varint;

calyra_buf::BufReadError unknown_case(std::int32_t id) {
    return calyra_buf::buf_error::UnexpectedEnumVariant{id};
}

// The RGB of team colour index 0 to 15; above 15 is black.
std::uint32_t chat_colour_rgb(std::size_t index) {
    if (index > 15) return 0;
    return calyra_chat::formatting_color(static_cast<calyra_chat::FormattingCode>(index)).value;
}

// A zero first byte means no format and ends the field. Otherwise a kind follows: 0 has no data, 1
// is followed by a style, and other values take the text branch.
BufResult<std::optional<NumberFormat>> read_number_format(Cursor& c) {
    if (TRY(read_u8(c)) == 0) return std::optional<NumberFormat>();
    const std::int32_t kind = TRY(read_varint(c));
    if (kind == 0) return std::optional<NumberFormat>(number_format::Blank{});
    if (kind == 1)
        return std::optional<NumberFormat>(number_format::Styled{TRY(read_style_field(c))});
    return std::optional<NumberFormat>(number_format::Fixed{TRY(read_text_field(c))});
}

// Nothing is reserved from the count, so a huge one fails at the first string past the end of the
// data instead of allocating up front. A negative count gives an empty list.
BufResult<std::vector<std::string>> read_players(Cursor& c) {
    const std::int32_t count = TRY(read_varint(c));
    std::vector<std::string> players;
    for (std::int32_t i = 0; i < count; ++i) players.push_back(TRY(read_string(c)));
    return players;
}

BufResult<std::unique_ptr<TeamParameters>> read_team_parameters(Cursor& c) {
    auto params = std::make_unique<TeamParameters>();
    params->display_name = TRY(read_text_field(c));
    params->prefix = TRY(read_text_field(c));
    params->suffix = TRY(read_text_field(c));
    const std::int32_t visibility = TRY(read_varint(c));
    TRY(read_varint(c));  // collision rule
    // The colour is there only if this byte is not zero. An index of -3 is raised to 0 before the
    // unsigned cast, and 21 comes back as RGB 0.
    if (TRY(read_u8(c)) != 0)
        params->colour =
            chat_colour_rgb(static_cast<std::size_t>(std::max(TRY(read_varint(c)), 0)));
    TRY(read_u8(c));  // options
    // Checked before narrowing: 257 cast straight to uint8_t would pass for 1, while here it
    // becomes 0.
    params->name_tag_visibility =
        static_cast<std::uint8_t>(visibility >= 0 && visibility <= 3 ? visibility : 0);
    return params;
}

BufResult<TeamChange> read_team_change(Cursor& c, std::uint8_t method) {
    switch (method) {
        case 0: {
            auto params = TRY(read_team_parameters(c));
            auto players = TRY(read_players(c));
            return team::Set{std::move(params), std::move(players)};
        }
        case 1:
            return team::Remove{};
        // An update brings no player list; nullopt keeps that apart from the empty list that
        // method 0 may carry.
        case 2:
            return team::Set{TRY(read_team_parameters(c)), std::nullopt};
        case 3:
            return team::AddPlayers{TRY(read_players(c))};
        default:
            return team::RemovePlayers{TRY(read_players(c))};
    }
}

}  // namespace

HudRead read_team(Cursor& c) {
    std::string name = TRY(read_string(c));
    const std::uint8_t method = TRY(read_u8(c));
    // Must come before read_team_change, whose default branch takes whatever it does not name as
    // RemovePlayers. With this check only 4 gets there.
    if (method > 4) return tl::unexpected(unknown_case(method));
    auto change = TRY(read_team_change(c, method));
    return hud_read(hud::TeamUpdate{std::move(name), std::move(change)});
}

HudRead read_objective(Cursor& c) {
    std::string name = TRY(read_string(c));
    const std::uint8_t method = TRY(read_u8(c));
    // A removal ends after the name. Other method bytes go on to the full definition, so 0 and 2
    // give the same kind of event.
    if (method == 1) return hud_read(hud::Scoreboard{scoreboard::RemoveObjective{std::move(name)}});
    scoreboard::Objective objective;
    objective.name = std::move(name);
    objective.display = TRY(read_text_field(c));
    objective.hearts = TRY(read_varint(c)) == 1;
    objective.number_format = TRY(read_number_format(c));
    return hud_read(hud::Scoreboard{std::move(objective)});
}

HudRead read_set_score(Cursor& c) {
    scoreboard::SetScore score;
    score.owner = TRY(read_string(c));
    score.objective = TRY(read_string(c));
    score.value = TRY(read_varint(c));
    score.display = TRY(read_optional_text_field(c));
    score.number_format = TRY(read_number_format(c));
    return hud_read(hud::Scoreboard{std::move(score)});
}

HudRead read_reset_score(Cursor& c) {
    auto packet = TRY(read_game_record<game::ClientboundResetScore>(c));
    // Refers into the local packet, so the two strings can be moved out of it rather than copied.
    auto& record = *packet.get_if<game::ClientboundResetScore>();
    return hud_read(hud::Scoreboard{
        scoreboard::ResetScore{std::move(record.owner), std::move(record.objective_name)}});
}

HudRead read_display_objective(Cursor& c) {
    // The slot travels as it came: the HUD knows which ones it shows.
    const std::int32_t slot = TRY(read_varint(c));
    return hud_read(hud::Scoreboard{scoreboard::DisplaySlot{slot, TRY(read_string(c))}});
}

}  // namespace client_net::proxy
