/*
 * Builds the message for each kind of WebviewError. The size text is shared, so an unreadable
 * asset reports its key followed by the same words a bare Brotli failure gives.
 */
#include "platform/webview/error.hpp"

namespace platform::webview {

namespace {

std::string brotli_size_text(std::size_t expected) {
    return fmt::format("brotli stream does not decode to its recorded {} bytes", expected);
}

}  // namespace

std::string WebviewError::display() const {
    switch (kind) {
        case Kind::BrotliSize:
            return brotli_size_text(size);
        case Kind::AssetUnreadable:
            return fmt::format("asset unreadable: {}: {}", key, brotli_size_text(size));
        case Kind::AssetNotFound:
            return fmt::format("asset not found: {}", key);
        case Kind::NoDisplay:
            return "no display to open the window on";
    }
    // Reached only if kind holds a value outside the enumerators.
    return {};
}

}  // namespace platform::webview
