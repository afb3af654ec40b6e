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

// What one block lets through, in stream order: runs of the bytes fed
// (unchanged frames, passed on where they lie) and frames written in place
// of others. The pieces point into the block and the tracker's buffers, so
// they hold until the tracker's next feed; together they are one gathered
// write.
class FrameOutput {
public:
    std::span<const std::span<const std::uint8_t>> pieces() const { return spans_; }
    std::size_t size() const;
    void append_to(std::vector<std::uint8_t>& out) const;

private:
    friend class FrameTracker;
    void clear();
    void pass(std::span<const std::uint8_t> bytes);
    // Written bytes go to the end of `written_`; end_written() makes a piece
    // of what was written since `start`.
    void end_written(std::size_t start);
    void finish();

    // A run of fed bytes, or (at == nullptr) of `written_` from `offset`.
    struct Piece {
        const std::uint8_t* at = nullptr;
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    std::vector<Piece> runs_;
    std::vector<std::uint8_t> written_;
    std::vector<std::span<const std::uint8_t>> spans_;
};

class FrameTracker {
public:
    FrameTracker(std::optional<ProxyInspector> inspector,
                 std::optional<platform::rt::Sender<ProxyMessage>> messages);

    // Lets through every complete frame of the stream so far, keeps an
    // incomplete one for the next block. False when the stream must end: the
    // frames before the fault and a disconnect with the reason are in `out`.
    [[nodiscard]] bool feed(std::span<const std::uint8_t> block, FrameOutput& out);
    // The same, with the output appended to `out`.
    [[nodiscard]] bool feed(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& out);

    ProxyStreamState state() const { return state_; }
    bool compressed() const { return compressed_; }
    const std::optional<ProxyInspector>& inspector() const { return inspector_; }
    std::size_t pending_bytes() const { return pending_.unread().size(); }

private:
    // Moves into `pending_` the bytes of `block` that the frame begun in an
    // earlier block still lacks, as far as the block reaches; returns the
    // rest of the block.
    std::span<const std::uint8_t> complete_pending(std::span<const std::uint8_t> block);
    // Consumes the complete frames at the front of `data`; returns how many
    // bytes it used, or none when the stream must end.
    std::optional<std::size_t> split(std::span<const std::uint8_t> data, FrameOutput& out);
    void handle(std::span<const std::uint8_t> frame, std::span<const std::uint8_t> body,
                FrameOutput& out);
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
                      FrameOutput& out) const;
    void send(ProxyMessage message);
    std::optional<std::uint32_t> framing() const {
        return compressed_ ? std::optional<std::uint32_t>(0) : std::nullopt;
    }

    // The incomplete frame at the end of the stream so far; and a frame the
    // last block completed, which that block's output points into.
    calyra_protocol::ReadBuffer pending_, completed_;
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
