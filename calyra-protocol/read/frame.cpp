/*
 * Turns the bytes of a non-blocking source into packet bodies. Received bytes are decrypted where
 * they land in the caller's ReadBuffer, frame_at looks for one whole frame at its front, and the
 * body is copied or inflated out before the frame is consumed. That order matters because a
 * frame's body is a view into the buffer, which consume or prepare may invalidate. Progress
 * between calls lives in the buffer and the cipher, so both must stay with one connection.
 */
#include "calyra-protocol/read/frame.hpp"

#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace calyra_protocol {
namespace {

// A buffer that grew past this for a large frame is given back once empty.
constexpr std::size_t kKeptCapacity = 4 * kSocketReadSize;
constexpr std::size_t kTraceCut = 500;
constexpr std::string_view kReadTarget = "calyra_protocol::read";

// A VarInt of at most five bytes at the start of `bytes`, as u32, with its
// length; none when the bytes end before it does.
struct Prefix {
    std::uint32_t value;
    std::size_t length;
};
// Seven payload bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300 with length
// 2. The fifth byte ends the value whatever its top bit says, and only its low four bits fit in
// the u32. None therefore means too few bytes, not a malformed number.
std::optional<Prefix> decode_prefix(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        if (i == bytes.size()) return std::nullopt;
        const std::uint8_t b = bytes[i];
        value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0 || i == 4) return Prefix{value, i + 1};
    }
    return std::nullopt;
}

bool uncut_logs() {
    static const bool uncut = [] {
        const char* v = std::getenv("CALYRA_DO_NOT_CUT_OFF_PACKET_LOGS");
        return v != nullptr && (std::string_view(v) == "true" || std::string_view(v) == "1");
    }();
    return uncut;
}

// One decompressor per thread, kept until the thread ends: libdeflate forbids using one from two
// threads at once, and reuse saves an allocation per packet.
libdeflate_decompressor* thread_decompressor() {
    struct Holder {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Holder() { libdeflate_free_decompressor(d); }
    };
    thread_local Holder holder;
    return holder.d;
}

DecompressionError inflate_failure(std::string_view why) {
    return {
        decompress_error::Io{IoError{std::make_error_code(std::errc::io_error), std::string(why)}}};
}

}  // namespace

// `bytes` must not point into this buffer, since prepare may move or free the storage first. An
// empty span may carry a null pointer, which memcpy must not be given.
void ReadBuffer::append(std::span<const std::uint8_t> bytes) {
    auto room = prepare(bytes.size());
    if (!bytes.empty()) std::memcpy(room.data(), bytes.data(), bytes.size());
    commit(bytes.size());
}

// With capacity 100, size 90 and pos 60, 30 bytes are unread. Asking for 40 moves those 30 to the
// front, as 70 are then free; asking for 80 allocates max(110, 200) = 200. Either way, spans taken
// earlier from unread() or prepare() no longer hold.
std::span<std::uint8_t> ReadBuffer::prepare(std::size_t n) {
    if (capacity_ - size_ < n) {
        const std::size_t left = size_ - pos_;
        if (capacity_ - left >= n) {
            // The consumed front makes room enough.
            if (left != 0) std::memmove(bytes_.get(), bytes_.get() + pos_, left);
        } else {
            const std::size_t grown = std::max(left + n, 2 * capacity_);
            auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
            if (left != 0) std::memcpy(bigger.get(), bytes_.get() + pos_, left);
            bytes_ = std::move(bigger);
            capacity_ = grown;
        }
        size_ = left;
        pos_ = 0;
    }
    prepared_ = n;
    return {bytes_.get() + size_, n};
}

// Clamped to the last prepare, whose reservation is then spent, so a second commit adds nothing.
void ReadBuffer::commit(std::size_t n) {
    size_ += std::min(n, prepared_);
    prepared_ = 0;
}

void ReadBuffer::consume(std::size_t n) {
    pos_ += std::min(n, size_ - pos_);
    if (pos_ < size_) return;
    size_ = 0;
    pos_ = 0;
    if (capacity_ > kKeptCapacity) {
        bytes_.reset();
        capacity_ = 0;
    }
}

std::uint64_t max_frame_length(std::optional<std::uint32_t> threshold) {
    if (!threshold) return kMaxPacketSize;
    return 5 + compressBound(kMaxPacketSize);
}

tl::expected<std::optional<FrameAt>, PacketFrameError> frame_at(
    std::span<const std::uint8_t> bytes, std::optional<std::uint32_t> threshold) {
    const auto prefix = decode_prefix(bytes);
    if (!prefix) return std::nullopt;
    const std::uint64_t max = max_frame_length(threshold);
    // Checked before completeness: otherwise an oversized length would keep the caller reading
    // towards a body that is refused anyway.
    if (prefix->value > max) [[unlikely]]
        return tl::unexpected(PacketFrameError{frame_error::BadLength{max, prefix->value}});
    // prefix->length never exceeds bytes.size(), so the subtraction cannot wrap. For 03 0A 0B 0C
    // 05 the frame has size 4 and a 3-byte body; the 05 begins the next frame.
    if (bytes.size() - prefix->length < prefix->value) return std::nullopt;
    return FrameAt{prefix->length + prefix->value, bytes.subspan(prefix->length, prefix->value)};
}

std::optional<std::uint64_t> frame_size(std::span<const std::uint8_t> bytes) {
    const auto prefix = decode_prefix(bytes);
    if (!prefix) return std::nullopt;
    return std::uint64_t{prefix->length} + prefix->value;
}

tl::expected<bool, PacketFrameError> take_frame_into(ReadBuffer& buffer,
                                                     std::optional<std::uint32_t> threshold,
                                                     std::vector<std::uint8_t>& body) {
    const auto frame = TRY(frame_at(buffer.unread(), threshold));
    if (!frame) return false;
    body.assign(frame->body.begin(), frame->body.end());
    buffer.consume(frame->size);
    return true;
}

tl::expected<std::optional<std::vector<std::uint8_t>>, PacketFrameError> take_frame(
    ReadBuffer& buffer, std::optional<std::uint32_t> threshold) {
    std::vector<std::uint8_t> body;
    if (!TRY(take_frame_into(buffer, threshold, body))) return std::nullopt;
    return body;
}

tl::expected<void, DecompressionError> inflate_body_into(std::span<const std::uint8_t> frame_body,
                                                         std::uint32_t threshold,
                                                         std::vector<std::uint8_t>& body) {
    const auto prefix = decode_prefix(frame_body);
    if (!prefix) [[unlikely]]
        return tl::unexpected(
            DecompressionError{decompress_error::LengthReadError{calyra_buf::io_eof()}});
    const auto rest = frame_body.subspan(prefix->length);
    const std::uint32_t size = prefix->value;
    // Zero marks a stored body, so it is handled ahead of the threshold check, which would refuse
    // it for any threshold above 0.
    if (size == 0) {
        body.assign(rest.begin(), rest.end());
        return {};
    }
    // The threshold itself is allowed: with 256, a declared 255 is refused and 256 goes on.
    if (size < threshold) [[unlikely]]
        return tl::unexpected(
            DecompressionError{decompress_error::BelowCompressionThreshold{size, threshold}});
    if (size > kMaxPacketSize) [[unlikely]]
        return tl::unexpected(
            DecompressionError{decompress_error::AboveCompressionThreshold{size, kMaxPacketSize}});
    // Sized only after both checks, so a declared length cannot ask for more than kMaxPacketSize
    // bytes. If inflation then fails, `body` keeps this size and its contents must not be used.
    body.resize(size);
    std::size_t produced = 0;
    // Exactly the declared size: a stream that would give more is refused
    // (INSUFFICIENT_SPACE), one that gives less is refused below.
    const auto result = libdeflate_zlib_decompress(thread_decompressor(), rest.data(), rest.size(),
                                                   body.data(), size, &produced);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) [[unlikely]]
        return tl::unexpected(inflate_failure("inflated data is longer than declared"));
    if (result != LIBDEFLATE_SUCCESS) [[unlikely]]
        return tl::unexpected(inflate_failure("corrupt deflate stream"));
    // Because `produced` is passed, libdeflate reports success for a short stream too, which
    // leaves this comparison to catch it.
    if (produced != size) [[unlikely]]
        return tl::unexpected(inflate_failure("inflated data is shorter than declared"));
    return {};
}

tl::expected<std::vector<std::uint8_t>, DecompressionError> inflate_body(
    std::span<const std::uint8_t> frame_body, std::uint32_t threshold) {
    std::vector<std::uint8_t> body;
    TRY(inflate_body_into(frame_body, threshold, body));
    return body;
}

tl::expected<std::span<const std::uint8_t>, DecompressionError> inflate_body_prefix(
    std::span<const std::uint8_t> frame_body, std::size_t limit,
    std::vector<std::uint8_t>& scratch) {
    const auto prefix = decode_prefix(frame_body);
    if (!prefix) [[unlikely]]
        return tl::unexpected(
            DecompressionError{decompress_error::LengthReadError{calyra_buf::io_eof()}});
    const auto rest = frame_body.subspan(prefix->length);
    if (prefix->value == 0) return rest.first(std::min(rest.size(), limit));
    if (prefix->value > kMaxPacketSize) [[unlikely]]
        return tl::unexpected(DecompressionError{
            decompress_error::AboveCompressionThreshold{prefix->value, kMaxPacketSize}});
    scratch.resize(std::min<std::size_t>(prefix->value, limit));
    // zlib is used here since it can stop once the output is full, where libdeflate works on whole
    // streams. A declared 1000 with limit 5 inflates 5 bytes.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) [[unlikely]]
        return tl::unexpected(inflate_failure("inflater could not start"));
    z.next_in = const_cast<Bytef*>(rest.data());
    z.avail_in = static_cast<uInt>(rest.size());
    z.next_out = scratch.data();
    z.avail_out = static_cast<uInt>(scratch.size());
    // The loop ends on full output, on the end of the stream or on an error. Input that runs out
    // gives Z_BUF_ERROR, so a cut stream cannot loop forever.
    int rc = Z_OK;
    while (z.avail_out != 0 && rc == Z_OK) rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = scratch.size() - z.avail_out;
    inflateEnd(&z);
    // Full output is enough, whatever follows in the stream. Short output is accepted only at the
    // stream's end, so the result may hold fewer bytes than were asked for.
    if (z.avail_out != 0 && rc != Z_STREAM_END) [[unlikely]]
        return tl::unexpected(inflate_failure("corrupt deflate stream"));
    return std::span<const std::uint8_t>(scratch.data(), produced);
}

tl::expected<std::uint32_t, PacketReadError> read_packet_id(calyra_buf::Cursor& c) {
    auto id = calyra_buf::read_varint_u32(c);
    if (!id) [[unlikely]]
        return tl::unexpected(PacketReadError{read_error::ReadPacketId{std::move(id).error()}});
    return *id;
}

std::string trace_bytes(std::span<const std::uint8_t> bytes, bool cut) {
    // The session channel's body is a credential: nothing after its name is
    // ever listed.
    static constexpr std::string_view kSecretChannel = "quenk:session";
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The whole body is searched, whether or not the listing is cut. A name at offset 10 lists 10
    // + 13 = 23 bytes; one at 495 is held to 500.
    if (const auto at = text.find(kSecretChannel); at != std::string_view::npos) {
        const auto kept = bytes.first(std::min(at + kSecretChannel.size(), kTraceCut));
        return decimal_byte_list(kept) + " (redacted)";
    }
    const bool over = cut && bytes.size() > kTraceCut;
    const auto shown = over ? bytes.first(kTraceCut) : bytes;
    std::string out = decimal_byte_list(shown);
    if (over) out += "...";
    return out;
}

tl::expected<bool, PacketReadError> read_packet_body_into(ByteSource& source, ReadBuffer& buffer,
                                                          std::optional<std::uint32_t> threshold,
                                                          Aes128Cfb8* decrypt,
                                                          std::vector<std::uint8_t>& body) {
    for (;;) {
        // The buffer is tried before the source, so frames that came in one read are handed out
        // one per call without another read, and whole ones still come out before a close is
        // reported.
        const auto frame = frame_at(buffer.unread(), threshold);
        if (!frame) [[unlikely]]
            return tl::unexpected(PacketReadError{read_error::FrameSplitter{frame.error()}});
        if (*frame) {
            const auto [size, frame_body] = **frame;
            if (threshold) {
                // Inflated from the buffer itself; the frame is used up
                // either way, so a bad one costs only itself.
                auto r = inflate_body_into(frame_body, *threshold, body);
                buffer.consume(size);
                if (!r) [[unlikely]]
                    return tl::unexpected(PacketReadError{read_error::Decompress{r.error()}});
            } else {
                body.assign(frame_body.begin(), frame_body.end());
                buffer.consume(size);
            }
            if (platform::log::enabled(platform::log::Level::Trace, kReadTarget))
                platform::log::emit(
                    platform::log::Level::Trace, kReadTarget,
                    fmt::format("Reading packet with bytes: {}", trace_bytes(body, !uncut_logs())));
            return true;
        }
        // No frame view is held here, so prepare may move the bytes. Each turn adds at most 65536:
        // a 100000-byte body takes at least two reads.
        auto room = buffer.prepare(kSocketReadSize);
        const ReadOutcome got = source.try_read(room);
        switch (got.kind) {
            case ReadOutcome::Kind::WouldBlock:
                buffer.commit(0);
                return false;
            case ReadOutcome::Kind::Closed:
                buffer.commit(0);
                return tl::unexpected(PacketReadError{read_error::ConnectionClosed{}});
            case ReadOutcome::Kind::Error:
                buffer.commit(0);
                return tl::unexpected(PacketReadError{read_error::IoError{got.error}});
            case ReadOutcome::Kind::Data: {
                const std::size_t n = std::min(got.bytes, room.size());
                // A source that reports data without bytes would spin here.
                if (n == 0) {
                    buffer.commit(0);
                    return false;
                }
                // CFB8 feeds each ciphertext byte into the next step, so received bytes must pass
                // through once and in order. Taking more than n would advance the cipher over
                // bytes that never arrived.
                if (decrypt != nullptr) decrypt->apply(room.first(n));
                buffer.commit(n);
                break;
            }
        }
    }
}

tl::expected<std::optional<std::vector<std::uint8_t>>, PacketReadError> read_packet_body(
    ByteSource& source, ReadBuffer& buffer, std::optional<std::uint32_t> threshold,
    Aes128Cfb8* decrypt) {
    std::vector<std::uint8_t> body;
    if (!TRY(read_packet_body_into(source, buffer, threshold, decrypt, body))) return std::nullopt;
    return body;
}

}  // namespace calyra_protocol
