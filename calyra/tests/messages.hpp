#pragma once
// Reads a store's messages of one type from outside its systems.

#include "platform/ecs/ecs.hpp"

#include <vector>

namespace calyra::testing {

// The messages of type T written since the last take (or since it was made).
template <class T>
class Seen {
public:
    explicit Seen(platform::ecs::World& world) : state_(world) {}
    std::vector<T> take(platform::ecs::World& world) {
        std::vector<T> out;
        (void)state_.run(world, [&](platform::ecs::MessageReader<T> r) {
            for (const T& m : r.read()) out.push_back(m);
        });
        return out;
    }

private:
    platform::ecs::SystemState<platform::ecs::MessageReader<T>> state_;
};

}  // namespace calyra::testing
