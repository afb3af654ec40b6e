#pragma once
// A TCP socket address as a plain value: IPv4 or IPv6 address bytes and a
// port. Headers hold it without pulling in the runtime's socket library;
// the sockets of platform/rt convert it where they use it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::rt {

class Address {
public:
    // 0.0.0.0.
    Address() = default;
    static Address v4(const std::array<std::uint8_t, 4>& bytes);
    static Address v6(const std::array<std::uint8_t, 16>& bytes, std::uint32_t scope_id = 0);
    // An IPv4 literal, else an IPv6 one (with an optional "%scope").
    static std::optional<Address> parse(std::string_view text);

    bool is_v4() const { return !v6_; }
    bool is_v6() const { return v6_; }
    // 127.0.0.0/8 or ::1.
    bool is_loopback() const;
    // Four bytes for IPv4, sixteen for IPv6, in network order.
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), v6_ ? 16u : 4u}; }
    std::uint32_t scope_id() const { return scope_id_; }
    // "127.0.0.1", "fd00::7", "fe80::1%eth0".
    std::string to_string() const;

    friend bool operator==(const Address&, const Address&) = default;

private:
    // Bytes past the address's own stay zero, so equality is member-wise.
    std::array<std::uint8_t, 16> bytes_{};
    std::uint32_t scope_id_ = 0;
    bool v6_ = false;
};

class Endpoint {
public:
    // 0.0.0.0 port 0.
    Endpoint() = default;
    Endpoint(const Address& address, std::uint16_t port) : address_(address), port_(port) {}

    const Address& address() const { return address_; }
    std::uint16_t port() const { return port_; }
    // "127.0.0.1:25565", "[::1]:25565".
    std::string to_string() const;

    friend bool operator==(const Endpoint&, const Endpoint&) = default;

private:
    Address address_;
    std::uint16_t port_ = 0;
};

// 127.0.0.1 (port 0 lets the system choose one when binding).
inline Endpoint loopback(std::uint16_t port = 0) {
    return Endpoint(Address::v4({127, 0, 0, 1}), port);
}

}  // namespace platform::rt
