#pragma once
// Follows the server's stream frame by frame while it is unencrypted: the
// protocol state, the compression switch and the packets the proxy
// watches; every complete frame leaves unchanged or as its replacement.

#include "client-net/proxy/ids.hpp"
#include "client-net/proxy/inspector.hpp"
#include "client-net/proxy/proxy_message.hpp"
#include "client-net/proxy/texts.hpp"
#include "platform/rt/channel.hpp"

#include "calyra-protocol/read/frame.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace client_net::proxy {

// The first bytes of a packet that hold its id.
inline constexpr std::size_t kPeekBytes = 8;

class FrameTracker {
public:
    FrameTracker(std::optional<ProxyInspector> inspector,
                 std::optional<platform::rt::Sender<ProxyMessage>> messages);

    // Appends every complete frame of the stream so far to `out`, keeps an
    // incomplete one for the next block. False when the stream must end: the
    // frames before the fault and a disconnect with the reason are in `out`.
    [[nodiscard]] bool feed(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& out);

    ProxyStreamState state() const { return state_; }
    bool compressed() const { return compressed_; }
    const std::optional<ProxyInspector>& inspector() const { return inspector_; }
    std::size_t pending_bytes() const { return pending_.unread().size(); }

private:
    // Consumes the complete frames at the front of `data`; returns how many
    // bytes it used, or none when the stream must end.
    std::optional<std::size_t> split(std::span<const std::uint8_t> data,
                                     std::vector<std::uint8_t>& out);
    void handle(std::span<const std::uint8_t> frame, std::span<const std::uint8_t> body,
                std::vector<std::uint8_t>& out);
    // The id and payload of a frame body's packet, whole or only its first
    // kPeekBytes; none when the body cannot be read.
    std::optional<std::pair<std::uint32_t, std::span<const std::uint8_t>>> packet(
        std::span<const std::uint8_t> body, bool whole);
    std::optional<std::vector<std::uint8_t>> handle_login(std::uint32_t id,
                                                          std::span<const std::uint8_t> payload);
    std::optional<std::vector<std::uint8_t>> handle_play(std::uint32_t id,
                                                         std::span<const std::uint8_t> body);
    void hand_custom_payload(std::span<const std::uint8_t> body);
    void append_frame(std::uint32_t id, std::span<const std::uint8_t> payload,
                      std::vector<std::uint8_t>& out) const;
    void send(ProxyMessage message);

    calyra_protocol::ReadBuffer pending_;
    std::vector<std::uint8_t> peeked_, inflated_;
    ProxyStreamState state_ = ProxyStreamState::Login;
    bool compressed_ = false;
    const ProxyPacketIds& ids_;
    std::optional<ProxyInspector> inspector_;
    std::optional<platform::rt::Sender<ProxyMessage>> messages_;
};

// The payload without the exact and partial matchers of every block
// predicate in its item stacks, or none when there is nothing to cut or the
// body cannot be walked.
std::optional<std::vector<std::uint8_t>> strip_item_predicate_matchers(
    ItemPacketKind kind, std::span<const std::uint8_t> payload);

}  // namespace client_net::proxy
