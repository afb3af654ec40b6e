// The scoreboard, team and dialog forms of the chat records.

#include "calyra-protocol/packets/game/chat.hpp"

namespace calyra_protocol::packets::game {

// Scoreboard and teams.

BufResult<ObjectiveMethod> ObjectiveMethodForm::read(Cursor& c) {
    const std::int32_t method = TRY(calyra_buf::read_varint(c));
    ObjectiveMethod out;
    // A removal has no fields on the wire, so they keep their initial state.
    if (method == 1) {
        out.kind = ObjectiveMethod::Kind::Remove;
        return out;
    }
    // Numbers other than 1 and 2 are taken as Add instead of failing: 7 reads the fields just as 0
    // does.
    out.kind = method == 2 ? ObjectiveMethod::Kind::Change : ObjectiveMethod::Kind::Add;
    out.fields = TRY(calyra_buf::read_fields<ObjectiveFields>(c));
    return out;
}

WriteResult ObjectiveMethodForm::write(const value_type& v, WriteBuf& b) {
    // The enumerator's own value is sent, so Remove must stay 1 and Change 2 to agree with read.
    calyra_buf::write_varint(static_cast<std::int32_t>(v.kind), b);
    if (v.kind == ObjectiveMethod::Kind::Remove) return {};
    return calyra_buf::write_fields(v.fields, b);
}

BufResult<TeamMethod> TeamMethodForm::read(Cursor& c) {
    const std::int32_t method = TRY(calyra_buf::read_varint(c));
    TeamMethod out;
    switch (method) {
        case 1:
            out.kind = TeamMethod::Kind::Remove;
            break;
        case 2:
            out.kind = TeamMethod::Kind::Change;
            out.parameters = TRY(calyra_buf::read_fields<TeamParameters>(c));
            break;
        case 3:
        case 4:
            // Joining and leaving share one body, a list of names without parameters.
            out.kind = method == 3 ? TeamMethod::Kind::Join : TeamMethod::Kind::Leave;
            out.players = TRY(List<String>::read(c));
            break;
        // Unknown numbers land here too and are read as Add, with the parameters before the
        // players.
        default:
            out.kind = TeamMethod::Kind::Add;
            out.parameters = TRY(calyra_buf::read_fields<TeamParameters>(c));
            out.players = TRY(List<String>::read(c));
            break;
    }
    return out;
}

WriteResult TeamMethodForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.kind), b);
    // Default parameters are written when the optional is empty, so a Change or Add still has its
    // full body.
    static const TeamParameters none;
    const auto params = [&]() {
        return calyra_buf::write_fields(v.parameters ? *v.parameters : none, b);
    };
    switch (v.kind) {
        case TeamMethod::Kind::Remove:
            return {};
        case TeamMethod::Kind::Change:
            return params();
        case TeamMethod::Kind::Join:
        case TeamMethod::Kind::Leave:
            return List<String>::write(v.players, b);
        case TeamMethod::Kind::Add:
            // The parameters must come before the players, as read expects; a failure here returns
            // before the list is written.
            TRY(params());
            return List<String>::write(v.players, b);
    }
    // Reached only by a kind without a case above, with just its number written.
    return {};
}

// GCC 12 takes the move of the id alternative for a read of the NBT one's unset flag.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
BufResult<DialogHolder> DialogHolderForm::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    // Zero is kept to announce inline NBT, so ids are sent one higher: 5 on the wire means id 4.
    if (n != 0) return DialogHolder{n - 1};
    return DialogHolder{TRY(NetworkNbt::read(c))};
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

WriteResult DialogHolderForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value)) {
        // Undoes the shift in read: id 4 is sent as 5.
        calyra_buf::write_varint_u32(*id + 1, b);
        return {};
    }
    // The zero tells the reader that NBT follows instead of an id.
    calyra_buf::write_varint(0, b);
    return NetworkNbt::write(std::get<std::optional<nbt::BaseNbt>>(v.value), b);
}

}  // namespace calyra_protocol::packets::game
