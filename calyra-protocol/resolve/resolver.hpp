#pragma once
// The one DNS resolver of the process, built from the system's
// configuration on first use.

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace calyra_protocol::resolve {

struct SrvRecord {
    std::uint16_t priority = 0;
    std::uint16_t weight = 0;
    std::uint16_t port = 0;
    std::string target;
    bool operator==(const SrvRecord&) const = default;
};

// A lookup's or the resolver's failure, with the resolver library's text.
struct ResolveError {
    int code = 0;
    std::string message;
    std::string display() const { return message; }
};

template <class T>
using ResolveResult = tl::expected<T, ResolveError>;

class Resolver {
public:
    // Built from the system configuration; with `servers` ("127.0.0.1:5353"),
    // only those are asked. No public resolver is ever asked in their place.
    static ResolveResult<std::shared_ptr<Resolver>> create(std::vector<std::string> servers = {});
    ~Resolver();
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    // IPv4 and IPv6 addresses of a host name, as text.
    ResolveResult<std::vector<std::string>> lookup_host(std::string_view name,
                                                        std::chrono::milliseconds timeout);
    ResolveResult<std::vector<SrvRecord>> lookup_srv(std::string_view name,
                                                     std::chrono::milliseconds timeout);

private:
    struct State;
    explicit Resolver(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The process-wide resolver: built once, by the first caller, from the
// system's configuration; callers that arrive meanwhile wait. When it cannot
// be built every call gives that error.
ResolveResult<std::shared_ptr<Resolver>> shared_resolver();

}  // namespace calyra_protocol::resolve
