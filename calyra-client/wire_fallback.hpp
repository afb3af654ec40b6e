#pragma once
// The few serverbound packets the session core sends on its own, written on
// the one record layer (calyra-buf's writers) until the shared serverbound
// encoders cover them. Each function returns the packet: its id, then its
// body, ready for the frame layer.

#include "calyra-buf/error.hpp"
#include "calyra-buf/primitives.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace calyra_client::wire_fallback {

using Packet = std::vector<std::uint8_t>;
using PacketResult = tl::expected<Packet, calyra_buf::WriteError>;

inline constexpr std::int32_t kProtocolVersion = 776;
inline constexpr std::int32_t kLoginIntention = 2;

// Handshake.
PacketResult intention(std::string_view host, std::uint16_t port,
                       std::int32_t intention = kLoginIntention,
                       std::int32_t protocol = kProtocolVersion);

// Login.
PacketResult login_hello(std::string_view name, const calyra_buf::Uuid& profile_id);
Packet login_key(std::span<const std::uint8_t> key_bytes,
                 std::span<const std::uint8_t> encrypted_challenge);
// The answer to a login custom query that this client does not understand.
Packet login_custom_query_answer(std::uint32_t transaction_id);
Packet login_acknowledged();

struct ClientInformation {
    std::string_view language = "en_us";
    std::int8_t view_distance = 8;
    std::uint8_t chat_visibility = 0;
    bool chat_colors = true;
    std::uint8_t model_customization = 0;
    std::uint8_t main_hand = 1;
    bool text_filtering_enabled = false;
    bool allows_listing = false;
    std::int32_t particle_status = 0;
};

struct KnownPack {
    std::string_view namespace_;
    std::string_view id;
    std::string_view version;
};

// The cookie response of each state: the key, then the payload after a
// presence byte.
inline constexpr std::int32_t kLoginCookieResponseId = 4;
inline constexpr std::int32_t kConfigCookieResponseId = 1;
inline constexpr std::int32_t kGameCookieResponseId = 21;
PacketResult cookie_response(std::int32_t packet_id, std::string_view key,
                             const std::vector<std::uint8_t>* payload);

// Configuration.
PacketResult config_client_information(const ClientInformation& info);
PacketResult config_custom_payload(std::string_view identifier, std::span<const std::uint8_t> data);
PacketResult config_known_packs(std::span<const KnownPack> packs);
Packet config_finish();
Packet config_keep_alive(std::int64_t id);
Packet config_pong(std::int32_t id);

// Game.
struct MoveFlags {
    bool on_ground = false;
    bool horizontal_collision = false;
};
Packet game_accept_teleportation(std::int32_t id);
Packet game_move_player_pos(double x, double y, double z, MoveFlags flags);
Packet game_move_player_pos_rot(double x, double y, double z, float y_rot, float x_rot,
                                MoveFlags flags);
Packet game_move_player_status_only(MoveFlags flags);
Packet game_keep_alive(std::int64_t id);
Packet game_pong(std::int32_t id);
Packet game_chunk_batch_received(float desired_chunks_per_tick);
Packet game_client_tick_end();
Packet game_player_loaded();

}  // namespace calyra_client::wire_fallback
