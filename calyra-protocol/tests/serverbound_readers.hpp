#pragma once
// The test server's readers of the game packets to the server: one per
// case, put at the case's id, each read with the record's own field list.
// The readers of each group of packets are compiled in a source of their
// own, so that no one file instantiates every record's reader.

#include "calyra-protocol/serverbound/game.hpp"
#include "platform/base/try.hpp"

#include <array>

namespace calyra_protocol::testing {

using CaseReader = calyra_buf::BufStatus (*)(calyra_buf::Cursor&,
                                             serverbound::game::GameServerboundPacket&);
using CaseReaders = std::array<CaseReader, serverbound::game::GameServerboundPacket::count>;

// Reads the body into the record of a packet made by id. The record is made
// and destroyed by the union's table and read in place, so no record type is
// copied, moved or wrapped in a result here.
template <class R>
calyra_buf::BufStatus read_case(calyra_buf::Cursor& c,
                                serverbound::game::GameServerboundPacket& packet) {
    R& record = *packet.get_if<R>();
    if constexpr (requires { R::packed_flags; }) {
        record = TRY(serverbound::read_record<R>(c));
        return {};
    } else {
        return calyra_buf::read_fields_into(c, record);
    }
}

template <class... R>
void add_case_readers(CaseReaders& readers) {
    using Packet = serverbound::game::GameServerboundPacket;
    ((readers[Packet::id_of<R>()] = &read_case<R>), ...);
}

// Movement, the player's actions on blocks, items and entities.
void add_action_readers(CaseReaders& readers);
// Chat, commands, settings and the connection's own packets.
void add_session_readers(CaseReaders& readers);
// Menus, containers, recipes, books and trades.
void add_menu_readers(CaseReaders& readers);
// The block editors and the tag queries.
void add_editor_readers(CaseReaders& readers);

}  // namespace calyra_protocol::testing
