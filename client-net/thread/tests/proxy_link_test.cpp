/*
 * Checks what crosses from the proxy's hooks to the rest of the client: session payloads put on
 * the saver's channel, and HUD events handed to the game as screen actions. Each test calls the
 * hook directly and then reads the receiving end with a non-blocking try call, so no thread is
 * involved and a missing message shows as a failed expectation instead of a hang.
 */
#include "client-net/thread/proxy_link.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace client_net;

TEST(ProxyLinkTest, SessionTokensReachTheSaverOnlyFromPlayOnTheirChannelAndSize) {
    auto [net, game] = make_net_game_channels();
    auto [tx, rx] = platform::rt::channel<std::vector<std::uint8_t>>();
    ProxySettings settings{net.to_game, std::nullopt, std::nullopt, std::move(tx)};
    proxy::ProxyInspector inspector = make_proxy_inspector(std::move(settings));
    ASSERT_TRUE(inspector.custom_payload);
    using proxy::ProxyStreamState;
    const std::vector<std::uint8_t> body{'{', '}'};
    struct Case {
        ProxyStreamState state;
        std::string channel;
        std::vector<std::uint8_t> data;
    };
    // The first and last cases should get through. Each one between breaks a single condition:
    // stream state, a channel name one letter too long, an unrelated channel, and a size of 4097
    // against the limit of 4096.
    for (const Case& c :
         {Case{ProxyStreamState::Play, "quenk:session", body},
          Case{ProxyStreamState::Configuration, "quenk:session", body},
          Case{ProxyStreamState::Play, "quenk:sessions", body},
          Case{ProxyStreamState::Play, "minecraft:register", body},
          Case{ProxyStreamState::Play, "quenk:session", std::vector<std::uint8_t>(4097, 'x')},
          Case{ProxyStreamState::Play, "quenk:session", std::vector<std::uint8_t>(4096, 'y')}})
        inspector.custom_payload(c.state, c.channel, c.data);
    EXPECT_EQ(rx.try_recv().second, body);
    EXPECT_EQ(rx.try_recv().second->size(), 4096u);
    // An empty queue here proves that the four refused cases sent nothing.
    EXPECT_EQ(rx.try_recv().first, platform::rt::RecvStatus::Empty);
}

TEST(ProxyLinkTest, HudEventsReachTheGameAsScreenActionsUntilItIsGone) {
    auto [net, game] = make_net_game_channels();
    proxy::HudSink sink = screen_action_sink(net.to_game);
    sink(std::make_unique<proxy::HudEvent>(proxy::hud::ClearTitles{true}));
    auto e = game.events.try_take();
    ASSERT_TRUE(e);
    auto* screen = std::get_if<net_event::ScreenActionEvent>(&*e);
    ASSERT_TRUE(screen && screen->action);
    auto* clear = std::get_if<proxy::hud::ClearTitles>(screen->action.get());
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->reset);
    { GameEnds gone = std::move(game); }
    // The game's end is destroyed by now, so this passes if the sink simply survives the call.
    sink(std::make_unique<proxy::HudEvent>(proxy::hud::ClearDialog{}));
}

}  // namespace
