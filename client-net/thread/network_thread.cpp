/*
 * Checks the start values, starts the thread, and takes it from address lookup to the session
 * loop. start_network_thread returns its failures to the caller; once the thread runs,
 * run_network_thread wraps network_main and failures travel as events instead. network_main
 * resolves the server, starts the skin service and proxy, builds the relay plugin, and joins the
 * session through the proxy. Its locals own the helpers, so the order of their declarations is
 * also the order of shutdown, reversed.
 */
#include "client-net/thread/network_thread.hpp"

#include "client-net/console/console.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/texts.hpp"
#include "client-net/thread/proxy_link.hpp"
#include "client-net/token/session_token.hpp"

#include "client-net/thread/print.hpp"
#include "client-net/thread/session_plugins.hpp"

#include "platform/rt/runtime.hpp"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>

namespace client_net {

namespace {

// For messages sent on the way out, where a failed send would change nothing.
void send_ignoring_failure(const Sender<NetEvent>& to_game, NetEvent event) {
    (void)send_to_game(to_game, std::move(event));
}

// An unreachable key service costs the join at most this long.
constexpr auto key_wait = std::chrono::seconds(3);

// The body proper; every early return drops what it holds. The owners of
// the helper threads come first, so that they go last: each helper ends
// once what feeds it (the store and its relay, the proxy) is gone, and is
// joined then.
void network_main(std::unique_ptr<platform::rt::Runtime> runtime, NetStartConfig config,
                  ServerAddress address, NetEnds ends, NetworkServices services) {
    // A true result counts as a failed send. The body then ends before any helper has started,
    // without a Disconnected event, which would have to take the same channel.
    if (send_to_game(ends.to_game,
                     net_event::Status{fmt::format(texts::connecting, address.display())}))
        return;

    auto resolved = services.resolve(*runtime, address);
    if (!resolved) {
        send_ignoring_failure(ends.to_game, net_event::Disconnected{fmt::format(
                                                texts::resolve_failed, address.display(),
                                                resolved.error().display())});
        return;
    }
    // The lookup is the last use of this runtime, so it is freed before the long-running part; the
    // calyra session core makes its own.
    runtime.reset();

    std::optional<SkinService> skin_service;
    if (services.start_skins)
        skin_service.emplace(services.start_skins(config.skin_cache_dir, ends.to_game));
    // Without start_skins this stays empty, which also leaves the proxy without skins and skips
    // the key wait and the relay's hand-over below.
    std::optional<SkinFetcher> skins;
    if (skin_service) skins = skin_service->fetcher;

    std::optional<SessionPayloadReceiver> tokens;
    std::optional<SessionPayloadSender> token_sender;
    // Both ends are set together, so the later test of tokens alone is enough to dereference
    // token_sender.
    if (config.session_file) {
        auto [tx, rx] = platform::rt::channel<std::vector<std::uint8_t>>();
        token_sender.emplace(std::move(tx));
        tokens.emplace(std::move(rx));
    }
    // The relay hands the tokens to the saver; the proxy needs no copy.
    auto proxy = services.start_proxy(
        resolved->socket, ProxySettings{ends.to_game, skins, config.texture_pack, std::nullopt});
    if (!proxy) {
        send_ignoring_failure(ends.to_game, net_event::Disconnected{fmt::format(
                                                texts::connect_failed, proxy.error().display())});
        return;
    }

    // Waits before the session joins, because a signature checked without the keys counts as
    // unsigned. The result is ignored: after three seconds the join goes ahead anyway. This must
    // also come before *skins is moved into the plugin.
    if (skins) (void)skins->keys->wait_for(key_wait);

    std::optional<Console> console;
    if (services.start_console) console.emplace(services.start_console());
    // Declared ahead of plugin so that it is destroyed later: the plugin takes the token sender,
    // and the saver ends once that is gone.
    platform::rt::Thread saver;
    // Kept for a session that cannot start: the relay that would have
    // reported it may never have run.
    const Sender<NetEvent> to_game = ends.to_game;
    relay::RelayPlugin plugin = relay::make_relay(
        std::move(ends), config.view_distance,
        console ? std::move(console->channels) : unattached_console(), std::move(proxy->messages));
    if (skins) plugin = relay::hand_over_put(std::move(plugin), std::move(*skins));
    if (tokens) {
        saver = start_session_saver(config.player_name, *config.session_file, std::move(*tokens));
        plugin = relay::hand_over_relay(std::move(plugin), std::move(*token_sender));
    }

    // Whether the relay in the store has closed, for the case where the
    // store goes before the loop could ask.
    auto relay_closed = std::make_shared<std::atomic<bool>>(false);
    // The session is told the server's real name but connects to the proxy's local endpoint, so
    // the traffic passes through the proxy.
    JoinRequest join{resolved->name, proxy->local, config.player_name, config.view_distance, {}};
    // Captures plugin by reference, so the callback may run only while this function does. The
    // flag is shared by value because the store may outlive or predecease the loop's interest in
    // it.
    join.add_plugins = [&plugin, relay_closed](platform::ecs::App& app) {
        add_network_plugins(app, plugin, relay_closed);
    };
    auto core = services.start_session(join);
    if (!core) {
        // A set flag means the relay ran and closed, so the end has been reported already; sending
        // here would give the game a second Disconnected event.
        if (!relay_closed->load())
            send_ignoring_failure(to_game, net_event::Disconnected{fmt::format(
                                               texts::connect_failed, core.error().cause())});
        return;
    }

    std::unique_ptr<LoopClock> clock =
        services.make_clock ? services.make_clock() : std::make_unique<SteadyLoopClock>();
    // The trackers are cleared after both schedules, and the exit request is read last, so a pass
    // that asks to stop is still completed. Leaving the loop returns from the body, which drops
    // the session and then the helpers.
    run_fixed_rate(*clock, [&](bool game_tick) {
        (*core)->run_pass();
        if (game_tick) (*core)->run_game_tick();
        (*core)->end_pass();
        return relay::relay_exit_requested((*core)->world()) ? PassOutcome::Stop
                                                             : PassOutcome::Continue;
    });
}

}  // namespace

// make_clock stays empty, which selects SteadyLoopClock, and start_console keeps the default from
// its declaration.
NetworkServices default_network_services(SessionStarter start_session) {
    NetworkServices s;
    s.start_session = std::move(start_session);
    s.start_skins = [](std::optional<std::filesystem::path> dir, Sender<NetEvent> to_game) {
        return start_skin_service(std::move(dir), std::move(to_game));
    };
    s.resolve = resolve_with_service_record;
    s.start_proxy = start_inspecting_proxy;
    return s;
}

void run_network_thread(std::unique_ptr<platform::rt::Runtime> runtime, NetStartConfig config,
                        ServerAddress address, NetEnds ends, NetworkServices services) {
    // The guard's own sender outlives whatever the body drops.
    const Sender<NetEvent> guard = ends.to_game;
    // By the time a handler runs, unwinding has destroyed the body's locals, helper threads
    // included. The exception's own text goes to the console; the game gets a general message.
    try {
        network_main(std::move(runtime), std::move(config), std::move(address), std::move(ends),
                     std::move(services));
    } catch (const std::exception& e) {
        print_line(stderr, texts::crash_detail, e.what());
        send_ignoring_failure(guard, net_event::Disconnected{std::string(texts::crashed)});
    } catch (...) {
        print_line(stderr, texts::crash_unknown);
        send_ignoring_failure(guard, net_event::Disconnected{std::string(texts::crashed)});
    }
}

tl::expected<platform::rt::Thread, NetStartError> start_network_thread(NetStartConfig config,
                                                                       NetEnds ends,
                                                                       NetworkServices services) {
    auto address = parse_server_address(config.address);
    if (!address) return tl::unexpected(address.error());
    if (auto name = check_player_name(config.player_name); !name)
        return tl::unexpected(name.error());
    std::unique_ptr<platform::rt::Runtime> runtime;
    // Made on the caller's thread, so that a failure comes back as a start error rather than as an
    // event.
    try {
        runtime = std::make_unique<platform::rt::Runtime>();
    } catch (const std::exception& e) {
        return tl::unexpected(NetStartError{NetStartError::Runtime{e.what()}});
    }
    struct Start {
        std::unique_ptr<platform::rt::Runtime> runtime;
        NetStartConfig config;
        ServerAddress address;
        NetEnds ends;
        NetworkServices services;
    };
    // The runtime pointer is move-only; holding it through a shared_ptr keeps the lambda copyable.
    // The lambda moves the parts out, so it can do its work once.
    auto start =
        std::make_shared<Start>(Start{std::move(runtime), std::move(config), std::move(*address),
                                      std::move(ends), std::move(services)});
    auto thread = platform::rt::Thread::start("quenk-net", [start] {
        run_network_thread(std::move(start->runtime), std::move(start->config),
                           std::move(start->address), std::move(start->ends),
                           std::move(start->services));
    });
    if (!thread) return tl::unexpected(NetStartError{NetStartError::Thread{thread.error()}});
    return std::move(*thread);
}

}  // namespace client_net
