#pragma once
// Chunk columns and block changes for the game thread. The packets of a pass
// only note what they name; once all of them are handled (the session core
// has stored its chunks by then) the columns still in view are flattened and
// sent once each, and block changes and block-entity lists go out only for
// columns the game thread holds.

#include "calyra-client/client.hpp"
#include "calyra-world/chunk.hpp"
#include "client-net/relay/relay.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace client_net::relay {

struct BlockChange {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint16_t state = 0;
};

// What the packets of one run named, in packet order.
struct ColumnWork {
    std::vector<ColumnPos> received;
    std::vector<std::pair<ColumnPos, std::vector<BlockEntityRecord>>> block_entities;
    std::vector<BlockChange> changes;
    bool center_changed = false;
};

SectionRecord flatten_section(const calyra_world::PalettedContainer& states);

// Removes the column from the sent set and tells the game thread when it
// was there.
void forget_column(Relay& relay, ColumnPos pos);

// Once per run after every packet: drops the columns the view left when its
// centre moved, sends the received columns in view, then their block-entity
// lists and the block changes of held columns.
void flush_columns(Relay& relay, ColumnWork& work, const calyra_client::WorldHolder& holder);

// Fits the view grid to a new view distance: the radius becomes
// max(distance, 2) + 3; sent columns that fall outside (or that the grid no
// longer holds) are removed on the game side. Nothing changes when the
// grid keeps its size.
void resize_view_grid(Relay& relay, calyra_client::WorldHolder& holder, std::uint8_t view_distance);

}  // namespace client_net::relay
