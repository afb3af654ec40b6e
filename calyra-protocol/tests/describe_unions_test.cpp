// The description of a packet of each union: its case name around its
// record's, character for character.

#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/packets/game/unit.hpp"
#include "calyra-protocol/packets/login/packets.hpp"
#include "calyra-protocol/serverbound/config.hpp"
#include "calyra-protocol/serverbound/game.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace calyra_protocol {
namespace {

namespace game = packets::game;

// Each union is built from a record, and its text is the case name with the record's own
// description in parentheses. The case name lacks the Clientbound or Serverbound prefix that the
// record carries.
TEST(PacketDescription, UnionsNameTheirCaseAroundTheRecord) {
    const game::GameClientboundPacket keep_alive{game::ClientboundKeepAlive{5}};
    EXPECT_EQ(fmt::format("{}", keep_alive), "KeepAlive(ClientboundKeepAlive { id: 5 })");
    // The # form puts each level on its own lines, indented by four spaces, with a comma after
    // every element.
    EXPECT_EQ(fmt::format("{:#}", keep_alive),
              "KeepAlive(\n    ClientboundKeepAlive {\n        id: 5,\n    },\n)");
    // A record without fields prints its name alone, without braces.
    EXPECT_EQ(fmt::format("{}", game::GameClientboundPacket{game::ClientboundBundleDelimiter{}}),
              "BundleDelimiter(ClientboundBundleDelimiter)");
    EXPECT_EQ(fmt::format("{}",
                          packets::config::ConfigClientboundPacket{
                              packets::config::ClientboundFinishConfiguration{}}),
              "FinishConfiguration(ClientboundFinishConfiguration)");
    EXPECT_EQ(fmt::format("{}",
                          packets::login::LoginClientboundPacket{
                              packets::login::ClientboundLoginCompression{256}}),
              "LoginCompression(ClientboundLoginCompression { compression_threshold: 256 })");
    // Only the hostname is set, so the version, port and intention in the expected text are the
    // record's defaults. A changed default has to be changed here too.
    serverbound::handshake::ServerboundIntention hello;
    hello.hostname = "127.0.0.1";
    EXPECT_EQ(fmt::format("{}", serverbound::handshake::HandshakeServerboundPacket{hello}),
              "Intention(ServerboundIntention { protocol_version: 776, hostname: \"127.0.0.1\", "
              "port: 25565, intention: Login })");
    EXPECT_EQ(fmt::format("{}",
                          serverbound::config::ConfigServerboundPacket{
                              serverbound::config::ServerboundFinishConfiguration{}}),
              "FinishConfiguration(ServerboundFinishConfiguration)");
}

// Every packet of every state and direction has a description that starts
// with its case name around its record's name.
template <class Union, class Names>
void expect_every_packet(const Names& names, std::string_view prefix) {
    // Checked at compile time: the table has exactly one name per packet, which keeps names[id] in
    // range for the whole loop.
    static_assert(std::tuple_size_v<Names> == Union::count);
    for (std::uint32_t id = 0; id < Union::count; ++id) {
        const std::optional<Union> packet = Union::make(id);
        // A failed ASSERT leaves this helper but not the test that called it, so the unions after
        // it are still checked.
        ASSERT_TRUE(packet) << id;
        ASSERT_EQ(packet->id(), id);
        const std::string text = fmt::format("{}", *packet);
        // For KeepAlive with the prefix Clientbound, the text has to begin with
        // "KeepAlive(ClientboundKeepAlive". The fields are not compared, because they differ from
        // packet to packet.
        EXPECT_TRUE(text.starts_with(fmt::format("{}({}{}", names[id], prefix, names[id]))) << text;
        EXPECT_EQ(text.back(), ')') << text;
    }
    // Ids start at 0, so count itself is the first one that must be refused.
    EXPECT_FALSE(Union::make(static_cast<std::uint32_t>(Union::count)));
}

TEST(PacketDescription, EveryPacketIsDescribed) {
    namespace sb = serverbound;
    // The union is named explicitly and the type of the name table is deduced. A union paired with
    // a table of another length does not compile.
    expect_every_packet<game::GameClientboundPacket>(game::kCaseNames, "Clientbound");
    expect_every_packet<sb::game::GameServerboundPacket>(sb::game::kCaseNames, "Serverbound");
    expect_every_packet<sb::config::ConfigServerboundPacket>(sb::config::kCaseNames, "Serverbound");
    expect_every_packet<sb::login::LoginServerboundPacket>(sb::login::kCaseNames, "Serverbound");
    expect_every_packet<packets::config::ConfigClientboundPacket>(packets::config::kCaseNames,
                                                                  "Clientbound");
    expect_every_packet<packets::login::LoginClientboundPacket>(packets::login::kCaseNames,
                                                                "Clientbound");
}

}  // namespace
}  // namespace calyra_protocol
