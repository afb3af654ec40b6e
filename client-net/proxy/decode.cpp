#include "calyra-protocol/packets/game/player.hpp"
#include "client-net/proxy/inspector.hpp"
#include "client-net/proxy/readers.hpp"
#include "client-net/proxy/text_fields.hpp"
#include "client-net/text/dialog.hpp"

#include "calyra-chat/style.hpp"

#include <algorithm>

namespace client_net::proxy {

namespace {

// The RGB of team colour index 0 to 15; above 15 is black.
std::uint32_t chat_colour_rgb(std::size_t index) {
    if (index > 15) return 0;
    return calyra_chat::formatting_color(static_cast<calyra_chat::FormattingCode>(index)).value;
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> read_two_small_varints(Cursor& c) {
    auto a = proxy_read_varint(c);
    if (!a || *a < 0 || *a >= 256) return std::nullopt;
    auto b = proxy_read_varint(c);
    if (!b || *b < 0 || *b >= 256) return std::nullopt;
    return std::pair{static_cast<std::uint8_t>(*a), static_cast<std::uint8_t>(*b)};
}

std::optional<std::optional<NumberFormat>> proxy_read_number_format(Cursor& c) {
    auto present = proxy_read_u8(c);
    if (!present) return std::nullopt;
    if (*present == 0) return std::optional<NumberFormat>();
    auto kind = proxy_read_varint(c);
    if (!kind) return std::nullopt;
    if (*kind == 0) return std::optional<NumberFormat>(number_format::Blank{});
    if (*kind == 1) {
        auto style = proxy_read_style(c);
        if (!style) return std::nullopt;
        return std::optional<NumberFormat>(number_format::Styled{std::move(*style)});
    }
    auto text = proxy_read_text(c);
    if (!text) return std::nullopt;
    return std::optional<NumberFormat>(number_format::Fixed{std::move(*text)});
}

std::optional<ChatDecoration> read_chat_decoration(Cursor& c) {
    auto key = proxy_read_string(c);
    if (!key) return std::nullopt;
    auto count = proxy_read_varint(c);
    if (!count) return std::nullopt;
    ChatDecoration d{std::move(*key), {}, {}};
    for (std::int32_t i = 0; i < *count; ++i) {
        auto p = proxy_read_varint(c);
        if (!p) return std::nullopt;
        d.parameters.push_back(static_cast<std::uint8_t>(std::clamp(*p, 0, 2)));
    }
    auto style = proxy_read_style(c);
    if (!style) return std::nullopt;
    d.style = std::move(*style);
    return d;
}

std::optional<RichText> decorate_chat_message(const ProxyInspector& inspector, Cursor& c,
                                              RichText message) {
    auto holder = proxy_read_varint(c);
    if (!holder || *holder < 0) return std::nullopt;
    std::optional<ChatDecoration> decoration;
    if (*holder == 0) {
        decoration = read_chat_decoration(c);
        if (!decoration || !read_chat_decoration(c)) return std::nullopt;
    } else if (static_cast<std::size_t>(*holder - 1) < inspector.chat_types.size()) {
        decoration = inspector.chat_types[static_cast<std::size_t>(*holder - 1)];
    }
    auto sender = proxy_read_text(c);
    if (!sender) return std::nullopt;
    auto has_target = proxy_read_u8(c);
    if (!has_target) return std::nullopt;
    std::optional<RichText> target;
    if (*has_target != 0) {
        target = proxy_read_text(c);
        if (!target) return std::nullopt;
    }
    if (!decoration) return message;
    content::Translatable line{decoration->translation_key, std::nullopt, {}};
    for (std::uint8_t p : decoration->parameters) {
        if (p == 0)
            line.args.emplace_back(Box<RichText>(*sender));
        else if (p == 1)
            line.args.emplace_back(Box<RichText>(target ? *target : RichText{}));
        else
            line.args.emplace_back(Box<RichText>(message));
    }
    return RichText{std::move(line), decoration->style, {}};
}

bool skip_varint(Cursor& c) {
    return proxy_read_varint(c).has_value();
}

std::optional<HudEvent> read_player_chat(const ProxyInspector& inspector, Cursor& c) {
    if (!skip_varint(c) || !proxy_skip(c, 16) || !skip_varint(c)) return std::nullopt;
    auto has_signature = proxy_read_u8(c);
    if (!has_signature || (*has_signature != 0 && !proxy_skip(c, 256))) return std::nullopt;
    auto signed_content = proxy_read_string(c);
    if (!signed_content || !proxy_skip(c, 16)) return std::nullopt;
    auto previous = proxy_read_varint(c);
    if (!previous) return std::nullopt;
    for (std::int32_t i = 0; i < *previous; ++i) {
        auto id = proxy_read_varint(c);
        if (!id || (*id == 0 && !proxy_skip(c, 256))) return std::nullopt;
    }
    auto unsigned_content = proxy_read_optional_text(c);
    if (!unsigned_content) return std::nullopt;
    auto filter = proxy_read_varint(c);
    if (!filter) return std::nullopt;
    if (*filter == 2) {
        auto words = proxy_read_varint(c);
        if (!words || *words < 0 || !proxy_skip(c, static_cast<std::size_t>(*words) * 8))
            return std::nullopt;
    }
    auto line = decorate_chat_message(
        inspector, c,
        *unsigned_content ? std::move(**unsigned_content)
                          : RichText{content::Literal{std::move(*signed_content)}, {}, {}});
    if (!line || *filter == 1) return std::nullopt;
    return hud::ChatLine{std::move(*line), ChatLineSource::Player};
}

std::optional<HudEvent> read_boss_event(Cursor& c) {
    auto id = proxy_read_uuid(c);
    if (!id) return std::nullopt;
    auto op = proxy_read_varint(c);
    if (!op) return std::nullopt;
    switch (*op) {
        case 0: {
            auto name = proxy_read_text(c);
            if (!name) return std::nullopt;
            auto progress = proxy_read_f32(c);
            if (!progress) return std::nullopt;
            auto style = read_two_small_varints(c);
            if (!style) return std::nullopt;
            auto flags = proxy_read_u8(c);
            if (!flags) return std::nullopt;
            return hud::BossBar{*id, boss_bar::Add{std::move(*name), *progress, style->first,
                                                   style->second, *flags}};
        }
        case 1:
            return hud::BossBar{*id, boss_bar::Remove{}};
        case 2: {
            auto progress = proxy_read_f32(c);
            if (!progress) return std::nullopt;
            return hud::BossBar{*id, boss_bar::Progress{*progress}};
        }
        case 3: {
            auto name = proxy_read_text(c);
            if (!name) return std::nullopt;
            return hud::BossBar{*id, boss_bar::Name{std::move(*name)}};
        }
        case 4: {
            auto style = read_two_small_varints(c);
            if (!style) return std::nullopt;
            return hud::BossBar{*id, boss_bar::Style{style->first, style->second}};
        }
        case 5: {
            auto flags = proxy_read_u8(c);
            if (!flags) return std::nullopt;
            return hud::BossBar{*id, boss_bar::Flags{*flags}};
        }
        default:
            return std::nullopt;
    }
}

std::optional<std::vector<std::string>> read_players(Cursor& c) {
    auto count = proxy_read_varint(c);
    if (!count) return std::nullopt;
    std::vector<std::string> players;
    for (std::int32_t i = 0; i < *count; ++i) {
        auto p = proxy_read_string(c);
        if (!p) return std::nullopt;
        players.push_back(std::move(*p));
    }
    return players;
}

std::optional<HudEvent> read_team(Cursor& c) {
    auto name = proxy_read_string(c);
    if (!name) return std::nullopt;
    auto method = proxy_read_u8(c);
    if (!method) return std::nullopt;
    if (*method > 4) return std::nullopt;
    std::unique_ptr<TeamParameters> params;
    if (*method == 0 || *method == 2) {
        auto display = proxy_read_text(c);
        if (!display) return std::nullopt;
        auto prefix = proxy_read_text(c);
        if (!prefix) return std::nullopt;
        auto suffix = proxy_read_text(c);
        if (!suffix) return std::nullopt;
        auto visibility = proxy_read_varint(c);
        if (!visibility || !skip_varint(c)) return std::nullopt;
        auto has_colour = proxy_read_u8(c);
        if (!has_colour) return std::nullopt;
        std::optional<std::uint32_t> colour;
        if (*has_colour != 0) {
            auto index = proxy_read_varint(c);
            if (!index) return std::nullopt;
            colour = chat_colour_rgb(static_cast<std::size_t>(std::max(*index, 0)));
        }
        if (!proxy_read_u8(c)) return std::nullopt;
        params = std::make_unique<TeamParameters>(TeamParameters{
            std::move(*display), std::move(*prefix), std::move(*suffix),
            static_cast<std::uint8_t>(*visibility >= 0 && *visibility <= 3 ? *visibility : 0),
            colour});
    }
    std::optional<std::vector<std::string>> players;
    if (*method == 0 || *method == 3 || *method == 4) {
        players = read_players(c);
        if (!players) return std::nullopt;
    }
    switch (*method) {
        case 0:
        case 2:
            return hud::TeamUpdate{std::move(*name),
                                   team::Set{std::move(params), std::move(players)}};
        case 1:
            return hud::TeamUpdate{std::move(*name), team::Remove{}};
        case 3:
            return hud::TeamUpdate{std::move(*name), team::AddPlayers{std::move(*players)}};
        default:
            return hud::TeamUpdate{std::move(*name), team::RemovePlayers{std::move(*players)}};
    }
}

std::optional<HudEvent> read_objective(Cursor& c) {
    auto name = proxy_read_string(c);
    if (!name) return std::nullopt;
    auto method = proxy_read_u8(c);
    if (!method) return std::nullopt;
    if (*method == 1) return hud::Scoreboard{scoreboard::RemoveObjective{std::move(*name)}};
    auto display = proxy_read_text(c);
    if (!display) return std::nullopt;
    auto render = proxy_read_varint(c);
    if (!render) return std::nullopt;
    auto format = proxy_read_number_format(c);
    if (!format) return std::nullopt;
    return hud::Scoreboard{scoreboard::Objective{std::move(*name), std::move(*display),
                                                 *render == 1, std::move(*format)}};
}

std::optional<HudEvent> read_set_score(Cursor& c) {
    auto owner = proxy_read_string(c);
    if (!owner) return std::nullopt;
    auto objective = proxy_read_string(c);
    if (!objective) return std::nullopt;
    auto value = proxy_read_varint(c);
    if (!value) return std::nullopt;
    auto display = proxy_read_optional_text(c);
    if (!display) return std::nullopt;
    auto format = proxy_read_number_format(c);
    if (!format) return std::nullopt;
    return hud::Scoreboard{scoreboard::SetScore{std::move(*owner), std::move(*objective), *value,
                                                std::move(*display), std::move(*format)}};
}

std::optional<HudEvent> read_reset_score(Cursor& c) {
    auto owner = proxy_read_string(c);
    if (!owner) return std::nullopt;
    auto has_objective = proxy_read_u8(c);
    if (!has_objective) return std::nullopt;
    std::optional<std::string> objective;
    if (*has_objective != 0) {
        objective = proxy_read_string(c);
        if (!objective) return std::nullopt;
    }
    return hud::Scoreboard{scoreboard::ResetScore{std::move(*owner), std::move(objective)}};
}

std::optional<HudEvent> read_show_dialog(Cursor& c) {
    auto dialog = read_dialog_holder(c);
    if (!dialog) return std::nullopt;
    return hud::ShowDialog{std::make_unique<Dialog>(std::move(*dialog))};
}

template <class Event>
std::optional<HudEvent> text_event(Cursor& c) {
    auto text = proxy_read_text(c);
    if (!text) return std::nullopt;
    return Event{std::move(*text)};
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

std::optional<PlayerInfoWalk> walk_player_info_update(std::span<const std::uint8_t> payload,
                                                      ProxyInspector* inspector) {
    Cursor c(payload);
    auto actions = proxy_read_u8(c);
    if (!actions) return std::nullopt;
    auto count = proxy_read_varint(c);
    if (!count) return std::nullopt;
    PlayerInfoWalk walk;
    walk.entries.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(*count, 0)), c.remaining() / 16));
    for (std::int32_t i = 0; i < *count; ++i) {
        auto id = proxy_read_uuid(c);
        if (!id) return std::nullopt;
        PlayerInfoEntry entry{*id, {}, {}, {}, {}, {}, {}, {}};
        if (*actions & 0x01) {
            auto name = proxy_read_string(c);
            if (!name) return std::nullopt;
            PlayerProfile profile{*id, std::move(*name), std::nullopt};
            auto properties = proxy_read_varint(c);
            if (!properties) return std::nullopt;
            for (std::int32_t p = 0; p < *properties; ++p) {
                auto key = proxy_read_string(c);
                if (!key) return std::nullopt;
                auto value = proxy_read_string(c);
                if (!value) return std::nullopt;
                auto has_signature = proxy_read_u8(c);
                if (!has_signature) return std::nullopt;
                std::optional<std::string> signature;
                if (*has_signature != 0) {
                    signature = proxy_read_string(c);
                    if (!signature) return std::nullopt;
                }
                if (inspector == nullptr || *key != "textures" || !inspector->skins) continue;
                const bool trusted =
                    inspector->local_player == *id ||
                    (signature && inspector->skins->verify_skin_signature(*value, signature));
                if (!trusted) continue;
                if (auto skin = inspector->skins->decode_skin_textures(*value))
                    profile.skin = *skin;
            }
            entry.profile = std::move(profile);
        }
        if (*actions & 0x02) {
            auto present = proxy_read_u8(c);
            if (!present) return std::nullopt;
            if (*present != 0) {
                if (!proxy_skip(c, 24)) return std::nullopt;
                for (int k = 0; k < 2; ++k) {
                    auto n = proxy_read_length(c);
                    if (!n || !proxy_skip(c, *n)) return std::nullopt;
                }
            }
        }
        if (*actions & 0x04) {
            entry.game_mode = proxy_read_varint(c);
            if (!entry.game_mode) return std::nullopt;
        }
        if (*actions & 0x08) {
            auto b = proxy_read_u8(c);
            if (!b) return std::nullopt;
            entry.listed = *b != 0;
        }
        if (*actions & 0x10) {
            entry.latency = proxy_read_varint(c);
            if (!entry.latency) return std::nullopt;
        }
        if (*actions & 0x20) {
            const std::size_t start = static_cast<std::size_t>(c.position());
            auto present = proxy_read_u8(c);
            if (!present) return std::nullopt;
            if (*present == 0) {
                entry.display_name = DisplayNameCleared{};
            } else if (inspector != nullptr) {
                auto name = proxy_read_text(c);
                if (!name) return std::nullopt;
                entry.display_name = std::move(*name);
            } else if (!read_optional_nbt_value(c)) {
                return std::nullopt;
            }
            if (*present != 0)
                walk.named_display_names.emplace_back(start,
                                                      static_cast<std::size_t>(c.position()));
        }
        if (*actions & 0x40) {
            entry.list_order = proxy_read_varint(c);
            if (!entry.list_order) return std::nullopt;
        }
        if (*actions & 0x80) {
            auto b = proxy_read_u8(c);
            if (!b) return std::nullopt;
            entry.show_hat = *b != 0;
        }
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
    std::optional<HudEvent> event;
    switch (id) {
        case 9:
            event = read_boss_event(c);
            break;
        case 14:
            if (auto b = proxy_read_u8(c)) event = hud::ClearTitles{*b != 0};
            break;
        case 33: {
            auto message = proxy_read_text(c);
            if (!message) break;
            if (auto line = decorate_chat_message(inspector, c, std::move(*message)))
                event = hud::ChatLine{std::move(*line), ChatLineSource::Disguised};
            break;
        }
        case 49: {
            auto login = calyra_protocol::packets::game::read_clientbound_login(c);
            if (!login) break;
            post_hud_event(inspector, hud::LevelEntered{});
            event = hud::ServerOnlineMode{login->online_mode};
            break;
        }
        case 65:
            event = read_player_chat(inspector, c);
            break;
        case 69: {
            auto count = proxy_read_varint(c);
            if (!count) break;
            std::vector<Uuid> ids;
            bool ok = true;
            for (std::int32_t i = 0; i < *count && ok; ++i) {
                auto u = proxy_read_uuid(c);
                ok = u.has_value();
                if (ok) ids.push_back(*u);
            }
            if (ok) event = hud::PlayerInfoRemove{std::move(ids)};
            break;
        }
        case 70:
            if (auto walk = walk_player_info_update(payload, &inspector))
                event = hud::PlayerInfoUpdate{std::move(walk->entries)};
            break;
        case 79:
            event = read_reset_score(c);
            break;
        case 81:
            event = check_server_pack_push(inspector, payload);
            break;
        case 82:
            event = hud::LevelEntered{};
            break;
        case 87:
            event = text_event<hud::ActionBar>(c);
            break;
        case 98: {
            auto slot = proxy_read_varint(c);
            if (!slot) break;
            if (auto objective = proxy_read_string(c))
                event = hud::Scoreboard{scoreboard::DisplaySlot{*slot, std::move(*objective)}};
            break;
        }
        case 106:
            event = read_objective(c);
            break;
        case 109:
            event = read_team(c);
            break;
        case 110:
            event = read_set_score(c);
            break;
        case 112:
            event = text_event<hud::Subtitle>(c);
            break;
        case 114:
            event = text_event<hud::Title>(c);
            break;
        case 115: {
            auto in = proxy_read_i32(c);
            auto stay = proxy_read_i32(c);
            auto out = proxy_read_i32(c);
            if (in && stay && out) event = hud::TitleTimes{*in, *stay, *out};
            break;
        }
        case 121: {
            auto text = proxy_read_text(c);
            if (!text) break;
            auto overlay = proxy_read_u8(c);
            if (!overlay) break;
            if (*overlay != 0)
                event = hud::ActionBar{std::move(*text)};
            else
                event = hud::ChatLine{std::move(*text), ChatLineSource::System};
            break;
        }
        case 122: {
            auto header = proxy_read_text(c);
            if (!header) break;
            if (auto footer = proxy_read_text(c))
                event = hud::TabListText{std::move(*header), std::move(*footer)};
            break;
        }
        case 134:
            collect_pause_dialogs(inspector, payload);
            break;
        case 139:
            event = hud::ClearDialog{};
            break;
        case 140:
            event = read_show_dialog(c);
            break;
        default:
            break;
    }
    if (event) post_hud_event(inspector, std::move(*event));
}

}  // namespace client_net::proxy
