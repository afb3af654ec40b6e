/*
 * Reads the player list packets into HUD events. walk_player_info_update steps through the entries
 * field by field in wire order and can run with or without an inspector, which decides whether
 * names and skins are interpreted or merely passed over. Both modes must consume the same bytes,
 * since one misjudged field would shift everything after it. TRY leaves the function at the first
 * failed read, so a caller gets either the complete walk or an error.
 */
#include "client-net/proxy/hud_readers.hpp"
#include "client-net/proxy/inspector.hpp"
#include "client-net/proxy/text_fields.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "platform/base/try.hpp"

#include <algorithm>

namespace client_net::proxy {

namespace {

namespace game = calyra_protocol::packets::game;
using calyra_buf::read_string;
using calyra_buf::read_u8;
using calyra_buf::read_varint;

}  // namespace

BufResult<PlayerInfoWalk> walk_player_info_update(std::span<const std::uint8_t> payload,
                                                  ProxyInspector* inspector) {
    Cursor c(payload);
    // One mask governs every entry of the packet, and the fields follow in the order of the bits
    // tested below: 0x21 means each entry has a profile and then a display name.
    const std::uint8_t actions = TRY(read_u8(c));
    const std::int32_t count = TRY(read_varint(c));
    PlayerInfoWalk walk;
    // An entry takes at least the 16 bytes of its id, so 1600 remaining bytes reserve room for at
    // most 100 entries whatever count claims. A negative count reserves nothing and skips the
    // loop.
    walk.entries.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), c.remaining() / 16));
    for (std::int32_t i = 0; i < count; ++i) {
        // Filled in place: a failure drops the whole walk, so no entry is
        // ever moved or destroyed on its own.
        PlayerInfoEntry& entry = walk.entries.emplace_back();
        entry.id = TRY(calyra_buf::read_uuid(c));
        const Uuid id = entry.id;
        if (actions & 0x01) {
            PlayerProfile& profile = entry.profile.emplace();
            profile.id = id;
            profile.name = TRY(read_string(c));
            const std::int32_t properties = TRY(read_varint(c));
            for (std::int32_t p = 0; p < properties; ++p) {
                const std::string key = TRY(read_string(c));
                const std::string value = TRY(read_string(c));
                std::optional<std::string> signature;
                if (TRY(read_u8(c)) != 0) signature = TRY(read_string(c));
                // The skip comes after key, value and signature have been read, so the cursor
                // already stands at the next property.
                if (inspector == nullptr || key != "textures" || !inspector->skins) continue;
                // The local player's skin is taken even without a signature; for anyone else the
                // signature must be present and verify. An empty local_player equals no id.
                const bool trusted =
                    inspector->local_player == id ||
                    (signature && inspector->skins->verify_skin_signature(value, signature));
                if (!trusted) continue;
                if (auto skin = inspector->skins->decode_skin_textures(value)) profile.skin = *skin;
            }
        }
        if (actions & 0x02) {
            if (TRY(read_u8(c)) != 0) {
                TRY(skip_bytes(c, 24));
                for (int k = 0; k < 2; ++k) {
                    const std::int32_t n = TRY(read_varint(c));
                    // Cast to std::size_t, a negative length would turn into a huge one, so it is
                    // refused first.
                    if (n < 0) return tl::unexpected(refused("negative chat session key length"));
                    TRY(skip_bytes(c, static_cast<std::size_t>(n)));
                }
            }
        }
        if (actions & 0x04) entry.game_mode = TRY(read_varint(c));
        if (actions & 0x08) entry.listed = TRY(read_u8(c)) != 0;
        if (actions & 0x10) entry.latency = TRY(read_varint(c));
        if (actions & 0x20) {
            // Taken before the presence byte, so the recorded range covers that byte as well as
            // the name.
            const std::size_t start = static_cast<std::size_t>(c.position());
            const std::uint8_t present = TRY(read_u8(c));
            if (present == 0) {
                entry.display_name = DisplayNameCleared{};
            } else if (inspector != nullptr) {
                entry.display_name = TRY(read_text_field(c));
            } else if (auto skipped = read_optional_nbt_value(c); !skipped) {
                return tl::unexpected(calyra_buf::BufReadError(skipped.error()));
            }
            // Both the converting and the skipping branch leave the cursor just behind the name,
            // which makes its position the end of the range. Cleared names get no range.
            if (present != 0)
                walk.named_display_names.emplace_back(start,
                                                      static_cast<std::size_t>(c.position()));
        }
        if (actions & 0x40) entry.list_order = TRY(read_varint(c));
        if (actions & 0x80) entry.show_hat = TRY(read_u8(c)) != 0;
    }
    return walk;
}

HudRead read_player_info_update(ProxyInspector& inspector, std::span<const std::uint8_t> payload) {
    // Passing the inspector selects the interpreting mode. The byte ranges are not needed for the
    // event and are dropped with the walk.
    auto walk = TRY(walk_player_info_update(payload, &inspector));
    return hud_read(hud::PlayerInfoUpdate{std::move(walk.entries)});
}

HudRead read_player_info_remove(Cursor& c) {
    const auto packet = TRY(read_game_record<game::ClientboundPlayerInfoRemove>(c));
    const auto& record = *packet.get_if<game::ClientboundPlayerInfoRemove>();
    return hud_read(hud::PlayerInfoRemove{record.profile_ids});
}

}  // namespace client_net::proxy
