#pragma once
// The session token the server hands out on "quenk:session": checked
// against the player's own name and kept, byte for byte, in the file the
// launcher named with --oturum. A small thread of its own does the writing.
// The token is a credential: it is never printed, and the file is the
// owner's alone (0600).

#include "platform/os/error.hpp"
#include "platform/rt/channel.hpp"
#include "platform/rt/thread.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client_net {

inline constexpr std::string_view session_channel = "quenk:session";
inline constexpr std::size_t max_session_payload = 4096;

using SessionPayloadSender = platform::rt::Sender<std::vector<std::uint8_t>>;
using SessionPayloadReceiver = platform::rt::Receiver<std::vector<std::uint8_t>>;

// Hands a payload of at most 4096 bytes to the saver; a larger one, or a
// saver that is gone, is dropped.
void send_bounded_payload(const SessionPayloadSender& sender, std::span<const std::uint8_t> body);

// Why a token body is not kept.
enum class TokenRejection : std::uint8_t {
    TooLarge,
    NotJson,
    NoName,
    OtherPlayer,
    NoToken,
    NoExpiry
};
std::string_view display(TokenRejection why);

// Nothing when the body is acceptable for this player, else the reason.
std::optional<TokenRejection> validate_session_token(std::span<const std::uint8_t> body,
                                                     std::string_view player_name);

// Replaces the file whole through a temporary beside it (missing folders
// are made); the old file stays on any failure.
tl::expected<void, platform::os::Error> write_session_file(const std::filesystem::path& path,
                                                           std::span<const std::uint8_t> body);

// The saver's body: until the channel closes, check and write each payload,
// reporting on `out` and `err`.
void session_saver_loop(platform::rt::Receiver<std::vector<std::uint8_t>> payloads,
                        const std::string& player_name, const std::filesystem::path& path,
                        std::FILE* out, std::FILE* err);

// Starts "quenk-oturum" on the receiving end of a token channel; it ends
// when the channel closes. When it cannot start: a warning, no thread, and
// the payloads are dropped.
platform::rt::Thread start_session_saver(std::string player_name, std::filesystem::path path,
                                         SessionPayloadReceiver payloads);

}  // namespace client_net
