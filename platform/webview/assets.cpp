/*
 * Answers request paths from a table of brotli-compressed assets. serve turns a path into
 * candidate keys, decodes the first one the table holds and adds its MIME type, with a content
 * policy for HTML pages. get is the plain route: one exact key, decoded bytes or nothing.
 */
#include "platform/webview/assets.hpp"

#include <brotli/decode.h>
#include <fmt/format.h>

namespace platform::webview {

const Asset* AssetTable::find(std::string_view key) const {
    for (const Asset& asset : entries_) {
        if (asset.key == key) return &asset;
    }
    return nullptr;
}

// An unknown key and data that does not decode both give nullopt; serve reports them as different
// errors.
std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
    const Asset* asset = find(key);
    if (!asset) return std::nullopt;
    auto bytes = brotli_decode(asset->data, asset->decoded_size);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

tl::expected<std::vector<std::uint8_t>, WebviewError> brotli_decode(
    std::span<const unsigned char> data, std::size_t expected) {
    // One spare byte reveals a stream that decodes to more than expected.
    std::vector<std::uint8_t> out(expected + 1);
    // Goes in as the capacity and comes back as the bytes written. With 100 expected, a 101-byte
    // result fails the size test, and a longer one fails in the decoder for lack of room.
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(data.size(), data.data(), &size, out.data()) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        size != expected) {
        return tl::unexpected(WebviewError::brotli_size(expected));
    }
    out.resize(expected);
    return out;
}

// Hashes go in as given, so each must already carry its single quotes. The base should hold no
// script-src of its own: browsers ignore a repeated directive and would keep the first.
std::string document_policy(std::string_view base, std::span<const std::string> script_hashes) {
    std::string policy(base);
    std::string scripts = "script-src 'self'";
    for (const std::string& hash : script_hashes) scripts += " " + hash;
    if (!policy.empty()) policy += "; ";
    policy += scripts;
    return policy;
}

static bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string mime_type(std::string_view key) {
    struct Kind {
        std::string_view ext, mime;
    };
    static constexpr Kind kinds[] = {
        {".html", "text/html"},    {".js", "text/javascript"},    {".mjs", "text/javascript"},
        {".css", "text/css"},      {".txt", "text/plain"},        {".png", "image/png"},
        {".jpg", "image/jpeg"},    {".jpeg", "image/jpeg"},       {".woff2", "font/woff2"},
        {".svg", "image/svg+xml"}, {".json", "application/json"},
    };
    for (const Kind& kind : kinds) {
        if (ends_with(key, kind.ext)) return std::string(kind.mime);
    }
    return "application/octet-stream";
}

tl::expected<Served, WebviewError> serve(const AssetTable& table, std::string_view path,
                                         std::string_view base_policy,
                                         std::span<const std::string> script_hashes) {
    std::string_view p = path;
    // One trailing slash is dropped: "/docs/" becomes "/docs", and "/" becomes empty and so
    // index.html.
    if (!p.empty() && p.back() == '/') p.remove_suffix(1);
    std::string rel;
    if (p.empty())
        rel = "index.html";
    else
        rel = std::string(p.front() == '/' ? p.substr(1) : p);
    if (rel.empty()) rel = "index.html";

    const std::string key = "/" + rel;
    // Order decides: "/docs" tries "/docs", "/docs.html", "/docs/index.html" and then the root
    // page. An unknown path thus gets the root page, and not-found needs a table without
    // "/index.html".
    const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
    for (const std::string& candidate : candidates) {
        const Asset* asset = table.find(candidate);
        if (!asset) continue;
        auto body = brotli_decode(asset->data, asset->decoded_size);
        // An asset that is found but does not decode ends the search; later candidates are not
        // tried.
        if (!body)
            return tl::unexpected(WebviewError::asset_unreadable(candidate, asset->decoded_size));
        // Type and policy follow the key that matched, not the request: "/docs" answered by
        // "/docs.html" is HTML.
        Served served{candidate, mime_type(candidate), std::move(*body), std::nullopt};
        if (ends_with(candidate, ".html"))
            served.policy = document_policy(base_policy, script_hashes);
        return served;
    }
    return tl::unexpected(WebviewError::asset_not_found(std::move(rel)));
}

}  // namespace platform::webview
