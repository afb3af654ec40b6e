#pragma once
// From the chunk column the network thread sends to the column the chunk
// store keeps.

#include "client/render/blocks/section_store.hpp"

namespace client_net::net_event {
struct ChunkColumnAdded;
}

namespace client::render {

// A section's blocks past its stored entries arrive as air.
ColumnSections column_from_message(const client_net::net_event::ChunkColumnAdded& message);

}  // namespace client::render
