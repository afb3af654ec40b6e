#pragma once
// The events through which systems send a packet for one client: the
// observer of each state encodes the packet and writes it to that client's
// connection. A packet of a state the connection is not in is dropped with
// a log line. Each state's send event has a header of its own, and the
// received packets' messages another, for the files that use only one.

#include "calyra-client/plugins/packet/config/events/receive.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/receive.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
