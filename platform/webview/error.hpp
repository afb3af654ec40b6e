#pragma once
// The error value of the web view library, with all of its texts in
// error.cpp: a page asset that cannot be served, and a window that cannot
// open.

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::webview {

struct WebviewError {
    enum class Kind : std::uint8_t {
        BrotliSize,       // size: the recorded decoded size
        AssetUnreadable,  // key: the asset; size: its recorded decoded size
        AssetNotFound,    // key: the requested path
        NoDisplay
    };
    Kind kind = Kind::NoDisplay;
    std::string key;
    std::size_t size = 0;

    static WebviewError brotli_size(std::size_t expected) {
        return {Kind::BrotliSize, {}, expected};
    }
    static WebviewError asset_unreadable(std::string key, std::size_t expected) {
        return {Kind::AssetUnreadable, std::move(key), expected};
    }
    static WebviewError asset_not_found(std::string path) {
        return {Kind::AssetNotFound, std::move(path), 0};
    }
    static WebviewError no_display() { return {Kind::NoDisplay, {}, 0}; }

    std::string display() const;
    bool operator==(const WebviewError&) const = default;
};

}  // namespace platform::webview

template <>
struct fmt::formatter<platform::webview::WebviewError> : fmt::formatter<std::string_view> {
    auto format(const platform::webview::WebviewError& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
