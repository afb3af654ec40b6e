#pragma once
// The game tick's own steps.

#include "calyra-client/plugins/base.hpp"

namespace calyra_client::plugins::tick {
// The game tick's own steps: the tick counter, the tick end after the
// position, and the headless client's walk and tick count.
class TickPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};
}  // namespace calyra_client::plugins::tick
