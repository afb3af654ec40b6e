#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-buf/wire.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "client-net/proxy/inspector.hpp"
#include "client-net/proxy/readers.hpp"
#include "client-net/proxy/text_fields.hpp"
#include "client-net/text/dialog.hpp"
#include "platform/base/try.hpp"
#include "platform/log/log.hpp"

#include "calyra-chat/style.hpp"

#include <algorithm>

namespace client_net::proxy {

namespace {

namespace game = calyra_protocol::packets::game;
using calyra_buf::read_string;
using calyra_buf::read_u8;
using calyra_buf::read_varint;

constexpr std::string_view kLogTarget = "client_net::proxy";

template <class R>
BufResult<R> read_record(Cursor& c) {
    return calyra_buf::wire::Record<R>::read(c);
}

// The RGB of team colour index 0 to 15; above 15 is black.
std::uint32_t chat_colour_rgb(std::size_t index) {
    if (index > 15) return 0;
    return calyra_chat::formatting_color(static_cast<calyra_chat::FormattingCode>(index)).value;
}

calyra_buf::BufReadError refused(std::string_view what) {
    return calyra_buf::custom_error(std::string(what));
}

calyra_buf::BufReadError unknown_case(std::int32_t id) {
    return calyra_buf::buf_error::UnexpectedEnumVariant{id};
}

BufResult<std::uint8_t> read_small_varint(Cursor& c) {
    const std::int32_t v = TRY(read_varint(c));
    if (v < 0 || v >= 256) return tl::unexpected(unknown_case(v));
    return static_cast<std::uint8_t>(v);
}

BufResult<std::optional<NumberFormat>> read_number_format(Cursor& c) {
    if (TRY(read_u8(c)) == 0) return std::optional<NumberFormat>();
    const std::int32_t kind = TRY(read_varint(c));
    if (kind == 0) return std::optional<NumberFormat>(number_format::Blank{});
    if (kind == 1)
        return std::optional<NumberFormat>(number_format::Styled{TRY(read_style_field(c))});
    return std::optional<NumberFormat>(number_format::Fixed{TRY(read_text_field(c))});
}

BufResult<ChatDecoration> read_chat_decoration(Cursor& c) {
    ChatDecoration d{TRY(read_string(c)), {}, {}};
    const std::int32_t count = TRY(read_varint(c));
    for (std::int32_t i = 0; i < count; ++i)
        d.parameters.push_back(static_cast<std::uint8_t>(std::clamp(TRY(read_varint(c)), 0, 2)));
    d.style = TRY(read_style_field(c));
    return d;
}

BufResult<RichText> decorate_chat_message(const ProxyInspector& inspector, Cursor& c,
                                          RichText message) {
    const std::int32_t holder = TRY(read_varint(c));
    if (holder < 0) return tl::unexpected(refused("negative chat type"));
    std::optional<ChatDecoration> decoration;
    if (holder == 0) {
        decoration = TRY(read_chat_decoration(c));
        TRY(read_chat_decoration(c));
    } else if (static_cast<std::size_t>(holder - 1) < inspector.chat_types.size()) {
        decoration = inspector.chat_types[static_cast<std::size_t>(holder - 1)];
    }
    const RichText sender = TRY(read_text_field(c));
    const std::optional<RichText> target = TRY(read_optional_text_field(c));
    if (!decoration) return message;
    content::Translatable line{decoration->translation_key, std::nullopt, {}};
    for (std::uint8_t p : decoration->parameters) {
        if (p == 0)
            line.args.emplace_back(Box<RichText>(sender));
        else if (p == 1)
            line.args.emplace_back(Box<RichText>(target ? *target : RichText{}));
        else
            line.args.emplace_back(Box<RichText>(message));
    }
    return RichText{std::move(line), decoration->style, {}};
}

BufResult<std::optional<HudEvent>> read_player_chat(const ProxyInspector& inspector, Cursor& c) {
    TRY(read_varint(c));
    TRY(skip_bytes(c, 16));
    TRY(read_varint(c));
    if (TRY(read_u8(c)) != 0) TRY(skip_bytes(c, 256));
    std::string signed_content = TRY(read_string(c));
    TRY(skip_bytes(c, 16));
    const std::int32_t previous = TRY(read_varint(c));
    for (std::int32_t i = 0; i < previous; ++i)
        if (TRY(read_varint(c)) == 0) TRY(skip_bytes(c, 256));
    std::optional<RichText> unsigned_content = TRY(read_optional_text_field(c));
    const std::int32_t filter = TRY(read_varint(c));
    if (filter == 2) {
        const std::int32_t words = TRY(read_varint(c));
        if (words < 0) return tl::unexpected(refused("negative filter mask length"));
        TRY(skip_bytes(c, static_cast<std::size_t>(words) * 8));
    }
    RichText line = TRY(decorate_chat_message(
        inspector, c,
        unsigned_content ? std::move(*unsigned_content)
                         : RichText{content::Literal{std::move(signed_content)}, {}, {}}));
    // A fully filtered message is not shown.
    if (filter == 1) return std::optional<HudEvent>();
    return std::optional<HudEvent>(hud::ChatLine{std::move(line), ChatLineSource::Player});
}

BufResult<HudEvent> read_boss_event(Cursor& c) {
    const Uuid id = TRY(read_net_uuid(c));
    const std::int32_t operation = TRY(read_varint(c));
    switch (operation) {
        case 0: {
            RichText name = TRY(read_text_field(c));
            const float progress = TRY(calyra_buf::read_f32_be(c));
            const std::uint8_t colour = TRY(read_small_varint(c));
            const std::uint8_t overlay = TRY(read_small_varint(c));
            const std::uint8_t flags = TRY(read_u8(c));
            return hud::BossBar{id,
                                boss_bar::Add{std::move(name), progress, colour, overlay, flags}};
        }
        case 1:
            return hud::BossBar{id, boss_bar::Remove{}};
        case 2:
            return hud::BossBar{id, boss_bar::Progress{TRY(calyra_buf::read_f32_be(c))}};
        case 3:
            return hud::BossBar{id, boss_bar::Name{TRY(read_text_field(c))}};
        case 4: {
            const std::uint8_t colour = TRY(read_small_varint(c));
            const std::uint8_t overlay = TRY(read_small_varint(c));
            return hud::BossBar{id, boss_bar::Style{colour, overlay}};
        }
        case 5:
            return hud::BossBar{id, boss_bar::Flags{TRY(read_u8(c))}};
        default:
            return tl::unexpected(unknown_case(operation));
    }
}

BufResult<std::vector<std::string>> read_players(Cursor& c) {
    const std::int32_t count = TRY(read_varint(c));
    std::vector<std::string> players;
    for (std::int32_t i = 0; i < count; ++i) players.push_back(TRY(read_string(c)));
    return players;
}

BufResult<HudEvent> read_team(Cursor& c) {
    std::string name = TRY(read_string(c));
    const std::uint8_t method = TRY(read_u8(c));
    if (method > 4) return tl::unexpected(unknown_case(method));
    std::unique_ptr<TeamParameters> params;
    if (method == 0 || method == 2) {
        RichText display = TRY(read_text_field(c));
        RichText prefix = TRY(read_text_field(c));
        RichText suffix = TRY(read_text_field(c));
        const std::int32_t visibility = TRY(read_varint(c));
        TRY(read_varint(c));  // collision rule
        std::optional<std::uint32_t> colour;
        if (TRY(read_u8(c)) != 0)
            colour = chat_colour_rgb(static_cast<std::size_t>(std::max(TRY(read_varint(c)), 0)));
        TRY(read_u8(c));  // options
        params = std::make_unique<TeamParameters>(TeamParameters{
            std::move(display), std::move(prefix), std::move(suffix),
            static_cast<std::uint8_t>(visibility >= 0 && visibility <= 3 ? visibility : 0),
            colour});
    }
    std::optional<std::vector<std::string>> players;
    if (method == 0 || method == 3 || method == 4) players = TRY(read_players(c));
    switch (method) {
        case 0:
        case 2:
            return hud::TeamUpdate{std::move(name),
                                   team::Set{std::move(params), std::move(players)}};
        case 1:
            return hud::TeamUpdate{std::move(name), team::Remove{}};
        case 3:
            return hud::TeamUpdate{std::move(name), team::AddPlayers{std::move(*players)}};
        default:
            return hud::TeamUpdate{std::move(name), team::RemovePlayers{std::move(*players)}};
    }
}

BufResult<HudEvent> read_objective(Cursor& c) {
    std::string name = TRY(read_string(c));
    const std::uint8_t method = TRY(read_u8(c));
    if (method == 1) return hud::Scoreboard{scoreboard::RemoveObjective{std::move(name)}};
    RichText display = TRY(read_text_field(c));
    const std::int32_t render = TRY(read_varint(c));
    auto format = TRY(read_number_format(c));
    return hud::Scoreboard{
        scoreboard::Objective{std::move(name), std::move(display), render == 1, std::move(format)}};
}

BufResult<HudEvent> read_set_score(Cursor& c) {
    std::string owner = TRY(read_string(c));
    std::string objective = TRY(read_string(c));
    const std::int32_t value = TRY(read_varint(c));
    auto display = TRY(read_optional_text_field(c));
    auto format = TRY(read_number_format(c));
    return hud::Scoreboard{scoreboard::SetScore{std::move(owner), std::move(objective), value,
                                                std::move(display), std::move(format)}};
}

BufResult<HudEvent> read_reset_score(Cursor& c) {
    auto record = TRY(read_record<game::ClientboundResetScore>(c));
    return hud::Scoreboard{
        scoreboard::ResetScore{std::move(record.owner), std::move(record.objective_name)}};
}

BufResult<HudEvent> read_display_objective(Cursor& c) {
    // The slot travels as it came: the HUD knows which ones it shows.
    const std::int32_t slot = TRY(read_varint(c));
    return hud::Scoreboard{scoreboard::DisplaySlot{slot, TRY(read_string(c))}};
}

BufResult<std::optional<HudEvent>> read_show_dialog(Cursor& c) {
    auto dialog = TRY(read_dialog_holder(c));
    if (!dialog) return std::optional<HudEvent>();
    return std::optional<HudEvent>(hud::ShowDialog{std::make_unique<Dialog>(std::move(*dialog))});
}

template <class Event>
BufResult<HudEvent> text_event(Cursor& c) {
    return Event{TRY(read_text_field(c))};
}

BufResult<HudEvent> read_player_info_remove(Cursor& c) {
    const auto record = TRY(read_record<game::ClientboundPlayerInfoRemove>(c));
    std::vector<Uuid> ids;
    ids.reserve(record.profile_ids.size());
    for (const auto& u : record.profile_ids)
        ids.push_back(Uuid{u.most_significant(), u.least_significant()});
    return hud::PlayerInfoRemove{std::move(ids)};
}

BufResult<HudEvent> read_system_chat(Cursor& c) {
    RichText text = TRY(read_text_field(c));
    if (TRY(read_u8(c)) != 0) return hud::ActionBar{std::move(text)};
    return hud::ChatLine{std::move(text), ChatLineSource::System};
}

BufResult<HudEvent> read_tab_list(Cursor& c) {
    RichText header = TRY(read_text_field(c));
    return hud::TabListText{std::move(header), TRY(read_text_field(c))};
}

template <class T>
BufResult<std::optional<HudEvent>> some(BufResult<T> event) {
    if (!event) return tl::unexpected(std::move(event).error());
    return std::optional<HudEvent>(std::move(*event));
}

// Player heads that name a skin texture; translation arguments and siblings
// are walked too.
void request_text_skins(SkinService& skins, const RichText& text) {
    if (const auto* object = std::get_if<content::Object>(&text.content)) {
        if (const auto* player = std::get_if<text_object::Player>(&object->object))
            if (player->profile.texture) skins.shared_set_insert(*player->profile.texture);
    } else if (const auto* tr = std::get_if<content::Translatable>(&text.content)) {
        for (const auto& a : tr->args)
            if (const auto* arg = std::get_if<Box<RichText>>(&a)) request_text_skins(skins, **arg);
    }
    for (const auto& sibling : text.siblings) request_text_skins(skins, sibling);
}

void request_event_skins(SkinService& skins, const HudEvent& event) {
    auto walk = [&](const RichText& t) { request_text_skins(skins, t); };
    if (const auto* e = std::get_if<hud::BossBar>(&event)) {
        if (const auto* add = std::get_if<boss_bar::Add>(&e->operation)) walk(add->name);
        if (const auto* name = std::get_if<boss_bar::Name>(&e->operation)) walk(name->name);
    }
    if (const auto* e = std::get_if<hud::ActionBar>(&event)) {
        walk(e->text);
    }
    if (const auto* e = std::get_if<hud::Title>(&event)) {
        walk(e->text);
    }
    if (const auto* e = std::get_if<hud::Subtitle>(&event)) {
        walk(e->text);
    }
    if (const auto* e = std::get_if<hud::ChatLine>(&event)) {
        walk(e->text);
    }
    if (const auto* e = std::get_if<hud::TabListText>(&event)) {
        walk(e->header);
        walk(e->footer);
    }
    if (const auto* e = std::get_if<hud::PlayerInfoUpdate>(&event)) {
        for (const auto& entry : e->entries) {
            if (const auto* name = std::get_if<RichText>(&entry.display_name)) walk(*name);
            if (entry.profile && entry.profile->skin)
                skins.shared_set_insert(entry.profile->skin->url);
        }
    }
    if (const auto* e = std::get_if<hud::ShowDialog>(&event)) {
        if (e->dialog) {
            walk(e->dialog->title);
            for (const auto& body : e->dialog->body)
                if (const auto* m = std::get_if<dialog_body::PlainMessage>(&body))
                    walk(m->contents);
        }
    }
}

}  // namespace

BufResult<PlayerInfoWalk> walk_player_info_update(std::span<const std::uint8_t> payload,
                                                  ProxyInspector* inspector) {
    Cursor c(payload);
    const std::uint8_t actions = TRY(read_u8(c));
    const std::int32_t count = TRY(read_varint(c));
    PlayerInfoWalk walk;
    walk.entries.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), c.remaining() / 16));
    for (std::int32_t i = 0; i < count; ++i) {
        const Uuid id = TRY(read_net_uuid(c));
        PlayerInfoEntry entry{id, {}, {}, {}, {}, {}, {}, {}};
        if (actions & 0x01) {
            PlayerProfile profile{id, TRY(read_string(c)), std::nullopt};
            const std::int32_t properties = TRY(read_varint(c));
            for (std::int32_t p = 0; p < properties; ++p) {
                const std::string key = TRY(read_string(c));
                const std::string value = TRY(read_string(c));
                std::optional<std::string> signature;
                if (TRY(read_u8(c)) != 0) signature = TRY(read_string(c));
                if (inspector == nullptr || key != "textures" || !inspector->skins) continue;
                const bool trusted =
                    inspector->local_player == id ||
                    (signature && inspector->skins->verify_skin_signature(value, signature));
                if (!trusted) continue;
                if (auto skin = inspector->skins->decode_skin_textures(value)) profile.skin = *skin;
            }
            entry.profile = std::move(profile);
        }
        if (actions & 0x02) {
            if (TRY(read_u8(c)) != 0) {
                TRY(skip_bytes(c, 24));
                for (int k = 0; k < 2; ++k) {
                    const std::int32_t n = TRY(read_varint(c));
                    if (n < 0) return tl::unexpected(refused("negative chat session key length"));
                    TRY(skip_bytes(c, static_cast<std::size_t>(n)));
                }
            }
        }
        if (actions & 0x04) entry.game_mode = TRY(read_varint(c));
        if (actions & 0x08) entry.listed = TRY(read_u8(c)) != 0;
        if (actions & 0x10) entry.latency = TRY(read_varint(c));
        if (actions & 0x20) {
            const std::size_t start = static_cast<std::size_t>(c.position());
            const std::uint8_t present = TRY(read_u8(c));
            if (present == 0) {
                entry.display_name = DisplayNameCleared{};
            } else if (inspector != nullptr) {
                entry.display_name = TRY(read_text_field(c));
            } else if (auto skipped = read_optional_nbt_value(c); !skipped) {
                return tl::unexpected(calyra_buf::BufReadError(skipped.error()));
            }
            if (present != 0)
                walk.named_display_names.emplace_back(start,
                                                      static_cast<std::size_t>(c.position()));
        }
        if (actions & 0x40) entry.list_order = TRY(read_varint(c));
        if (actions & 0x80) entry.show_hat = TRY(read_u8(c)) != 0;
        walk.entries.push_back(std::move(entry));
    }
    return walk;
}

void post_hud_event(ProxyInspector& inspector, HudEvent event) {
    if (inspector.skins) request_event_skins(*inspector.skins, event);
    if (inspector.events) inspector.events(std::make_unique<HudEvent>(std::move(event)));
}

void decode_play_packet(ProxyInspector& inspector, std::uint32_t id,
                        std::span<const std::uint8_t> payload) {
    Cursor c(payload);
    BufResult<std::optional<HudEvent>> event = std::optional<HudEvent>();
    switch (id) {
        case 9:
            event = some(read_boss_event(c));
            break;
        case 14:
            event = some(read_record<game::ClientboundClearTitles>(c).map(
                [](const auto& r) -> HudEvent { return hud::ClearTitles{r.reset_times}; }));
            break;
        case 33: {
            auto message = read_text_field(c);
            if (!message) {
                event = tl::unexpected(std::move(message).error());
                break;
            }
            event = some(decorate_chat_message(inspector, c, std::move(*message))
                             .map([](RichText line) -> HudEvent {
                                 return hud::ChatLine{std::move(line), ChatLineSource::Disguised};
                             }));
            break;
        }
        case 49: {
            auto login = calyra_protocol::packets::game::read_clientbound_login(c);
            if (!login) {
                event = tl::unexpected(std::move(login).error());
                break;
            }
            post_hud_event(inspector, hud::LevelEntered{});
            event = std::optional<HudEvent>(hud::ServerOnlineMode{login->online_mode});
            break;
        }
        case 65:
            event = read_player_chat(inspector, c);
            break;
        case 69:
            event = some(read_player_info_remove(c));
            break;
        case 70:
            event = some(
                walk_player_info_update(payload, &inspector).map([](PlayerInfoWalk w) -> HudEvent {
                    return hud::PlayerInfoUpdate{std::move(w.entries)};
                }));
            break;
        case 79:
            event = some(read_reset_score(c));
            break;
        case 81:
            event = check_server_pack_push(inspector, payload);
            break;
        case 82:
            event = std::optional<HudEvent>(hud::LevelEntered{});
            break;
        case 87:
            event = some(text_event<hud::ActionBar>(c));
            break;
        case 98:
            event = some(read_display_objective(c));
            break;
        case 106:
            event = some(read_objective(c));
            break;
        case 109:
            event = some(read_team(c));
            break;
        case 110:
            event = some(read_set_score(c));
            break;
        case 112:
            event = some(text_event<hud::Subtitle>(c));
            break;
        case 114:
            event = some(text_event<hud::Title>(c));
            break;
        case 115:
            event = some(read_record<game::ClientboundSetTitlesAnimation>(c).map(
                [](const auto& r) -> HudEvent {
                    return hud::TitleTimes{r.fade_in, r.stay, r.fade_out};
                }));
            break;
        case 121:
            event = some(read_system_chat(c));
            break;
        case 122:
            event = some(read_tab_list(c));
            break;
        case 134:
            collect_pause_dialogs(inspector, payload);
            break;
        case 139:
            event = std::optional<HudEvent>(hud::ClearDialog{});
            break;
        case 140:
            event = read_show_dialog(c);
            break;
        default:
            break;
    }
    if (!event) {
        // The session core reads the same packet and reports what it makes
        // of it; here only the HUD's view of it is lost.
        QLOG_DEBUG(kLogTarget, "play packet {} gives no HUD event: {}", id,
                   event.error().display());
        return;
    }
    if (*event) post_hud_event(inspector, std::move(**event));
}

}  // namespace client_net::proxy
