#include "client-net/proxy/readers.hpp"

#include "platform/base/text.hpp"

#include <bit>

namespace client_net::proxy {

namespace {
const std::uint8_t* take(Cursor& c, std::size_t n) {
    const std::uint8_t* p = c.take(n);
    if (p == nullptr) c.skip_to_end();
    return p;
}
}  // namespace

std::optional<std::uint8_t> proxy_read_u8(Cursor& c) {
    const std::uint8_t* p = take(c, 1);
    if (p == nullptr) return std::nullopt;
    return *p;
}

std::optional<std::int32_t> proxy_read_varint(Cursor& c) {
    std::uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        auto b = proxy_read_u8(c);
        if (!b) return std::nullopt;
        value |= static_cast<std::uint32_t>(*b & 0x7F) << (7 * i);
        if ((*b & 0x80) == 0) return static_cast<std::int32_t>(value);
    }
    return std::nullopt;
}

std::optional<std::size_t> proxy_read_length(Cursor& c) {
    auto n = proxy_read_varint(c);
    if (!n || *n < 0 || static_cast<std::size_t>(*n) > c.remaining()) return std::nullopt;
    return static_cast<std::size_t>(*n);
}

std::optional<std::string> proxy_read_string(Cursor& c) {
    auto n = proxy_read_length(c);
    if (!n) return std::nullopt;
    const std::uint8_t* p = take(c, *n);
    if (p == nullptr || !platform::text::is_valid_utf8(p, *n)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(p), *n);
}

std::optional<Uuid> proxy_read_uuid(Cursor& c) {
    const std::uint8_t* p = take(c, 16);
    if (p == nullptr) return std::nullopt;
    Uuid u;
    for (int i = 0; i < 8; ++i) u.high = (u.high << 8) | p[i];
    for (int i = 8; i < 16; ++i) u.low = (u.low << 8) | p[i];
    return u;
}

std::optional<std::int32_t> proxy_read_i32(Cursor& c) {
    const std::uint8_t* p = take(c, 4);
    if (p == nullptr) return std::nullopt;
    return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | p[3]);
}

std::optional<float> proxy_read_f32(Cursor& c) {
    auto bits = proxy_read_i32(c);
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
}

bool proxy_skip(Cursor& c, std::size_t n) {
    return n == 0 || take(c, n) != nullptr;
}

}  // namespace client_net::proxy
