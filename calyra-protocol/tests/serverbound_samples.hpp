#pragma once
// One sample of every game packet to the server with its bytes, written by
// hand from the layouts: "00*8" stands for eight bytes 00.

#include "calyra-protocol/serverbound/game.hpp"

#include <string>
#include <vector>

namespace calyra_protocol::testing {

struct GameSample {
    serverbound::game::GameServerboundPacket packet;
    std::string hex;
};

std::vector<GameSample> game_samples();

// "00 ac 02" and "00*3" to bytes.
std::vector<std::uint8_t> from_hex(std::string_view text);
std::string to_hex(std::span<const std::uint8_t> bytes);

}  // namespace calyra_protocol::testing
