#pragma once
// Page assets compiled into the program as Brotli streams, and the rules by
// which the window's custom scheme answers a request from them.

#include "platform/webview/error.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::webview {

struct Asset {
    std::string_view key;                 // "/index.html", "/assets/ct.png"
    std::span<const unsigned char> data;  // one Brotli stream
    std::size_t decoded_size;
};

class AssetTable {
public:
    AssetTable() = default;
    explicit AssetTable(std::span<const Asset> entries) : entries_(entries) {}

    std::span<const Asset> entries() const { return entries_; }
    const Asset* find(std::string_view key) const;
    // The decoded bytes of the asset with exactly this key.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

private:
    std::span<const Asset> entries_;
};

// Decodes a whole Brotli stream; the result must be exactly `expected` bytes
// long, so a damaged table can never hand out a truncated or grown file.
tl::expected<std::vector<std::uint8_t>, WebviewError> brotli_decode(
    std::span<const unsigned char> data, std::size_t expected);

struct Served {
    std::string key;
    std::string mime;
    std::vector<std::uint8_t> body;
    std::optional<std::string> policy;  // the content-security-policy header, for documents
};

// The security policy of a document: `base` (directives joined by "; ")
// with a script-src of 'self' and the given script hashes.
std::string document_policy(std::string_view base, std::span<const std::string> script_hashes);

std::string mime_type(std::string_view key);

// Answers a request path: "/" and "" give index.html, one trailing "/" is
// ignored, a path without an asset of its own falls back to "<path>.html",
// "<path>/index.html" and then the page itself.
tl::expected<Served, WebviewError> serve(const AssetTable& table, std::string_view path,
                                         std::string_view base_policy,
                                         std::span<const std::string> script_hashes);

}  // namespace platform::webview
