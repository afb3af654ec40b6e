#pragma once
// The server's block changes, applied to the world unless a prediction of
// the client's own is waiting for them.

#include "blocks/block_state.hpp"
#include "calyra-client/block_updates.hpp"
#include "calyra-client/gameplay/common.hpp"
#include "calyra-client/plugins/interact.hpp"

#include <utility>
#include <vector>

namespace calyra_client::plugins::block_update {

using namespace calyra_client::gameplay;

// The session core's queue: its block handlers fill it.
using calyra_client::QueuedServerBlockUpdates;

void handle_block_update_event(Query<Mut<QueuedServerBlockUpdates>, const WorldName&,
                                     Mut<interact::BlockStatePredictionHandler>>
                                   q,
                               Res<Worlds> worlds);

class BlockUpdatePlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override {
        return "calyra_client::plugins::block_update::BlockUpdatePlugin";
    }
};

}  // namespace calyra_client::plugins::block_update
