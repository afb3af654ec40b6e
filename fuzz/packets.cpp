// Fuzzes every packet decoder of every state: the first byte picks the state,
// the next two the packet id (one past the table included), the rest is the
// body. Decoding never crashes, and every failure names a packet or the id.
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/packets/login/packets.hpp"

#include <cstdlib>

namespace {

using namespace calyra_protocol;
using namespace calyra_protocol::packets;

void check(bool ok) {
    if (!ok) std::abort();
}

template <class R>
void examine(const R& r, std::uint32_t id, std::size_t count) {
    if (r) {
        check(r->id() == id);
        return;
    }
    (void)r.error().display();
    (void)r.error().debug();
    if (const auto* p = r.error().template get_if<read_error::Parse>())
        check(p->packet_id == id);
    else
        check(id >= count && r.error().template is<read_error::UnknownPacketId>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t state = data[0] % 3;
    const std::uint32_t raw = (std::uint32_t{data[1]} << 8) | data[2];
    calyra_buf::Cursor c(data + 3, size - 3);
    switch (state) {
        case 0: {
            const std::uint32_t id = raw % 7;
            examine(login::read_login_clientbound_packet(id, c), id, 6);
            break;
        }
        case 1: {
            const std::uint32_t id = raw % 21;
            examine(config::read_config_clientbound_packet(id, c), id, 20);
            break;
        }
        default: {
            const std::uint32_t id = raw % 142;
            auto r = game::read_game_clientbound_packet(id, c);
            examine(r, id, game::GameClientboundPacket::count);
            break;
        }
    }
    check(c.position() <= size - 3);
    return 0;
}
