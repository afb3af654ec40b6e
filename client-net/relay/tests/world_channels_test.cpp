// The world relay's plugin channels: the action channel's registration,
// the metrics answer and the session channel.

#include "calyra-protocol/packets/game/player.hpp"
#include "client-net/relay/tests/world_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace client_net::relay {
namespace {

using namespace testing;

// The bytes go in exactly as given, with no length prefix, and embedded NULs survive as long as
// the view covers them.
pk::ClientboundCustomPayload payload(std::string_view channel, std::string_view data) {
    return {registries::Identifier(channel), std::vector<std::uint8_t>(data.begin(), data.end())};
}

// Writes each custom payload as channel=data in sending order, so one comparison checks the name,
// content and sequence.
std::vector<std::string> channels_sent(const WorldFixture& f) {
    std::vector<std::string> out;
    for (const auto& p : f.sent_of<sb::ServerboundCustomPayload>())
        out.push_back(p.identifier.to_string() + "=" + std::string(p.data.begin(), p.data.end()));
    return out;
}

TEST(WorldRelay, TheActionChannelOpensOnAnExactRegistration) {
    using namespace std::string_literals;
    struct Case {
        std::string data;
        bool opens;
    };
    // Names in a registration are separated by NUL bytes, and empty names between them are
    // skipped. The `s` suffix is needed because a plain literal would end at its first NUL. The
    // two longer names contain the channel as a substring, so the match must cover a whole name.
    const Case cases[] = {
        {"a\0drovstrike:action"s, true},
        {"\0\0drovstrike:action\0"s, true},
        {"drovstrike:actionx", false},
        {"quenk:drovstrike:action", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        WorldFixture f;
        f.receive(payload("minecraft:register", c.data));
        f.run();
        EXPECT_EQ(f.relay().action_channel_open, c.opens);
        // Opening the channel sends two packets: the relay's own registration and a short payload
        // on the action channel. No metrics are waiting here; the next test adds them as a third.
        EXPECT_EQ(f.sent.size(), c.opens ? 2u : 0u);
    }
}

TEST(WorldRelay, RegistrationAnswersWithTheMetricsOnce) {
    WorldFixture f;
    f.relay().screen_metrics = ScreenMetricsValue{1920, 1080, 3, 0};
    // The dirty flag marks metrics set before the channel was open, which must wait for the
    // registration.
    f.relay().screen_metrics_dirty = true;
    // Both spellings name the same channel, since an identifier without a namespace gets
    // "minecraft". Two registrations in one pass must still give three packets in all, not six.
    f.receive(payload("register", "drovstrike:action"));
    f.receive(payload("minecraft:register", "drovstrike:action"));
    f.run();
    const auto sent = f.sent_of<sb::ServerboundCustomPayload>();
    // The stub of the metrics payload gives an empty record; the queueing is ours.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(channels_sent(f)[0], "minecraft:register=drovstrike:action");
    EXPECT_EQ(sent[1].identifier.to_string(), "drovstrike:action");
    EXPECT_EQ(sent[1].data, (std::vector<std::uint8_t>{0x06, 0x01}));
    // Cleared once the metrics are queued, so they are not sent again.
    EXPECT_FALSE(f.relay().screen_metrics_dirty);
}

TEST(WorldRelay, LoginAnnouncesTheOwnIdThenTheSessionChannel) {
    for (bool with_saver : {false, true}) {
        SCOPED_TRACE(with_saver);
        WorldFixture f;
        auto [tx, rx] = platform::rt::channel<std::vector<std::uint8_t>>();
        // The session channel is registered only when the relay has somewhere to pass its
        // payloads, so the run without a sender must send nothing.
        if (with_saver) f.relay().session_token_sender = std::move(tx);
        pk::ClientboundLogin login;
        login.player_id = 42;
        login.common.dimension = registries::Identifier("overworld");
        f.receive(std::move(login));
        const auto ids = events_of<net_event::OwnEntityId>(f.run());
        ASSERT_EQ(ids.size(), 1u);
        // The fixture's player carries entity id 7, so 42 shows that the announced id is taken
        // from the login packet.
        EXPECT_EQ(ids[0].id, 42);
        ASSERT_TRUE(f.relay().world_info);
        EXPECT_EQ(f.relay().world_info->name, "minecraft:overworld");
        EXPECT_EQ(channels_sent(f),
                  with_saver ? std::vector<std::string>{"minecraft:register=quenk:session"}
                             : std::vector<std::string>{});
    }
}

TEST(WorldRelay, SessionPayloadsReachTheSaverUpToTheLimit) {
    WorldFixture f;
    auto [tx, rx] = platform::rt::channel<std::vector<std::uint8_t>>();
    f.relay().session_token_sender = std::move(tx);
    // 4096 bytes is the largest payload passed on. The one of 4097 bytes is dropped whole: the
    // queue is empty after the first, so no shortened copy arrives.
    f.receive(payload("quenk:session", std::string(4096, 'a')));
    f.receive(payload("quenk:session", std::string(4097, 'b')));
    f.run();
    auto first = rx.try_recv();
    ASSERT_TRUE(first.second);
    EXPECT_EQ(first.second->size(), 4096u);
    EXPECT_FALSE(rx.try_recv().second);
}

}  // namespace
}  // namespace client_net::relay
