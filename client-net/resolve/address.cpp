/*
 * Turns a host and port into one socket endpoint. The SRV lookup runs first and may replace both
 * host and port; the result is then tried as an IP literal, and only a name that does not parse
 * goes to the host lookup. Each lookup step calls the resolver source for itself, so one address
 * may call it twice. Failures travel as a kind, with the resolver's own error filled in for the
 * dns kind.
 */
#include "client-net/resolve/address.hpp"

#include "client-net/texts.hpp"

#include <chrono>

namespace client_net::resolve {

namespace {

using calyra_protocol::resolve::ResolveError;
using namespace std::chrono_literals;

// Passed to each lookup separately, so an address that needs both can wait for two of these.
constexpr auto kLookupTimeout = 5s;

// The dns member stays empty, since display() reads it only for the dns kind.
ResolutionError fixed(ResolutionError::Kind kind) {
    return ResolutionError{kind, {}};
}

// The rules a name must follow before it is asked for: labels of 1 to 63
// bytes, 253 bytes at most without a final dot.
bool valid_dns_name(std::string_view name) {
    // Only one final dot is dropped: "a.." becomes "a." and then fails on its empty last label.
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.empty() || name.size() > 253) return false;
    std::size_t label = 0;
    for (char ch : name) {
        if (ch == '.') {
            if (label == 0) return false;
            label = 0;
        } else if (++label > 63) {
            return false;
        }
    }
    return label != 0;
}

}  // namespace

std::string ResolutionError::display() const {
    switch (kind) {
        case Kind::port_not_default:
            return std::string(texts::srv_needs_default_port);
        case Kind::no_srv_record:
            return std::string(texts::no_srv_record);
        case Kind::not_srv:
            return std::string(texts::not_srv);
        case Kind::no_address:
            return std::string(texts::no_address);
        case Kind::dns:
            break;
    }
    return dns.display();
}

ResolverSource shared_resolver_source() {
    return [] { return calyra_protocol::resolve::shared_resolver(); };
}

tl::expected<ServerTarget, ResolutionError> lookup_srv_target(const std::string& host,
                                                              std::uint16_t port,
                                                              const ResolverSource& resolver) {
    // Any other port returns before the resolver is even requested.
    if (port != kDefaultPort) return tl::unexpected(fixed(ResolutionError::Kind::port_not_default));
    // The prefix takes 16 of the 253 bytes, leaving 237 for a host without a final dot.
    const std::string name = "_minecraft._tcp." + host;
    auto shared = resolver();
    if (!shared) return tl::unexpected(ResolutionError{ResolutionError::Kind::dns, shared.error()});
    if (!valid_dns_name(name))
        return tl::unexpected(ResolutionError{
            ResolutionError::Kind::dns, ResolveError{0, std::string(texts::misformatted_name)}});
    auto records = (*shared)->lookup_srv(name, kLookupTimeout);
    if (!records)
        return tl::unexpected(ResolutionError{ResolutionError::Kind::dns, records.error()});
    // The resolver hands back only the answer's SRV records, so an answer of
    // other kinds alone arrives as an empty list.
    if (records->empty()) return tl::unexpected(fixed(ResolutionError::Kind::no_srv_record));
    // The first record wins in the order the resolver returned them; priority and weight are not
    // compared here.
    const auto& first = records->front();
    std::string target = first.target;
    if (!target.empty() && target.back() == '.') target.pop_back();
    return ServerTarget{std::move(target), first.port};
}

tl::expected<platform::rt::Endpoint, ResolutionError> resolve_server_address(
    std::string host, std::uint16_t port, const ResolverSource& resolver) {
    ServerTarget chosen{std::move(host), port};
    // An SRV failure of any kind, a timeout included, is dropped and the given host and port stay
    // in use.
    if (auto srv = lookup_srv_target(chosen.host, chosen.port, resolver)) chosen = std::move(*srv);

    if (auto ip = platform::rt::Address::parse(chosen.host))
        return platform::rt::Endpoint(*ip, chosen.port);

    auto shared = resolver();
    if (!shared) return tl::unexpected(ResolutionError{ResolutionError::Kind::dns, shared.error()});
    auto addresses = (*shared)->lookup_host(chosen.host, kLookupTimeout);
    if (!addresses)
        return tl::unexpected(ResolutionError{ResolutionError::Kind::dns, addresses.error()});
    // Entries that do not parse are skipped; an empty list, or one with no usable entry, ends in
    // no_address.
    for (const auto& text : *addresses)
        if (auto ip = platform::rt::Address::parse(text))
            return platform::rt::Endpoint(*ip, chosen.port);
    return tl::unexpected(fixed(ResolutionError::Kind::no_address));
}

}  // namespace client_net::resolve
