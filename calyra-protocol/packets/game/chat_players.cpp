// The player list forms of the chat records.

#include "calyra-protocol/packets/game/chat.hpp"

namespace calyra_protocol::packets::game {

// Player info.

BufResult<PlayerInfoUpdateBody> PlayerInfoUpdateForm::read(Cursor& c) {
    const std::uint8_t bits = TRY(calyra_buf::read_u8(c));
    PlayerInfoUpdateBody out;
    auto& a = out.actions;
    // The set is filled by position, so its members must be declared in bit order, the one that
    // write spells out by name. With bits 0x09, add_player and update_listed are set, and an entry
    // is then a uuid, name, properties and the listed flag.
    a = ActionEnumSet{(bits & 0x01) != 0, (bits & 0x02) != 0, (bits & 0x04) != 0,
                      (bits & 0x08) != 0, (bits & 0x10) != 0, (bits & 0x20) != 0,
                      (bits & 0x40) != 0, (bits & 0x80) != 0};
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    // Entries are appended as they are read, with no space reserved from the count, so an
    // overstated count ends in a read error once the input runs out.
    for (std::uint32_t i = 0; i < count; ++i) {
        PlayerInfoEntry e;
        e.profile.uuid = TRY(calyra_buf::read_uuid(c));
        // An empty set is put in place first, so the pointer is not null even when the packet adds
        // no player.
        e.profile.properties = std::make_shared<const calyra_core::GameProfileProperties>();
        if (a.add_player) {
            e.profile.name = TRY(calyra_buf::read_string(c));
            e.profile.properties = std::make_shared<const calyra_core::GameProfileProperties>(
                TRY(calyra_core::read_profile_properties(c)));
        }
        // Nothing in an entry marks which fields it has. The shared action set alone decides, so
        // these tests must keep the same order as in write, or later fields are read from the
        // wrong bytes. Skipped fields keep their defaults.
        if (a.initialize_chat)
            e.chat_session = TRY(Optional<Record<RemoteChatSessionData>>::read(c));
        if (a.update_game_mode) e.game_mode = TRY(calyra_core::read_game_mode(c));
        if (a.update_listed) e.listed = TRY(calyra_buf::read_bool(c));
        if (a.update_latency) e.latency = TRY(calyra_buf::read_varint(c));
        if (a.update_display_name) {
            // A name sent as absent leaves display_name empty, just as when the action is off;
            // only the action set tells the two apart.
            if (auto name = TRY(Optional<Text>::read(c)))
                e.display_name = Box<FormattedText>(std::move(*name));
        }
        if (a.update_list_order) e.list_order = TRY(calyra_buf::read_varint(c));
        if (a.update_hat) e.update_hat = TRY(calyra_buf::read_bool(c));
        out.entries.push_back(std::move(e));
    }
    return out;
}

WriteResult PlayerInfoUpdateForm::write(const value_type& v, WriteBuf& b) {
    const auto& a = v.actions;
    calyra_buf::write_u8(static_cast<std::uint8_t>(
                             (a.add_player ? 0x01 : 0) | (a.initialize_chat ? 0x02 : 0) |
                             (a.update_game_mode ? 0x04 : 0) | (a.update_listed ? 0x08 : 0) |
                             (a.update_latency ? 0x10 : 0) | (a.update_display_name ? 0x20 : 0) |
                             (a.update_list_order ? 0x40 : 0) | (a.update_hat ? 0x80 : 0)),
                         b);
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(v.entries.size()), b);
    // A value held by an entry is dropped if its action is not set for the packet.
    for (const auto& e : v.entries) {
        calyra_buf::write_uuid(e.profile.uuid, b);
        if (a.add_player) {
            TRY(calyra_buf::write_string(e.profile.name, b));
            // Stands in for a null properties pointer, which is written as an empty set.
            static const calyra_core::GameProfileProperties none;
            TRY(calyra_core::write_profile_properties(
                e.profile.properties ? *e.profile.properties : none, b));
        }
        if (a.initialize_chat)
            TRY(Optional<Record<RemoteChatSessionData>>::write(e.chat_session, b));
        if (a.update_game_mode) TRY(GameMode::write(e.game_mode, b));
        if (a.update_listed) calyra_buf::write_bool(e.listed, b);
        if (a.update_latency) calyra_buf::write_varint(e.latency, b);
        if (a.update_display_name) {
            // The presence flag is written by hand because the optional holds a boxed text; the
            // bytes match what Optional<Text> reads. The double dereference goes through the
            // optional and then the box.
            calyra_buf::write_bool(e.display_name.has_value(), b);
            if (e.display_name) TRY(Text::write(**e.display_name, b));
        }
        if (a.update_list_order) calyra_buf::write_varint(e.list_order, b);
        if (a.update_hat) calyra_buf::write_bool(e.update_hat, b);
    }
    return {};
}

}  // namespace calyra_protocol::packets::game
