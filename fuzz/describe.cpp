// Describes every packet that a decoder accepts, in both forms and through a
// bound that cuts it: whatever values a hostile body holds (unknown parser
// kinds, entity data of an unexpected kind, out-of-range enumerations), the
// description never crashes, a cut one never passes its bound, and an uncut
// one is the same text as the unbounded one. Input as for the packets
// target: a state byte, two id bytes, the body.
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/packets/login/packets.hpp"

#include <cstdlib>

namespace {

using namespace calyra_protocol::packets;

void check(bool ok) {
    if (!ok) std::abort();
}

template <class Packet>
void describe_all(const Packet& packet) {
    const std::string line = calyra_core::description(packet);
    const std::string indented = calyra_core::description(packet, true);
    check(!line.empty() && !indented.empty());
    // The one-line form never breaks its line: line feeds inside texts are escaped.
    check(line.find('\n') == std::string::npos);
    constexpr std::size_t kBound = 512;
    const std::string cut = calyra_core::bounded_description(packet, kBound);
    if (line.size() <= kBound)
        check(cut == line);
    else
        check(cut.size() <= kBound + 3 && line.starts_with(cut.substr(0, cut.size() - 3)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t state = data[0] % 3;
    const std::uint32_t raw = (std::uint32_t{data[1]} << 8) | data[2];
    calyra_buf::Cursor c(data + 3, size - 3);
    switch (state) {
        case 0:
            if (auto r = login::read_login_clientbound_packet(raw % 6, c)) describe_all(*r);
            break;
        case 1:
            if (auto r = config::read_config_clientbound_packet(raw % 20, c)) describe_all(*r);
            break;
        default:
            if (auto r =
                    game::read_game_clientbound_packet(raw % game::GameClientboundPacket::count, c))
                describe_all(*r);
            break;
    }
    return 0;
}
