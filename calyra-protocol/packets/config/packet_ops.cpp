// The configuration packet's special members. Copying (packet_copy.cpp) and
// comparing (packet_equal.cpp) have files of their own, as all of them in
// one file cost too much to compile.
#include "calyra-protocol/packets/config/packets.hpp"

#include <memory>
#include <type_traits>

namespace calyra_protocol::packets::config {

static_assert(std::is_nothrow_move_constructible_v<ConfigClientboundPacket::Variant> &&
              std::is_nothrow_move_assignable_v<ConfigClientboundPacket::Variant>);

ConfigClientboundPacket::ConfigClientboundPacket() = default;
ConfigClientboundPacket::ConfigClientboundPacket(Variant v) noexcept : value(std::move(v)) {}
ConfigClientboundPacket::ConfigClientboundPacket(ConfigClientboundPacket&& o) noexcept = default;
// Assignment goes through construction, which the variant does with one
// visit instead of one per pair of held cases.
ConfigClientboundPacket& ConfigClientboundPacket::operator=(ConfigClientboundPacket&& o) noexcept {
    if (this != &o) {
        std::destroy_at(&value);
        std::construct_at(&value, std::move(o.value));
    }
    return *this;
}
ConfigClientboundPacket::~ConfigClientboundPacket() = default;

}  // namespace calyra_protocol::packets::config
