#pragma once
// The mining state's name, for headers that only query it; mining.hpp
// includes the interaction systems and so cannot be included by them.

namespace calyra_client::plugins::mining {
struct Mining;
}  // namespace calyra_client::plugins::mining
