// Fuzzes the session's handling of the server's packets: the first byte
// picks the state the session starts in (login, configuration or play),
// then each packet is a two-byte big-endian length and that many body bytes,
// handled in order until the input runs out or the session ends.
#include "calyra-client/session.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace calyra_client;
    if (size == 0) return 0;
    constexpr ConnectionState kStates[] = {ConnectionState::Login, ConnectionState::Configuration,
                                           ConnectionState::Game};
    Session s = Session::replay(SessionOptions{}, kStates[data[0] % 3]);
    std::size_t at = 1;
    while (at + 2 <= size && !s.ended()) {
        const std::size_t n = std::size_t{data[at]} << 8 | data[at + 1];
        at += 2;
        if (n > size - at) break;
        s.handle_packet(std::span<const std::uint8_t>(data + at, n));
        at += n;
        s.game_tick();
    }
    return 0;
}
