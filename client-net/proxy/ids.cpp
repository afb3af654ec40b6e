/*
 * Turns packet names into numeric ids at compile time and answers which group an id seen on the
 * wire belongs to. An id is the position of its name in the login, configuration or play table of
 * calyra_protocol, so a reordered table moves the ids without an edit to the names. The lookups
 * compare against these constants and keep no mutable state. Numbers repeat between protocol
 * states: 9 is ResourcePackPush in configuration and boss_event in play, so a caller must know the
 * state before it picks a lookup.
 */
#include "client-net/proxy/ids.hpp"

#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/packets/login/packets.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace client_net::proxy {

namespace {

// Searches from the front and returns the index as the id. The uses below all initialise constexpr
// objects, so a name missing from its table reaches the throw during constant evaluation and stops
// the build instead of yielding a wrong id at run time.
template <std::size_t N>
constexpr std::uint32_t id_of(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<std::uint32_t>(i);
    throw "unknown packet name";
}

namespace login = calyra_protocol::packets::login;
namespace config = calyra_protocol::packets::config;
namespace game = calyra_protocol::packets::game;

// Aggregate initialisation goes by position and all the fields have the same type, so these
// entries must keep the declaration order of ProxyPacketIds; two swapped lines would still
// compile.
constexpr ProxyPacketIds kIds{
    id_of(login::kPacketNames, "login_compression"),
    id_of(login::kPacketNames, "hello"),
    id_of(login::kPacketNames, "login_finished"),
    id_of(config::kCaseNames, "FinishConfiguration"),
    id_of(config::kCaseNames, "CustomPayload"),
    id_of(game::kPacketNames, "start_configuration"),
    id_of(game::kPacketNames, "container_set_content"),
    id_of(game::kPacketNames, "container_set_slot"),
    id_of(game::kPacketNames, "set_cursor_item"),
    id_of(game::kPacketNames, "set_player_inventory"),
    id_of(game::kPacketNames, "set_equipment"),
    id_of(game::kPacketNames, "set_entity_data"),
    id_of(game::kPacketNames, "cooldown"),
    id_of(game::kPacketNames, "level_particles"),
    id_of(game::kPacketNames, "custom_payload"),
};

constexpr std::array kConfigIds{
    id_of(config::kCaseNames, "RegistryData"), id_of(config::kCaseNames, "ResourcePackPush"),
    id_of(config::kCaseNames, "UpdateTags"), id_of(config::kCaseNames, "ClearDialog"),
    id_of(config::kCaseNames, "ShowDialog")};

constexpr std::array kDecodedIds{
    id_of(game::kPacketNames, "boss_event"),
    id_of(game::kPacketNames, "clear_titles"),
    id_of(game::kPacketNames, "disguised_chat"),
    id_of(game::kPacketNames, "login"),
    id_of(game::kPacketNames, "player_chat"),
    id_of(game::kPacketNames, "player_info_remove"),
    id_of(game::kPacketNames, "player_info_update"),
    id_of(game::kPacketNames, "reset_score"),
    id_of(game::kPacketNames, "resource_pack_push"),
    id_of(game::kPacketNames, "respawn"),
    id_of(game::kPacketNames, "set_action_bar_text"),
    id_of(game::kPacketNames, "set_display_objective"),
    id_of(game::kPacketNames, "set_objective"),
    id_of(game::kPacketNames, "set_player_team"),
    id_of(game::kPacketNames, "set_score"),
    id_of(game::kPacketNames, "set_subtitle_text"),
    id_of(game::kPacketNames, "set_title_text"),
    id_of(game::kPacketNames, "set_titles_animation"),
    id_of(game::kPacketNames, "system_chat"),
    id_of(game::kPacketNames, "tab_list"),
    id_of(game::kPacketNames, "update_tags"),
    id_of(game::kPacketNames, "clear_dialog"),
    id_of(game::kPacketNames, "show_dialog"),
};

// The decoders and rewriters switch on these numbers; the tables must agree.
constexpr std::array<std::uint32_t, 23> kDecodedNumbers{9,   14,  33,  49,  65,  69,  70,  79,
                                                        81,  82,  87,  98,  106, 109, 110, 112,
                                                        114, 115, 121, 122, 134, 139, 140};
// Length, order and values must all match: boss_event comes first here, so its index has to be 9.
// When a protocol table shifts, the build stops here, and the numbers have to change together with
// the switches that use them.
static_assert(kDecodedIds == kDecodedNumbers);
static_assert(kConfigIds == std::array<std::uint32_t, 5>{7, 9, 13, 17, 18});

}  // namespace

const ProxyPacketIds& proxy_packet_ids() {
    return kIds;
}

bool is_inspected_configuration_id(std::uint32_t id) {
    return std::find(kConfigIds.begin(), kConfigIds.end(), id) != kConfigIds.end();
}

bool is_decoded_play_id(std::uint32_t id) {
    return std::find(kDecodedIds.begin(), kDecodedIds.end(), id) != kDecodedIds.end();
}

// Other play ids that kIds holds, such as cooldown and level_particles, carry no ItemPacketKind
// and give nullopt like an unknown id.
std::optional<ItemPacketKind> item_packet_index(std::uint32_t play_id) {
    const auto& ids = kIds;
    if (play_id == ids.container_set_content) return ItemPacketKind::container_set_content;
    if (play_id == ids.container_set_slot) return ItemPacketKind::container_set_slot;
    if (play_id == ids.set_cursor_item) return ItemPacketKind::set_cursor_item;
    if (play_id == ids.set_player_inventory) return ItemPacketKind::set_player_inventory;
    if (play_id == ids.set_equipment) return ItemPacketKind::set_equipment;
    if (play_id == ids.set_entity_data) return ItemPacketKind::set_entity_data;
    return std::nullopt;
}

}  // namespace client_net::proxy
