// The channel ends that carry the messages between the two threads,
// compiled once for both message types.
#include "client-net/messages.hpp"

CLIENT_NET_CHANNEL_MEMBERS(template, client_net::NetEvent)
CLIENT_NET_CHANNEL_MEMBERS(template, client_net::GameCommand)
