/*
 * Turns addresses and endpoints into text and into Asio's types and back. Parsing and printing go
 * through Asio, while the values themselves are plain bytes with a family flag and a scope.
 */
#include "platform/rt/endpoint.hpp"

#include "platform/rt/tcp.hpp"

#include <algorithm>

namespace platform::rt {

Address Address::v4(const std::array<std::uint8_t, 4>& bytes) {
    Address a;
    // Fills the first four bytes only; the other twelve stay zero, as equality needs.
    std::copy(bytes.begin(), bytes.end(), a.bytes_.begin());
    return a;
}

Address Address::v6(const std::array<std::uint8_t, 16>& bytes, std::uint32_t scope_id) {
    Address a;
    a.bytes_ = bytes;
    a.scope_id_ = scope_id;
    a.v6_ = true;
    return a;
}

std::optional<Address> Address::parse(std::string_view text) {
    const std::string s(text);
    std::error_code ec;
    const auto v4 = asio::ip::make_address_v4(s, ec);
    if (!ec) return Address::v4(v4.to_bytes());
    const auto v6 = asio::ip::make_address_v6(s, ec);
    if (!ec) return Address::v6(v6.to_bytes(), v6.scope_id());
    return std::nullopt;
}

bool Address::is_loopback() const {
    if (!v6_) return bytes_[0] == 127;
    return std::all_of(bytes_.begin(), bytes_.begin() + 15, [](auto b) { return b == 0; }) &&
           bytes_[15] == 1;
}

namespace {
asio::ip::address to_asio(const Address& a) {
    if (a.is_v4()) {
        asio::ip::address_v4::bytes_type b;
        std::copy_n(a.bytes().begin(), 4, b.begin());
        return asio::ip::address_v4(b);
    }
    asio::ip::address_v6::bytes_type b;
    std::copy_n(a.bytes().begin(), 16, b.begin());
    return asio::ip::address_v6(b, a.scope_id());
}
}  // namespace

std::string Address::to_string() const {
    return to_asio(*this).to_string();
}

std::string Endpoint::to_string() const {
    const std::string address = address_.to_string();
    const std::string port = std::to_string(port_);
    // The brackets set the port apart from the address's own colons: ::1 with port 80 gives
    // "[::1]:80", whereas "::1:80" would itself read as an address.
    if (address_.is_v6()) return "[" + address + "]:" + port;
    return address + ":" + port;
}

asio::ip::tcp::endpoint to_asio(const Endpoint& e) {
    return {to_asio(e.address()), e.port()};
}

Endpoint from_asio(const asio::ip::tcp::endpoint& e) {
    const auto a = e.address();
    if (a.is_v4()) return {Address::v4(a.to_v4().to_bytes()), e.port()};
    const auto v6 = a.to_v6();
    // The scope is carried over, since link-local addresses on two interfaces can have the same
    // bytes.
    return {Address::v6(v6.to_bytes(), v6.scope_id()), e.port()};
}

}  // namespace platform::rt
