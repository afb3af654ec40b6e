/*
 * Maps the outcome of one non-waiting TCP read onto the frame layer's ReadOutcome, turning a
 * system error code into an IoError with its text.
 */
#include "calyra-protocol/read/tcp_source.hpp"

namespace calyra_protocol {

ReadOutcome TcpSource::try_read(std::span<std::uint8_t> into) {
    const auto r = stream_.try_read(std::as_writable_bytes(into));
    using K = platform::rt::TryRead::Kind;
    switch (r.kind) {
        case K::Data:
            // Counted as received, before any decryption or framing.
            if (bytes_read_ != nullptr) *bytes_read_ += r.bytes;
            return {ReadOutcome::Kind::Data, r.bytes, {}};
        case K::WouldBlock:
            return {ReadOutcome::Kind::WouldBlock, 0, {}};
        case K::Closed:
            return {ReadOutcome::Kind::Closed, 0, {}};
        case K::Error:
            break;
    }
    return {ReadOutcome::Kind::Error, 0, IoError::from_code(r.error)};
}

}  // namespace calyra_protocol
