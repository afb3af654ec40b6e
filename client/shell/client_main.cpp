#include "client/shell/client_main.hpp"

#include "client-net/texts.hpp"
#include "client-net/thread/calyra_session.hpp"
#include "client-net/thread/network_thread.hpp"
#include "client/render/block_states.hpp"
#include "client/shell/shell.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace client::shell {

client_net::NetStartConfig network_config(NetStartConfig config) {
    client_net::NetStartConfig net;
    net.skin_cache_dir = std::move(config.skins_dir);
    net.session_file = std::move(config.session_file);
    if (config.known_pack) {
        client_net::TexturePackIdentity pack;
        for (std::size_t i = 0; i < 8; ++i) {
            pack.pack.high = (pack.pack.high << 8) | config.known_pack->id[i];
            pack.pack.low = (pack.pack.low << 8) | config.known_pack->id[i + 8];
        }
        pack.content_hash = std::move(config.known_pack->hash);
        net.texture_pack = std::move(pack);
    }
    net.address = std::move(config.address);
    net.player_name = std::move(config.username);
    net.view_distance = config.view_distance;
    return net;
}

tl::expected<platform::rt::Thread, ClientError> start_network_thread(NetStartConfig config,
                                                                     client_net::NetEnds ends) {
    if (auto ok = check_address(config.address); !ok)
        return tl::unexpected(resources::client_error_net_option(std::move(ok.error())));
    if (auto ok = check_username(config.username); !ok)
        return tl::unexpected(resources::client_error_net_option(std::move(ok.error())));
    auto thread = client_net::start_network_thread(
        network_config(std::move(config)), std::move(ends),
        client_net::default_network_services(client_net::calyra_session_starter()));
    if (!thread) return tl::unexpected(resources::client_error_net(std::move(thread.error())));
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

tl::expected<std::shared_ptr<const render::BakedBlockModels>, ClientError> bake_client_models(
    const ClientConfig& config, std::FILE* err) {
    const auto states = render::describe_block_states();
    render::BakeConfig bake{{config.client_jar, config.packs, config.asset_store},
                            std::clamp(std::thread::hardware_concurrency(), 1u, 8u)};
    auto baked = TRY(render::bake_block_models(bake, states));
    for (const std::string& line : bake_warning_lines(baked.warnings))
        fmt::print(err, "{}\n", line);
    return std::make_shared<const render::BakedBlockModels>(std::move(baked));
}

int client_main(const std::vector<std::string>& args) {
    auto parsed = parse_client_args(args);
    if (auto* exit = std::get_if<CliExit>(&parsed)) {
        fmt::print(stdout, "{}", exit->out);
        fmt::print(stderr, "{}", exit->err);
        return exit->code;
    }
    auto startup = prepare_startup(std::get<ClientArgs>(std::move(parsed)),
                                   Environment::from_process(), stderr);
    if (!startup) {
        fmt::print(stderr, "Hata: {}\n", startup.error().display());
        return 1;
    }
    auto [net_ends, game_ends] = client_net::make_net_game_channels();
    auto network = start_network_thread(std::move(startup->net), std::move(net_ends));
    if (!network) {
        fmt::print(stderr, "Hata: {}\n", network.error().display());
        return 1;
    }
    auto models = bake_client_models(startup->config, stderr);
    if (!models) {
        fmt::print(stderr, "Hata: {}\n", models.error().display());
        // Letting go of the game side's ends tells the network thread to stop.
        { auto dropped = std::move(game_ends); }
        finish_network_thread(*network, 1, stderr);
        return 1;
    }
    // The loop ends with the quit command sent, or with the game side's
    // ends dropped: either way the network thread is on its way out.
    auto ran = run_event_loop(std::move(startup->config), std::move(*models), std::move(game_ends));
    const int code = ran ? 0 : 1;
    if (!ran) fmt::print(stderr, "Hata: {}\n", ran.error().display());
    finish_network_thread(*network, code, stderr);
    return code;
}

}  // namespace client::shell
