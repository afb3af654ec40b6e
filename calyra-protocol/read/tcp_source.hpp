#pragma once
// The frame layer's view of a connection's TCP read half, which never waits;
// it counts the bytes it read when given a counter.

#include "calyra-protocol/read/frame.hpp"
#include "platform/rt/tcp.hpp"

namespace calyra_protocol {

class TcpSource final : public ByteSource {
public:
    explicit TcpSource(platform::rt::TcpStream& stream, std::uint64_t* bytes_read = nullptr)
        : stream_(stream), bytes_read_(bytes_read) {}
    ReadOutcome try_read(std::span<std::uint8_t> into) override;

private:
    platform::rt::TcpStream& stream_;
    std::uint64_t* bytes_read_;
};

}  // namespace calyra_protocol
