#include "client-net/messages.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace client_net {
namespace {

TEST(Channels, QueuedEventsSurviveTheLastSenderInOrder) {
    auto [net, game] = make_net_game_channels();
    std::thread network([to_game = std::move(net.to_game)]() mutable {
        for (int i = 0; i < 1000; ++i)
            ASSERT_FALSE(send_to_game(to_game, net_event::ChatLine{std::to_string(i)}));
    });
    network.join();
    for (int i = 0; i < 1000; ++i) {
        auto event = game.events.try_take();
        ASSERT_TRUE(event);
        EXPECT_EQ(std::get<net_event::ChatLine>(*event).text, std::to_string(i));
    }
    EXPECT_FALSE(game.events.try_take());
    EXPECT_TRUE(game.events.senders_gone());
}

TEST(Channels, SendsFailOnceTheOtherSideIsGone) {
    auto [net, game] = make_net_game_channels();
    { GameEnds gone = std::move(game); }
    auto back = send_to_game(net.to_game, net_event::Status{"x"});
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<net_event::Status>(*back).text, "x");

    auto [net2, game2] = make_net_game_channels();
    { NetEnds gone = std::move(net2); }
    send_game_command(game2.to_net, game_command::Quit{});  // dropped without a fault
}

TEST(Channels, CommandsDrainInArrivalOrderAndInputIsShared) {
    auto [net, game] = make_net_game_channels();
    send_game_command(game.to_net, game_command::SelectHotbarSlot{3});
    send_game_command(game.to_net, game_command::Quit{});
    auto commands = receive_game_commands(net.commands);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(std::get<game_command::SelectHotbarSlot>(commands[0]).slot, 3);
    EXPECT_TRUE(std::holds_alternative<game_command::Quit>(commands[1]));
    EXPECT_TRUE(receive_game_commands(net.commands).empty());

    EXPECT_EQ(net.input.read(), InputState{});
    InputState s;
    s.yaw = 90;
    s.forward = true;
    game.input.write(s);
    EXPECT_EQ(net.input.read(), s);
}

}  // namespace
}  // namespace client_net
