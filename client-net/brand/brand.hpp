#pragma once
// The client's brand: when a connection leaves the login state it tells the
// server "quenk" on "minecraft:brand", once per login, in place of the
// session core's own brand.
//
// The session core is reached through a binding type C that names
//   C::InLoginState                        the login-state marker component
//   C::config_payload(entity, channel, bytes)  the event that sends a
//                                          configuration-state custom payload
//   C::send_client_information             the system the brand goes before

#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace client_net::brand {

inline constexpr std::string_view brand_channel = "minecraft:brand";
inline constexpr std::string_view brand_name = "quenk";

// "quenk" as a protocol string: its byte length as a VarInt, then the bytes.
std::vector<std::uint8_t> brand_payload();

template <class C>
void send_brand(platform::ecs::RemovedComponents<typename C::InLoginState> logged_in,
                platform::ecs::Commands commands) {
    for (platform::ecs::Entity entity : logged_in.read())
        commands.trigger(C::config_payload(entity, brand_channel, brand_payload()));
}

template <class C>
class QuenkBrandPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override {
        app.add_systems(platform::ecs::Update,
                        platform::ecs::sys<&send_brand<C>>.before(C::send_client_information));
    }
    std::string name() const override { return "client_net::brand::QuenkBrandPlugin"; }
};

}  // namespace client_net::brand
