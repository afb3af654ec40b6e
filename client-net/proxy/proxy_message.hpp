#pragma once
// Messages from the proxy thread to the network thread.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace calyra_protocol::packets::game {
struct ClientboundLevelParticles;
}

namespace client_net::proxy {

namespace proxy_message {
struct Cooldown {
    std::string group;
    std::int32_t ticks = 0;  // never negative
};
// Made, moved and destroyed in proxy_message.cpp: the record is only
// declared here, so the many files that hold the proxy's queue do not parse
// the packet group it comes from; those that read it include
// "calyra-protocol/packets/game/misc.hpp".
using ParticlesRecord = calyra_protocol::packets::game::ClientboundLevelParticles;
struct Particles {
    std::unique_ptr<ParticlesRecord> record;

    Particles(std::unique_ptr<ParticlesRecord> record);  // NOLINT(google-explicit-constructor)
    Particles(Particles&&) noexcept;
    Particles& operator=(Particles&&) noexcept;
    ~Particles();
};
// The server asked for encryption: from here on the proxy copies the stream
// without reading it, and no HUD event comes from it.
struct Passthrough {};
}  // namespace proxy_message

using ProxyMessage =
    std::variant<proxy_message::Cooldown, proxy_message::Particles, proxy_message::Passthrough>;

}  // namespace client_net::proxy
