#pragma once
// How the network thread hands its services to the server proxy.

#include "client-net/messages.hpp"
#include "client-net/proxy/inspector.hpp"

namespace client_net {

// Each HUD event the proxy reads goes to the game thread as a screen action;
// once the game thread is gone they are dropped.
proxy::HudSink screen_action_sink(Sender<NetEvent> to_game);

}  // namespace client_net
