#pragma once
// The packet ids the proxy compares with, taken from the packet tables the
// session core decodes with.

#include <cstdint>
#include <optional>

namespace client_net::proxy {

struct ProxyPacketIds {
    std::uint32_t login_compression, hello, login_finished;
    std::uint32_t finish_configuration, custom_payload_configuration;
    std::uint32_t start_configuration, container_set_content, container_set_slot, set_cursor_item,
        set_player_inventory, set_equipment, set_entity_data, cooldown, level_particles,
        custom_payload_play;
};

const ProxyPacketIds& proxy_packet_ids();

// Configuration ids inspected for registries, packs, tags and dialogs.
bool is_inspected_configuration_id(std::uint32_t id);
// The 23 play ids decoded into HUD events.
bool is_decoded_play_id(std::uint32_t id);

enum class ItemPacketKind : std::uint8_t {
    container_set_content = 0,
    container_set_slot = 1,
    set_cursor_item = 2,
    set_player_inventory = 3,
    set_equipment = 4,
    set_entity_data = 5,
};
std::optional<ItemPacketKind> item_packet_index(std::uint32_t play_id);

}  // namespace client_net::proxy
