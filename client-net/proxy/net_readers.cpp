/*
 * Joins the proxy's NBT reader to the text and dialog converters. read_tagged parses one optional
 * value from the cursor and copies it into the tree type the converters take; the public readers
 * then convert that copy. The text reader passes a parse failure on as a message, while the dialog
 * readers fold failure and absence into the same empty result.
 */
#include "client-net/proxy/net_readers.hpp"

#include "client-net/proxy/readers.hpp"
#include "client-net/text/convert.hpp"

#include <type_traits>

namespace client_net {

// Builds a deep copy: children are converted first and appended in order, so repeated compound
// names survive. The recursion goes as deep as the source tree.
ProxyNbtValue to_network_nbt(const proxy::NbtTree& tree) {
    return std::visit(
        [](const auto& v) -> ProxyNbtValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                return {std::vector<std::int8_t>(v.begin(), v.end())};
            } else if constexpr (std::is_same_v<T, proxy::NbtList>) {
                ProxyNbtList out;
                out.reserve(v.size());
                for (const auto& e : v) out.push_back(to_network_nbt(e));
                return {std::move(out)};
            } else if constexpr (std::is_same_v<T, proxy::NbtEntries>) {
                ProxyNbtCompound out;
                out.reserve(v.size());
                for (const auto& e : v) out.push_back({e.name, to_network_nbt(e.value)});
                return {std::move(out)};
            } else {
                return {v};
            }
        },
        tree.value);
}

namespace {

// Keeps three outcomes apart: an error, a successful read of tag 0 as an empty optional, and a
// value. Callers must test the outer result before the inner one.
tl::expected<std::optional<ProxyNbtValue>, proxy::NbtError> read_tagged(calyra_buf::Cursor& c) {
    auto tree = proxy::proxy_read_optional_nbt(c);
    if (!tree) return tl::unexpected(tree.error());
    if (!*tree) return std::optional<ProxyNbtValue>();
    return std::optional<ProxyNbtValue>(to_network_nbt(**tree));
}

}  // namespace

tl::expected<std::optional<RichText>, std::string> proxy_read_optional_nbt_text(
    calyra_buf::Cursor& c) {
    auto value = read_tagged(c);
    if (!value) return tl::unexpected(std::string(proxy::nbt_error_text(value.error())));
    if (!*value) return std::optional<RichText>();
    return proxy_nbt_text_convert(**value, 0);
}

std::optional<Dialog> read_dialog_nbt(calyra_buf::Cursor& c) {
    auto value = read_tagged(c);
    if (!value || !*value) return std::nullopt;
    return parse_dialog(**value, 0);
}

std::optional<Dialog> read_dialog_holder(calyra_buf::Cursor& c) {
    auto reference = proxy::proxy_read_varint(c);
    // A nonzero reference ends the read right after the VarInt, as no inline dialog follows it.
    if (!reference || *reference != 0) return std::nullopt;
    return read_dialog_nbt(c);
}

}  // namespace client_net
