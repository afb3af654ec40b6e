#pragma once
// How the network thread hands its services to the server proxy and the
// address resolver.

#include "client-net/messages.hpp"
#include "client-net/proxy/inspector.hpp"
#include "client-net/thread/network_thread.hpp"

namespace client_net {

// Each HUD event the proxy reads goes to the game thread as a screen action;
// once the game thread is gone they are dropped.
proxy::HudSink screen_action_sink(Sender<NetEvent> to_game);

// The skin fetcher as the proxy asks for it.
std::shared_ptr<proxy::SkinService> proxy_skin_service(SkinFetcher fetcher);

proxy::ProxyInspector make_proxy_inspector(ProxySettings settings);

// The server's address with its service record followed; the handshake
// keeps the name the player gave.
tl::expected<ResolvedServer, resolve::ResolutionError> resolve_with_service_record(
    platform::rt::Runtime&, const ServerAddress& address);

tl::expected<ProxyStart, platform::rt::IoError> start_inspecting_proxy(
    const platform::rt::Endpoint& server, ProxySettings settings);

}  // namespace client_net
