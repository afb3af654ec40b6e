/*
 * Decodes play packets into HUD events and passes them to the inspector's event callback. The
 * packet number picks a reader, and its result has three outcomes: an error, which is logged at
 * debug level; no event, for packets the HUD does not use or that were handled on the way; or one
 * event to post. Posting first asks the skin service for the textures the event mentions, then
 * hands the event over. Configuration packets post through the same function, so their events get
 * the same treatment.
 */
#include "client-net/proxy/hud_readers.hpp"
#include "client-net/proxy/inspector.hpp"
#include "client-net/proxy/text_fields.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/read/error.hpp"
#include "client-net/text/dialog.hpp"
#include "platform/base/try.hpp"
#include "platform/log/log.hpp"

namespace client_net::proxy {

namespace {

namespace game = calyra_protocol::packets::game;

constexpr std::string_view kLogTarget = "client_net::proxy";

HudRead read_clear_titles(Cursor& c) {
    return hud_read(hud::ClearTitles{TRY(calyra_buf::read_bool(c))});
}

HudRead read_titles_animation(Cursor& c) {
    hud::TitleTimes times;
    times.fade_in = TRY(calyra_buf::read_be<std::int32_t>(c));
    times.stay = TRY(calyra_buf::read_be<std::int32_t>(c));
    times.fade_out = TRY(calyra_buf::read_be<std::int32_t>(c));
    return hud_read(std::move(times));
}

HudRead read_login(ProxyInspector& inspector, Cursor& c) {
    const auto packet = TRY(read_game_record<game::ClientboundLogin>(c));
    // A reader can return one event, and login causes two, so the first is posted here directly.
    // It comes after the read, so a broken login posts neither, and it reaches the callback ahead
    // of the online mode.
    post_hud_event(inspector, hud::LevelEntered{});
    return hud_read(hud::ServerOnlineMode{packet.get_if<game::ClientboundLogin>()->online_mode});
}

HudRead read_action_bar(Cursor& c) {
    return hud_read(hud::ActionBar{TRY(read_text_field(c))});
}
HudRead read_title(Cursor& c) {
    return hud_read(hud::Title{TRY(read_text_field(c))});
}
HudRead read_subtitle(Cursor& c) {
    return hud_read(hud::Subtitle{TRY(read_text_field(c))});
}

HudRead read_tab_list(Cursor& c) {
    hud::TabListText tab;
    tab.header = TRY(read_text_field(c));
    tab.footer = TRY(read_text_field(c));
    return hud_read(std::move(tab));
}

HudRead read_show_dialog(Cursor& c) {
    auto dialog = TRY(read_dialog_holder(c));
    // An empty holder is not an error: the packet was read, but it carries no dialog to show.
    if (!dialog) return std::optional<HudEvent>();
    return hud_read(hud::ShowDialog{std::make_unique<Dialog>(std::move(*dialog))});
}

HudRead read_server_pack_push(ProxyInspector& inspector, std::span<const std::uint8_t> payload) {
    return check_server_pack_push(inspector, payload);
}

HudRead read_tags(ProxyInspector& inspector, std::span<const std::uint8_t> payload) {
    // The handler posts its own event and drops unreadable tags quietly, so there is nothing left
    // to return and no error to log.
    collect_pause_dialogs(inspector, payload);
    return std::optional<HudEvent>();
}

HudRead read_play_packet(ProxyInspector& inspector, std::uint32_t id,
                         std::span<const std::uint8_t> payload) {
    Cursor c(payload);
    // Readers given `payload` instead of `c` read from the start of the packet by themselves. For
    // 82 and 139 the arrival alone is the event, and their contents are not read.
    switch (id) {
        case 9:
            return read_boss_event(c);
        case 14:
            return read_clear_titles(c);
        case 33:
            return read_disguised_chat(inspector, c);
        case 49:
            return read_login(inspector, c);
        case 65:
            return read_player_chat(inspector, c);
        case 69:
            return read_player_info_remove(c);
        case 70:
            return read_player_info_update(inspector, payload);
        case 79:
            return read_reset_score(c);
        case 81:
            return read_server_pack_push(inspector, payload);
        case 82:
            return hud_read(hud::LevelEntered{});
        case 87:
            return read_action_bar(c);
        case 98:
            return read_display_objective(c);
        case 106:
            return read_objective(c);
        case 109:
            return read_team(c);
        case 110:
            return read_set_score(c);
        case 112:
            return read_subtitle(c);
        case 114:
            return read_title(c);
        case 115:
            return read_titles_animation(c);
        case 121:
            return read_system_chat(c);
        case 122:
            return read_tab_list(c);
        case 134:
            return read_tags(inspector, payload);
        case 139:
            return hud_read(hud::ClearDialog{});
        case 140:
            return read_show_dialog(c);
        default:
            // An unlisted packet is a success without an event; an error here would write a log
            // line for each one.
            return std::optional<HudEvent>();
    }
}

// Player heads that name a skin texture; translation arguments and siblings
// are walked too.
void request_text_skins(SkinService& skins, const RichText& text) {
    // The content is one alternative at a time, so an object has no arguments to walk. Siblings
    // hang on the text itself and are walked whatever its content is.
    if (const auto* object = std::get_if<content::Object>(&text.content)) {
        if (const auto* player = std::get_if<text_object::Player>(&object->object))
            if (player->profile.texture) skins.shared_set_insert(*player->profile.texture);
    } else if (const auto* tr = std::get_if<content::Translatable>(&text.content)) {
        // Arguments that are not rich text are passed over. A player head inside the sender name
        // of a decorated chat line is found through this loop.
        for (const auto& a : tr->args)
            if (const auto* arg = std::get_if<Box<RichText>>(&a)) request_text_skins(skins, **arg);
    }
    for (const auto& sibling : text.siblings) request_text_skins(skins, sibling);
}

// The event holds one alternative, so at most one of these blocks runs; an event without a block
// here requests no skins.
void request_event_skins(SkinService& skins, const HudEvent& event) {
    auto walk = [&](const RichText& t) { request_text_skins(skins, t); };
    if (const auto* e = std::get_if<hud::BossBar>(&event)) {
        // Of the boss bar operations, adding and renaming are the ones that bring text.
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
            // The display name can hold something other than text, hence the test. The profile's
            // skin is requested separately, by its URL, whether or not there is a name.
            if (const auto* name = std::get_if<RichText>(&entry.display_name)) walk(*name);
            if (entry.profile && entry.profile->skin)
                skins.shared_set_insert(entry.profile->skin->url);
        }
    }
    if (const auto* e = std::get_if<hud::ShowDialog>(&event)) {
        // The dialog is held by pointer and may be null, so it is tested before its title and
        // message bodies are walked.
        if (e->dialog) {
            walk(e->dialog->title);
            for (const auto& body : e->dialog->body)
                if (const auto* m = std::get_if<dialog_body::PlainMessage>(&body))
                    walk(m->contents);
        }
    }
}

}  // namespace

// Wraps a reason in the buffer error type, so that a reader's own checks fail the same way as a
// short read does.
calyra_buf::BufReadError refused(std::string_view what) {
    return calyra_buf::custom_error(std::string(what));
}

BufResult<game::GameClientboundPacket> read_game_packet(std::uint32_t id, Cursor& c) {
    auto packet = game::read_game_clientbound_packet(id, c);
    if (packet) return std::move(*packet);
    // A parse failure already carries a buffer error, which is passed on unchanged. Other failures
    // have no such error inside and are reduced to their display text.
    if (const auto* parse = packet.error().get_if<calyra_protocol::read_error::Parse>())
        return tl::unexpected(parse->source);
    return tl::unexpected(calyra_buf::custom_error(packet.error().display()));
}

void post_hud_event(ProxyInspector& inspector, HudEvent event) {
    // This must come before the next step, which moves the event's contents away. Both the skin
    // service and the callback may be absent; without a callback the event is dropped, though its
    // skins have still been requested.
    if (inspector.skins) request_event_skins(*inspector.skins, event);
    if (inspector.events) inspector.events(std::make_unique<HudEvent>(std::move(event)));
}

void decode_play_packet(ProxyInspector& inspector, std::uint32_t id,
                        std::span<const std::uint8_t> payload) {
    HudRead event = read_play_packet(inspector, id, payload);
    if (!event) {
        // The session core reads the same packet and reports what it makes
        // of it; here only the HUD's view of it is lost.
        QLOG_DEBUG(kLogTarget, "play packet {} gives no HUD event: {}", id,
                   event.error().display());
        return;
    }
    // The result is an optional inside an expected: the first test above ruled out an error, and
    // this one rules out a packet that gave no event.
    if (*event) post_hud_event(inspector, std::move(**event));
}

}  // namespace client_net::proxy
