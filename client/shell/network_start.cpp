#include "client/shell/network_start.hpp"

#include "client-net/texts.hpp"
#include "client-net/thread/calyra_session.hpp"
#include "client-net/thread/network_thread.hpp"
#include "client/resources/skins.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace client::shell {
namespace {

client_net::NetStartConfig network_config(NetStartConfig config) {
    client_net::NetStartConfig net;
    net.skin_cache_dir = std::move(config.skins_dir);
    net.session_file = std::move(config.session_file);
    if (config.known_pack) {
        client_net::TexturePackIdentity pack;
        pack.pack = config.known_pack->id;
        pack.content_hash = std::move(config.known_pack->hash);
        net.texture_pack = std::move(pack);
    }
    net.address = std::move(config.address);
    net.player_name = std::move(config.username);
    net.view_distance = config.view_distance;
    return net;
}

}  // namespace

tl::expected<platform::rt::Thread, ClientError> start_network_thread(NetStartConfig config,
                                                                     client_net::NetEnds ends) {
    if (auto ok = client_net::parse_server_address(config.address); !ok)
        return tl::unexpected(client_error_net_option(std::move(ok.error())));
    if (auto ok = client_net::check_player_name(config.username); !ok)
        return tl::unexpected(client_error_net_option(std::move(ok.error())));
    auto services = client_net::default_network_services(client_net::calyra_session_starter());
    // Skins are decoded once, on the skin thread, with the client's decoder.
    services.start_skins = [](std::optional<std::filesystem::path> dir,
                              client_net::Sender<client_net::NetEvent> to_game) {
        client_net::SkinServiceSettings settings;
        settings.decode =
            [](std::span<const std::uint8_t> png) -> std::optional<std::vector<std::uint8_t>> {
            auto image = resources::decode_skin_image(png);
            if (!image) return std::nullopt;
            return std::move(image->pixels);
        };
        return client_net::start_skin_service(std::move(dir), std::move(to_game),
                                              std::move(settings));
    };
    auto thread = client_net::start_network_thread(network_config(std::move(config)),
                                                   std::move(ends), std::move(services));
    if (!thread) return tl::unexpected(client_error_net(std::move(thread.error())));
    return std::move(*thread);
}

void finish_network_thread(platform::rt::Thread& network, int code, std::FILE* err,
                           std::chrono::nanoseconds limit) {
    if (network.join_for(limit)) return;
    fmt::print(err, client_net::texts::net_stop_late,
               std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    std::fflush(stdout);
    std::fflush(err);
    // Static objects the network thread may still use are not destroyed.
    std::_Exit(code);
}

}  // namespace client::shell
