#pragma once
// Tells every subscriber that a game tick ran, with the number of ticks so
// far, over a channel of its own: code outside the store (a task, another
// thread) can pace itself by the game.

#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::rt {
template <class T>
class Receiver;
}  // namespace platform::rt

namespace calyra::tick_broadcast {

class TickBroadcast {
public:
    TickBroadcast();
    TickBroadcast(TickBroadcast&&) noexcept;
    TickBroadcast& operator=(TickBroadcast&&) noexcept;
    ~TickBroadcast();

    // A new subscriber; it sees the ticks from the next one on. Dropping
    // the receiver ends the subscription.
    platform::rt::Receiver<std::uint64_t> subscribe();
    std::size_t subscribers() const;
    // Counts a tick and sends its number to every subscriber still there.
    void send_tick();
    std::uint64_t ticks() const { return ticks_; }

private:
    struct Subscribers;
    std::unique_ptr<Subscribers> subscribers_;
    std::uint64_t ticks_ = 0;
};

class TickBroadcastPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra::tick_broadcast::TickBroadcastPlugin"; }
};

}  // namespace calyra::tick_broadcast
