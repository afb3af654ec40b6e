/*
 * Plain data for the overlay: the caller fills a DebugOverlayInfo and debug_overlay_text turns it
 * into lines. An empty optional means the value is not known or does not exist, and the overlay
 * then prints a substitute text instead of a number.
 */
#pragma once
// The debug overlay's two lists of text lines, rewritten in place each
// frame from what the renderer gathered.

#include "calyra-core/position.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client::shell {

struct ServerInfo {
    std::optional<std::string> address;
    std::optional<std::uint32_t> latency_ms;
    std::uint32_t player_count = 0;
};

struct HeldItemInfo {
    std::string item_id;
    std::optional<std::string> custom_name;
    // A count of 1 is left off the line; other counts follow the name.
    std::uint32_t count = 0;
};

struct AudioInfo {
    // Empty while audio is present means there is no output device.
    std::optional<std::string> device;
    std::uint32_t playing = 0;
    std::uint64_t played = 0;
    std::uint64_t not_found = 0;
};

struct DebugOverlayInfo {
    // Empty until a world has been entered; the block and chunk lines are then left out.
    std::optional<calyra_core::Vec3> position;
    std::string adapter;
    ServerInfo server;
    std::string status;
    double fps = 0;
    double longest_frame_ms = 0;
    std::uint64_t quads = 0;
    std::uint32_t sections = 0;
    std::uint32_t visible_sections = 0;
    std::uint32_t draw_calls = 0;
    std::uint32_t player_models = 0;
    std::uint64_t loaded_chunks = 0;
    std::uint64_t sections_meshing = 0;
    std::uint32_t window_width = 0;
    std::uint32_t window_height = 0;
    // In bytes; shown in units of 1048576, rounded up.
    std::uint64_t block_mesh_bytes = 0;
    std::uint64_t weapon_mesh_bytes = 0;
    std::optional<HeldItemInfo> held_item;
    std::optional<AudioInfo> audio;
    float yaw = 0;
    float pitch = 0;
    float health = 0;
    std::uint32_t food = 0;
    // 0 means no limit.
    std::uint32_t max_fps = 0;
    bool vsync = false;
    // Counted from 0.
    std::uint8_t selected_slot = 0;
    std::uint8_t render_distance = 0;
};

void debug_overlay_text(const DebugOverlayInfo& info, std::vector<std::string>& left,
                        std::vector<std::string>& right);

// The block coordinate of a position: floor, saturated to 64 bits, NaN 0.
std::int64_t block_coordinate(double v);

}  // namespace client::shell
