/*
 * Builds serverbound packets for the handshake, login, configuration and game states as byte
 * vectors. Each builder opens the vector with the packet id through start and then appends its
 * fields; no names or tags go between them, so the order and width of the writes are the format
 * itself. Builders that write text can fail, and TRY then returns the error in place of the
 * half-written packet. Nothing is shared between calls, but ids repeat across states, so the
 * caller must pick the builder that fits the connection's state.
 */
#include "calyra-client/wire_fallback.hpp"

#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"

namespace calyra_client::wire_fallback {

using namespace calyra_buf;

namespace {

// Serverbound game ids, by their place in the state's packet list.
enum GameId : std::int32_t {
    kAcceptTeleportation = 0,
    kChunkBatchReceived = 11,
    kClientTickEnd = 13,
    kKeepAlive = 28,
    kMovePlayerPos = 30,
    kMovePlayerPosRot = 31,
    kMovePlayerStatusOnly = 33,
    kPlayerLoaded = 44,
    kPong = 45,
};

Packet start(std::int32_t id) {
    Packet p;
    write_varint(id, p);
    return p;
}

// A packet whose one field is a big-endian number (keep-alives, pongs).
template <class T>
Packet with_number(std::int32_t id, T value) {
    // T sets the width on the wire: an int64 keep-alive id adds eight bytes, an int32 pong id
    // four, so changing a caller's parameter type changes the format.
    Packet p = start(id);
    write_be(value, p);
    return p;
}

void write_xyz(double x, double y, double z, Packet& p) {
    write_f64_be(x, p);
    write_f64_be(y, p);
    write_f64_be(z, p);
}

std::uint8_t flag_byte(MoveFlags f) {
    // On the ground gives 1, a horizontal collision 2, both together 3.
    return static_cast<std::uint8_t>((f.on_ground ? 0x01 : 0) |
                                     (f.horizontal_collision ? 0x02 : 0));
}

}  // namespace

PacketResult intention(std::string_view host, std::uint16_t port, std::int32_t intention,
                       std::int32_t protocol) {
    Packet p = start(0);
    write_varint(protocol, p);
    TRY(write_string(host, p));
    // The port is two fixed bytes, high byte first (25565 is 63 DD), while the numbers around it
    // are varints.
    write_u16_be(port, p);
    write_varint(intention, p);
    return p;
}

PacketResult login_hello(std::string_view name, const Uuid& profile_id) {
    Packet p = start(0);
    TRY(write_string_max(name, p, 16));
    write_uuid(profile_id, p);
    return p;
}

Packet login_key(std::span<const std::uint8_t> key_bytes,
                 std::span<const std::uint8_t> encrypted_challenge) {
    Packet p = start(1);
    write_byte_vec(key_bytes, p);
    write_byte_vec(encrypted_challenge, p);
    return p;
}

Packet login_custom_query_answer(std::uint32_t transaction_id) {
    Packet p = start(2);
    write_varint_u32(transaction_id, p);
    write_bool(false, p);
    return p;
}

Packet login_acknowledged() {
    return start(3);
}

PacketResult cookie_response(std::int32_t packet_id, std::string_view key,
                             const std::vector<std::uint8_t>* payload) {
    Packet p = start(packet_id);
    TRY(write_string(key, p));
    // A null payload and an empty one differ: null writes false and ends the packet, an empty
    // vector writes true and still goes through write_byte_vec.
    write_bool(payload != nullptr, p);
    if (payload != nullptr) write_byte_vec(*payload, p);
    return p;
}

PacketResult config_client_information(const ClientInformation& info) {
    Packet p = start(0);
    TRY(write_string(info.language, p));
    write_i8(info.view_distance, p);
    write_varint(info.chat_visibility, p);
    write_bool(info.chat_colors, p);
    write_u8(info.model_customization, p);
    write_varint(info.main_hand, p);
    write_bool(info.text_filtering_enabled, p);
    write_bool(info.allows_listing, p);
    write_varint(info.particle_status, p);
    return p;
}

PacketResult config_custom_payload(std::string_view identifier,
                                   std::span<const std::uint8_t> data) {
    Packet p = start(2);
    TRY(write_string(identifier, p));
    // The data goes in raw with no length before it, so it has to stay the last field: its end is
    // the packet's end.
    append_bytes(p, data.data(), data.size());
    return p;
}

PacketResult config_known_packs(std::span<const KnownPack> packs) {
    Packet p = start(7);
    // The count precedes the packs; one failed string abandons the whole packet, including packs
    // already written.
    write_varint_u32(static_cast<std::uint32_t>(packs.size()), p);
    for (const KnownPack& k : packs) {
        TRY(write_string(k.namespace_, p));
        TRY(write_string(k.id, p));
        TRY(write_string(k.version, p));
    }
    return p;
}

Packet config_finish() {
    return start(3);
}

Packet config_keep_alive(std::int64_t id) {
    return with_number(4, id);
}

Packet config_pong(std::int32_t id) {
    return with_number(5, id);
}

Packet game_accept_teleportation(std::int32_t id) {
    Packet p = start(kAcceptTeleportation);
    // Unlike the keep-alive and pong ids, this one is a varint, so its length varies with its
    // value.
    write_varint(id, p);
    return p;
}

Packet game_move_player_pos(double x, double y, double z, MoveFlags flags) {
    Packet p = start(kMovePlayerPos);
    write_xyz(x, y, z, p);
    write_u8(flag_byte(flags), p);
    return p;
}

Packet game_move_player_pos_rot(double x, double y, double z, float y_rot, float x_rot,
                                MoveFlags flags) {
    Packet p = start(kMovePlayerPosRot);
    write_xyz(x, y, z, p);
    // y_rot goes before x_rot; both are floats, so swapping them would still compile.
    write_f32_be(y_rot, p);
    write_f32_be(x_rot, p);
    write_u8(flag_byte(flags), p);
    return p;
}

Packet game_move_player_status_only(MoveFlags flags) {
    Packet p = start(kMovePlayerStatusOnly);
    write_u8(flag_byte(flags), p);
    return p;
}

Packet game_keep_alive(std::int64_t id) {
    return with_number(kKeepAlive, id);
}

Packet game_pong(std::int32_t id) {
    return with_number(kPong, id);
}

Packet game_chunk_batch_received(float desired_chunks_per_tick) {
    Packet p = start(kChunkBatchReceived);
    write_f32_be(desired_chunks_per_tick, p);
    return p;
}

Packet game_client_tick_end() {
    return start(kClientTickEnd);
}
Packet game_player_loaded() {
    return start(kPlayerLoaded);
}

}  // namespace calyra_client::wire_fallback
