#pragma once
// The client's brand: when a connection leaves the login state it tells the
// server "quenk" on "minecraft:brand", once per login, in place of the
// session core's own brand plugin (which the network thread leaves out).

#include "calyra-client/client.hpp"
#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace client_net::brand {

inline constexpr std::string_view brand_channel = "minecraft:brand";
inline constexpr std::string_view brand_name = "quenk";

// "quenk" as a protocol string: its byte length as a VarInt, then the bytes.
std::vector<std::uint8_t> brand_payload();

// Runs as the login ends, so the brand leaves in the same read of the socket
// as the login acknowledgement, before a configuration that ends at once.
void send_brand(platform::ecs::On<calyra_client::plugins::packet::login::LeftLoginEvent> left,
                platform::ecs::Commands commands);

class QuenkBrandPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "quenk_client_net::brand::QuenkBrandPlugin"; }
};

}  // namespace client_net::brand
