#pragma once
// The frame layer's view of a connection's TCP read half.

#include "calyra-protocol/read/frame.hpp"
#include "platform/rt/tcp.hpp"

namespace calyra_protocol {

class TcpSource final : public ByteSource {
public:
    explicit TcpSource(platform::rt::TcpStream& stream) : stream_(stream) {}
    ReadOutcome try_read(std::span<std::uint8_t> into) override;

private:
    platform::rt::TcpStream& stream_;
};

}  // namespace calyra_protocol
