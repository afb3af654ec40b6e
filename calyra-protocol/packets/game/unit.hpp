#pragma once
// The game records that carry no fields.

#include "calyra-protocol/packets/common/records.hpp"

namespace calyra_protocol::packets::game {

CALYRA_UNIT_RECORD(ClientboundBundleDelimiter);
CALYRA_UNIT_RECORD(ClientboundChunkBatchStart);
CALYRA_UNIT_RECORD(ClientboundLowDiskSpaceWarning);

}  // namespace calyra_protocol::packets::game
