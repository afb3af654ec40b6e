/*
 * Connects the proxy to the network side's own types. ProxySettings become a ProxyInspector whose
 * hooks forward HUD events, skin requests and session tokens to the senders and fetcher they were
 * given. The two functions at the end are the resolve and start_proxy entries of the default
 * services.
 */
#include "client-net/thread/proxy_link.hpp"

#include "client-net/proxy/proxy.hpp"
#include "client-net/resolve/address.hpp"
#include "client-net/skin/textures.hpp"

namespace client_net {

namespace {

// Adapts a SkinFetcher to the interface the proxy calls; proxy::SkinService is a different type
// from the SkinService that network_main owns.
class FetcherSkins final : public proxy::SkinService {
public:
    explicit FetcherSkins(SkinFetcher fetcher) : fetcher_(std::move(fetcher)) {}
    std::optional<proxy::PlayerSkinRef> decode_skin_textures(
        std::string_view value) const override {
        // A property that cannot be decoded gives no skin reference rather than an error.
        auto textures = decode_textures_property(value);
        if (!textures) return std::nullopt;
        return proxy::PlayerSkinRef{std::move(textures->url), textures->slim};
    }
    // A signature checked before the keys arrived counts as unsigned.
    bool verify_skin_signature(std::string_view value,
                               const std::optional<std::string>& signature) const override {
        return verify_property_signature(fetcher_, value, signature);
    }
    // No set is kept here: the reference is passed on as a download request.
    void shared_set_insert(std::string reference) override {
        request_skin_download(fetcher_, reference);
    }

private:
    SkinFetcher fetcher_;
};

}  // namespace

// The returned sink owns its sender. A failed send is dropped, so the proxy does not learn that
// the game side has gone.
proxy::HudSink screen_action_sink(Sender<NetEvent> to_game) {
    return [to_game = std::move(to_game)](std::unique_ptr<proxy::HudEvent> event) {
        (void)send_to_game(to_game, net_event::ScreenActionEvent{std::move(event)});
    };
}

std::shared_ptr<proxy::SkinService> proxy_skin_service(SkinFetcher fetcher) {
    return std::make_shared<FetcherSkins>(std::move(fetcher));
}

// An absent setting leaves its hook as the inspector was built. network_main passes no token
// sender, so there custom_payload is not set here and the tokens go through the relay instead.
proxy::ProxyInspector make_proxy_inspector(ProxySettings settings) {
    proxy::ProxyInspector inspector;
    inspector.events = screen_action_sink(std::move(settings.to_game));
    if (settings.skins) inspector.skins = proxy_skin_service(std::move(*settings.skins));
    if (settings.session_tokens)
        // Only the play state of the server the player joined hands out tokens.
        inspector.custom_payload = [tokens = std::move(*settings.session_tokens)](
                                       proxy::ProxyStreamState state, std::string_view channel,
                                       std::span<const std::uint8_t> data) {
            // Both tests must pass; a payload on another channel or from another stream state is
            // not forwarded by this hook.
            if (state == proxy::ProxyStreamState::Play && channel == session_channel)
                send_bounded_payload(tokens, data);
        };
    if (settings.texture_pack)
        inspector.server_pack =
            proxy::ServerPack{settings.texture_pack->pack, settings.texture_pack->content_hash};
    return inspector;
}

tl::expected<ResolvedServer, resolve::ResolutionError> resolve_with_service_record(
    platform::rt::Runtime&, const ServerAddress& address) {
    auto socket = resolve::resolve_server_address(address.host, address.port);
    if (!socket) return tl::unexpected(std::move(socket.error()));
    // Keeps the name as typed beside the resolved socket: the session is given the name, the proxy
    // the socket.
    return ResolvedServer{address, *socket};
}

tl::expected<ProxyStart, platform::rt::IoError> start_inspecting_proxy(
    const platform::rt::Endpoint& server, ProxySettings settings) {
    auto started = proxy::start_server_proxy(server, make_proxy_inspector(std::move(settings)));
    if (!started) return tl::unexpected(started.error());
    // The proxy's threads move into the result, so the proxy runs for as long as the caller keeps
    // the ProxyStart.
    return ProxyStart{started->local, std::move(started->messages), std::move(started->thread)};
}

}  // namespace client_net
