#pragma once
// The read side of the frame layer: a VarInt frame length and the frame
// body; with compression a VarInt data length (0 = stored) and a zlib
// stream; with encryption the whole stream decrypted as it arrives.
//
// The layer keeps no state of its own: the read buffer, the threshold and
// the cipher belong to the caller's connection and are passed in each call.

#include "calyra-buf/cursor.hpp"
#include "calyra-protocol/cipher.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace calyra_protocol {

// Bytes received and not yet taken as frames; always plaintext.
class ReadBuffer {
public:
    std::span<const std::uint8_t> unread() const { return {bytes_.get() + pos_, size_ - pos_}; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return pos_ == size_; }

    // Appends received bytes. The consumed front is dropped when the room
    // behind the bytes runs out, so a stream that keeps ending mid-frame
    // does not grow the buffer.
    void append(std::span<const std::uint8_t> bytes);
    // Room for n more bytes at the end, its contents unspecified; commit(k)
    // keeps k of them.
    std::span<std::uint8_t> prepare(std::size_t n);
    void commit(std::size_t n);

    void consume(std::size_t n);

private:
    // Received bytes are written over at once, so the storage is left
    // uninitialised rather than cleared first.
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::size_t prepared_ = 0;
};

// The outcome of one read from a socket that must not wait.
struct ReadOutcome {
    enum class Kind : std::uint8_t { Data, WouldBlock, Closed, Error };
    Kind kind = Kind::WouldBlock;
    std::size_t bytes = 0;
    IoError error;
};

// The read half of a connection as the frame layer sees it.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual ReadOutcome try_read(std::span<std::uint8_t> into) = 0;
};

// One socket read takes at most this many bytes: a join's burst of columns
// arrives in a few large reads rather than many small ones.
inline constexpr std::size_t kSocketReadSize = 65536;

// The largest frame length accepted: without compression the largest
// packet; with it, that packet's worst-case zlib form behind its data length.
std::uint64_t max_frame_length(std::optional<std::uint32_t> threshold);

// The complete frame at the front of `bytes`: its whole size (length prefix
// and body) and its body, which points into `bytes`; none while the bytes end
// before the frame does. A length above the maximum is refused at once.
struct FrameAt {
    std::size_t size = 0;
    std::span<const std::uint8_t> body;
};
tl::expected<std::optional<FrameAt>, PacketFrameError> frame_at(
    std::span<const std::uint8_t> bytes, std::optional<std::uint32_t> threshold);
// The whole size of the frame that begins `bytes` as its length prefix
// gives it, unchecked; none while the prefix is cut.
std::optional<std::uint64_t> frame_size(std::span<const std::uint8_t> bytes);

// The next complete frame's body, removed from the buffer into `body`;
// false when the buffer holds no complete frame yet (nothing consumed). A
// length above the maximum is refused before any of its bytes are awaited.
tl::expected<bool, PacketFrameError> take_frame_into(ReadBuffer& buffer,
                                                     std::optional<std::uint32_t> threshold,
                                                     std::vector<std::uint8_t>& body);
tl::expected<std::optional<std::vector<std::uint8_t>>, PacketFrameError> take_frame(
    ReadBuffer& buffer, std::optional<std::uint32_t> threshold = std::nullopt);

// The packet body of a compressed frame body. Inflation must give exactly
// the declared length.
tl::expected<void, DecompressionError> inflate_body_into(std::span<const std::uint8_t> frame_body,
                                                         std::uint32_t threshold,
                                                         std::vector<std::uint8_t>& body);
tl::expected<std::vector<std::uint8_t>, DecompressionError> inflate_body(
    std::span<const std::uint8_t> frame_body, std::uint32_t threshold);
// At most the first `limit` bytes of a compressed frame body's packet, for a
// reader that only looks at its id: a stored packet's bytes are given in
// place, an inflated one's in `scratch`. Only the declared length is checked;
// the stream is inflated no further than `limit`.
tl::expected<std::span<const std::uint8_t>, DecompressionError> inflate_body_prefix(
    std::span<const std::uint8_t> frame_body, std::size_t limit,
    std::vector<std::uint8_t>& scratch);

// The next packet body (it begins with the packet id), or none when no whole
// frame is buffered and the socket has nothing now. Never waits. The body
// reuses `body`'s storage; a compressed frame is inflated straight from the
// buffer.
tl::expected<bool, PacketReadError> read_packet_body_into(ByteSource& source, ReadBuffer& buffer,
                                                          std::optional<std::uint32_t> threshold,
                                                          Aes128Cfb8* decrypt,
                                                          std::vector<std::uint8_t>& body);
tl::expected<std::optional<std::vector<std::uint8_t>>, PacketReadError> read_packet_body(
    ByteSource& source, ReadBuffer& buffer, std::optional<std::uint32_t> threshold,
    Aes128Cfb8* decrypt);

// The VarInt packet id at the start of a body; an empty or cut body gives
// ReadPacketId.
tl::expected<std::uint32_t, PacketReadError> read_packet_id(calyra_buf::Cursor& c);

// "[1, 2, 3]", cut after 500 bytes with "..." unless cutting is switched off.
std::string trace_bytes(std::span<const std::uint8_t> bytes, bool cut);

}  // namespace calyra_protocol
