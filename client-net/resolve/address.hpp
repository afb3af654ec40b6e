#pragma once
// Turning the server address the player gave into the one socket address to
// connect to, with the game's service record lookup on the default port.

#include "calyra-protocol/resolve/resolver.hpp"
#include "platform/rt/endpoint.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace client_net::resolve {

inline constexpr std::uint16_t kDefaultPort = 25565;

// Either the resolver's own failure or one of the fixed reasons.
struct ResolutionError {
    enum class Kind { dns, port_not_default, no_srv_record, not_srv, no_address };
    Kind kind = Kind::dns;
    calyra_protocol::resolve::ResolveError dns;
    std::string display() const;
};

using ResolverSource = std::function<
    calyra_protocol::resolve::ResolveResult<std::shared_ptr<calyra_protocol::resolve::Resolver>>()>;

// The process-wide resolver, made on first use.
ResolverSource shared_resolver_source();

struct ServerTarget {
    std::string host;
    std::uint16_t port = 0;
};

// The replacement address an SRV record names, or why there is none.
tl::expected<ServerTarget, ResolutionError> lookup_srv_target(const std::string& host,
                                                              std::uint16_t port,
                                                              const ResolverSource& resolver);

// The socket address for `host` and `port`: the first SRV record's target
// when the port is the default one and such a record exists, then an IP
// literal as it is, else the first A or AAAA record of the name.
tl::expected<platform::rt::Endpoint, ResolutionError> resolve_server_address(
    std::string host, std::uint16_t port,
    const ResolverSource& resolver = shared_resolver_source());

}  // namespace client_net::resolve
