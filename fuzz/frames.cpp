// Fuzzes the frame layer: the input, cut into reads whose sizes it chooses,
// is split into frames (with compression and decryption when its first byte
// asks for them) until the stream fails or runs dry; and any input built
// into a frame reads back as itself.
#include "calyra-protocol/read/frame.hpp"
#include "calyra-protocol/write/frame.hpp"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

using namespace calyra_protocol;

// Feeds a byte array to the frame reader in small pieces. Once the bytes run out, each call
// reports Closed. Before that, every third call reports WouldBlock without moving on, so a frame
// can be interrupted at many points.
class Chunks final : public ByteSource {
public:
    // A step of 0 becomes 1, since a zero-length read would never advance `at_`. The bytes are
    // borrowed and must outlive this object.
    Chunks(const std::uint8_t* data, std::size_t size, std::uint8_t step)
        : data_(data), size_(size), step_(step == 0 ? 1 : step) {}
    ReadOutcome try_read(std::span<std::uint8_t> into) override {
        if (at_ >= size_) return {ReadOutcome::Kind::Closed, 0, {}};
        if ((++calls_ % 3) == 0) return {ReadOutcome::Kind::WouldBlock, 0, {}};
        // Step 2 gives at most 14 bytes a call, fewer if the target span or the remaining input is
        // shorter.
        const std::size_t n = std::min({into.size(), size_ - at_, std::size_t{step_} * 7});
        std::memcpy(into.data(), data_ + at_, n);
        at_ += n;
        return {ReadOutcome::Kind::Data, n, {}};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::size_t calls_ = 0;
    std::uint8_t step_;
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t mode = data[0];
    // Mode 1 gives threshold 64 and mode 3 gives 0; with bit 0 clear there is no threshold,
    // whatever bit 1 says.
    const std::optional<std::uint32_t> threshold =
        (mode & 1) ? std::optional<std::uint32_t>(mode & 2 ? 0u : 64u) : std::nullopt;
    std::array<std::uint8_t, 16> secret{};
    secret[0] = data[1];
    std::optional<Aes128Cfb8> decrypt;
    if (mode & 4) decrypt.emplace(secret, Aes128Cfb8::Direction::Decrypt);

    // The second input byte serves twice: as the first byte of the secret and as the step of the
    // reads.
    Chunks src(data + 2, size - 2, data[1]);
    ReadBuffer buffer;
    std::vector<std::uint8_t> body;
    for (int i = 0; i < 10000; ++i) {
        auto r = read_packet_body_into(src, buffer, threshold, decrypt ? &*decrypt : nullptr, body);
        if (!r) {
            (void)r.error().display();
            (void)r.error().debug();
            // These two errors end the stream. After any other the loop tries again, and its cap
            // of 10000 rounds keeps the run finite.
            if (r.error().is<read_error::ConnectionClosed>() ||
                r.error().is<read_error::FrameSplitter>())
                break;
            continue;
        }
        check(body.size() <= kMaxPacketSize + max_frame_length(threshold));
    }

    // Whatever is built into a frame reads back unchanged.
    const std::span<const std::uint8_t> packet(data + 2, size - 2);
    // CFB8 carries its feedback from byte to byte, so the round trip needs a fresh pair starting
    // from the same secret; `decrypt` has already moved on with the fuzzed stream.
    std::optional<Aes128Cfb8> enc, dec;
    if (mode & 4) {
        enc.emplace(secret, Aes128Cfb8::Direction::Encrypt);
        dec.emplace(secret, Aes128Cfb8::Direction::Decrypt);
    }
    const auto frame = build_frame(packet, threshold, enc ? &*enc : nullptr);
    Chunks again(frame.data(), frame.size(), 255);
    ReadBuffer buf2;
    std::optional<std::vector<std::uint8_t>> back;
    for (int i = 0; i < 100000 && !back; ++i) {
        auto r = read_packet_body(again, buf2, threshold, dec ? &*dec : nullptr);
        check(r.has_value() || !r.error().is<read_error::Decompress>());
        if (!r) break;
        back = std::move(*r);
    }
    // The optional tells an empty body from none: a two-byte input builds an empty packet, which
    // must still come back. The four-iterator form of `equal` compares lengths as well.
    check(back && std::equal(back->begin(), back->end(), packet.begin(), packet.end()));
    return 0;
}
