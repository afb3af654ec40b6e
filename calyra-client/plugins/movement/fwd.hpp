#pragma once
// The movement state's name, for headers that only query it.

namespace calyra_client::plugins::movement {
struct ClientMovementState;
}  // namespace calyra_client::plugins::movement
