/*
 * Holds steps that several relay systems need in the same form: keeping the server's brand,
 * building the metrics payload, dropping a held item and reading a skin out of a text profile. The
 * functions keep no state of their own; what they change is the relay passed in and the caller's
 * pending events.
 */
#include "client-net/relay/shared_ops.hpp"

#include "calyra-buf/string.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/helpers.hpp"

namespace client_net::relay {

namespace sb = calyra_protocol::serverbound;
using calyra_client::plugins::packet::game::events::trigger_send;

void record_server_brand(Relay& relay, std::string_view channel,
                         std::span<const std::uint8_t> data) {
    // The name is completed first, so a bare "brand" matches too.
    if (text::with_default_namespace(channel) != "minecraft:brand") return;
    calyra_buf::Cursor cursor(data);
    auto brand = calyra_buf::read_string_max(cursor, calyra_buf::kDefaultStringMax);
    // An unreadable string, or one that is empty once its formatting codes are stripped, leaves
    // the earlier brand in place.
    if (!brand) return;
    std::string plain = text::strip_section_codes(*brand);
    if (!plain.empty()) relay.server_brand = std::move(plain);
}

void record_server_brand(Relay& relay, const registries::Identifier& channel,
                         std::span<const std::uint8_t> data) {
    record_server_brand(relay, channel.to_string(), data);
}

sb::ServerboundCustomPayload screen_metrics_payload(std::uint16_t gui_width,
                                                    std::uint16_t gui_height,
                                                    std::uint8_t gui_scale) {
    // Sizes go high byte first: 427 by 240 at scale 2 becomes 7, 1, 171, 0, 240, 2.
    std::vector<std::uint8_t> data{
        gui_metrics_action,
        static_cast<std::uint8_t>(gui_width >> 8),
        static_cast<std::uint8_t>(gui_width & 0xFF),
        static_cast<std::uint8_t>(gui_height >> 8),
        static_cast<std::uint8_t>(gui_height & 0xFF),
        gui_scale,
    };
    return sb::ServerboundCustomPayload{registries::Identifier(action_channel), std::move(data)};
}

// Takes the item out of the mirror at once instead of waiting for the server's answer. The arm
// swings only if the selected slot held something.
void drop_held_item(Relay& relay, platform::ecs::Commands& commands, platform::ecs::Entity player,
                    PendingEvents& pending) {
    sb::game::ServerboundPlayerAction drop;
    drop.action = sb::game::PlayerActionKind::DropItem;
    trigger_send(commands, player, std::move(drop));
    // The request goes out even for an empty slot; the server decides.
    if (remove_from_selected_slot(relay.inventory_mirror, false, pending))
        trigger_send(commands, player, sb::game::ServerboundSwing{sb::Hand::MainHand});
}

std::optional<SkinRecord> skin_record_from_text_profile(NbtRef value,
                                                        const std::optional<SkinFetcher>& skins) {
    auto profile = read_text_player_profile(value);
    if (!profile) return std::nullopt;
    // Has to run before the URL is moved into the record below. Without a fetcher the record is
    // still filled, but no download is requested.
    if (skins && profile->skin_url) request_skin_download(*skins, *profile->skin_url);
    SkinRecord record;
    // A profile without an id keeps the record's default uuid, and one without a name gets an
    // empty name.
    if (profile->id) record.uuid = *profile->id;
    record.name = profile->name.value_or(std::string());
    record.skin_url = std::move(profile->skin_url);
    record.slim = profile->slim ? 1 : 0;
    // No signature of these textures was checked.
    record.signed_ = 0;
    return record;
}

}  // namespace client_net::relay
