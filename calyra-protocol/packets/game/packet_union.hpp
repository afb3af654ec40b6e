#pragma once
// The game state's union of packets from the server and its reader, with
// the records named but not defined: the files that only move, look up or
// dispatch packets by id do not pay for the records' layouts. Include
// packet.hpp (or the one record header) to build or read a record.

#include "calyra-protocol/generated/game_clientbound.hpp"

namespace calyra_protocol::packets::game {

using common::ClientboundClearDialog;
using common::ClientboundCookieRequest;
using common::ClientboundCustomPayload;
using common::ClientboundCustomReportDetails;
using common::ClientboundDisconnect;
using common::ClientboundKeepAlive;
using common::ClientboundPing;
using common::ClientboundResourcePackPop;
using common::ClientboundResourcePackPush;
using common::ClientboundServerLinks;
using common::ClientboundStoreCookie;
using common::ClientboundTransfer;
using common::ClientboundUpdateTags;

}  // namespace calyra_protocol::packets::game
