#include "client/shell/client_main.hpp"

#include "client/shell/shell.hpp"

#include <fmt/format.h>
#include <pthread.h>

#include <chrono>

namespace client::shell {

tl::expected<std::thread, ClientError> start_network_thread(NetStartConfig config,
                                                            client_net::NetEnds ends) {
    if (auto ok = check_address(config.address); !ok)
        return tl::unexpected(resources::client_error_invalid(ok.error()));
    if (auto ok = check_username(config.username); !ok)
        return tl::unexpected(resources::client_error_invalid(ok.error()));
    try {
        std::thread thread([ends = std::move(ends)]() mutable {
            if (client_net::send_to_game(ends.to_game, client_net::net_event::Status{
                                                           std::string(network_missing_status)}))
                return;
            while (true) {
                for (auto& command : client_net::receive_game_commands(ends.commands))
                    if (std::holds_alternative<client_net::game_command::Quit>(command)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        pthread_setname_np(thread.native_handle(), "quenk-net");
        return thread;
    } catch (const std::system_error& e) {
        return tl::unexpected(resources::client_error_net(
            fmt::format("ağ iş parçacığı başlatılamadı: {}", e.what())));
    }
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
    // The network thread is never joined; the process ends with this function.
    network->detach();
    auto ran = run_event_loop(std::move(startup->config), std::move(game_ends));
    if (!ran) {
        fmt::print(stderr, "Hata: {}\n", ran.error().display());
        return 1;
    }
    return 0;
}

}  // namespace client::shell
