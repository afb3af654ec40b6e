#pragma once
// The one error value of the client's start-up, settings, window shell,
// resource loading and network start. Its display text is what the player
// sees; the debug form names the case and its fields for diagnostics.

#include "client-net/thread/address.hpp"
#include "platform/base/try.hpp"
#include "platform/json/error.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace client::resources {

struct ClientError {
    struct Io {
        std::filesystem::path path;
        std::error_code source;
    };
    struct Parse {
        std::string what;
        std::string detail;
    };
    struct Invalid {
        std::string text;
    };
    // The network side did not start.
    struct Net {
        client_net::NetStartError error;
    };
    struct Graphics {
        std::string text;
    };
    std::variant<Io, Parse, Invalid, Net, Graphics> value;

    std::string display() const;
    std::string debug() const;
    // The operating system's error behind an Io case; the other cases have none.
    std::optional<std::error_code> cause() const;

    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }
};

ClientError client_error_io(std::filesystem::path path, std::error_code source);
ClientError error_with_subject(std::string what, std::string_view detail);
// A JSON reader's fault: its description, with " at line {} column {}" when
// the reader knows where it stopped.
ClientError client_error_json(std::string what, const platform::json::Error& error);
ClientError client_error_invalid(std::string text);
ClientError client_error_net(client_net::NetStartError error);
ClientError client_error_message(std::string text);

// A path as the player sees it: bytes that are not UTF-8 become U+FFFD.
std::string display_path(const std::filesystem::path& path);
// The last component of a path in display form, or the whole path when it
// has none (a root, or one ending in "..").
std::string display_name(const std::filesystem::path& path);

}  // namespace client::resources

template <>
struct fmt::formatter<client::resources::ClientError> : fmt::formatter<std::string_view> {
    auto format(const client::resources::ClientError& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
