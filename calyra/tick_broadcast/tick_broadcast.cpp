/*
 * Each run of the GameTick schedule raises a counter and sends the new number down one channel per
 * subscriber, dropping any sender whose send fails.
 */
#include "calyra/tick_broadcast/tick_broadcast.hpp"

#include "calyra-entity/schedules.hpp"
#include "platform/rt/channel.hpp"

#include <vector>

namespace calyra::tick_broadcast {

struct TickBroadcast::Subscribers {
    std::vector<platform::rt::Sender<std::uint64_t>> senders;
};

// The special members are defined here because unique_ptr needs the complete Subscribers type to
// destroy it.
TickBroadcast::TickBroadcast() : subscribers_(std::make_unique<Subscribers>()) {}
TickBroadcast::TickBroadcast(TickBroadcast&&) noexcept = default;
TickBroadcast& TickBroadcast::operator=(TickBroadcast&&) noexcept = default;
TickBroadcast::~TickBroadcast() = default;

platform::rt::Receiver<std::uint64_t> TickBroadcast::subscribe() {
    auto [sender, receiver] = platform::rt::channel<std::uint64_t>();
    subscribers_->senders.push_back(std::move(sender));
    return std::move(receiver);
}

// A subscriber that has let go is still counted until the next tick.
std::size_t TickBroadcast::subscribers() const {
    return subscribers_->senders.size();
}

void TickBroadcast::send_tick() {
    ++ticks_;
    auto& senders = subscribers_->senders;
    std::erase_if(senders, [&](const platform::rt::Sender<std::uint64_t>& s) {
        return !s.send(ticks_).has_value();
    });
}

namespace {

void send_tick_broadcast(platform::ecs::ResMut<TickBroadcast> broadcast) {
    // Ticking this way does not mark the resource as changed.
    broadcast.bypass_change_detection().send_tick();
}

}  // namespace

void TickBroadcastPlugin::build(platform::ecs::App& app) {
    app.init_resource<TickBroadcast>();
    app.add_systems(calyra_entity::GameTick, platform::ecs::sys<&send_tick_broadcast>);
}

}  // namespace calyra::tick_broadcast
