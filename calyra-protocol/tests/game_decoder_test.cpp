// The game decoder as a whole: every id reaches its own reader, and what a
// reader leaves or misses.

#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

TEST(GameDecoder, EveryIdReachesItsOwnReader) {
    // The ids whose packets have no fields. An empty body is complete for these and too short for
    // the rest, so a new packet without fields has to be added here.
    constexpr std::uint32_t units[] = {0, 12, 50, 67, 118, 139};
    for (std::uint32_t id = 0; id < GameClientboundPacket::count; ++id) {
        auto r = decode(id, Body());
        if (std::find(std::begin(units), std::end(units), id) != std::end(units)) {
            ASSERT_TRUE(r.has_value()) << id;
            EXPECT_EQ(r->id(), id);
            continue;
        }
        ASSERT_FALSE(r.has_value()) << "id " << id << " decoded from an empty body";
        // The pointer is null for an error of another kind, so the assertion below has to come
        // before its fields are read.
        const auto* p = r.error().get_if<read_error::Parse>();
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(p->packet_id, id);
        EXPECT_EQ(p->packet_name, kPacketNames[id]);
    }
    // This local hides the keep function from the shared header. The record name shows which type
    // the table built for id 44.
    auto keep = decode(44, Body().i64(9));
    ASSERT_TRUE(keep.has_value());
    EXPECT_EQ(keep->visit([]<class R>(const R&) { return std::string(R::record_name); }),
              "ClientboundKeepAlive");
    // Both name tables are indexed by packet id, so one entry too many or too few shifts all names
    // after it.
    EXPECT_EQ(kPacketNames[104], "set_health");
    EXPECT_EQ(kPacketNames[41], "mount_screen_open");
    EXPECT_EQ(kCaseNames[65], "PlayerChat");
    EXPECT_EQ(kCaseNames[140], "ShowDialog");
    // 141 comes right after the last id, 140, and the other value is the largest the type can
    // hold.
    for (std::uint32_t id : {141u, 4294967295u}) {
        auto r = decode(id, Body());
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().display(), fmt::format("Unknown packet id {} in state GamePacket", id));
    }
}

TEST(GameDecoder, TrailingBytesAreIgnoredAndShortBodiesNamed) {
    auto bundle = decode(0, Body().raw({1, 2, 3}));
    ASSERT_TRUE(bundle.has_value());
    EXPECT_TRUE(bundle->is<ClientboundBundleDelimiter>());
    // All three fields are read, and the two bytes after them are left over without an error.
    auto& health = record<ClientboundSetHealth>(Body().f32(20).varint(20).f32(5).raw({9, 9}));
    EXPECT_EQ(health.food, 20);
    // This checks the whole text, with packet name and id; failure returns only the part after the
    // colon.
    auto cut = decode(104, Body().f32(20));
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error().display(),
              "Error reading packet set_health (id 104): failed to fill whole buffer");
    // One byte short of the eight that the id needs.
    EXPECT_EQ(failure<ClientboundKeepAlive>(Body().raw({1, 2, 3, 4, 5, 6, 7})), kEof);
    EXPECT_EQ(failure<ClientboundPing>(Body().raw({1, 2, 3})), kEof);
}
}  // namespace
}  // namespace calyra_protocol::packets::game
