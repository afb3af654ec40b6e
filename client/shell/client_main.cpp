#include "client/shell/client_main.hpp"

#include "client/render/blocks/block_states.hpp"
#include "client/shell/network_start.hpp"
#include "client/shell/shell.hpp"
#include "platform/gpu/types.hpp"
#include "platform/os/system.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace client::shell {

namespace {
constexpr std::chrono::seconds close_limit{2};
}  // namespace

namespace {

// The packs that cannot be read at all are left out of the start, each with
// one warning: a server's pack the launcher keeps would otherwise stop every
// start. When none of them fails alone, they all go together.
void leave_out_unusable_packs(ClientConfig& config, const std::string& why, std::FILE* err) {
    std::vector<std::filesystem::path> kept;
    for (const auto& pack : config.packs) {
        auto alone =
            resources::build_resource_layers({config.client_jar, {pack}, config.asset_store});
        if (alone) {
            kept.push_back(pack);
            continue;
        }
        fmt::print(err, "Uyarı: {} doku paketi kullanılamıyor ({}); oyun onsuz açılıyor.\n",
                   resources::display_name(pack), alone.error().display());
    }
    if (kept.size() == config.packs.size()) {
        fmt::print(err, "Uyarı: doku paketleriyle açılamıyor ({}); oyun paketsiz açılıyor.\n", why);
        kept.clear();
    }
    config.packs = std::move(kept);
}

}  // namespace

tl::expected<std::shared_ptr<render::BakedBlockModels>, ClientError> bake_client_models(
    ClientConfig& config, std::FILE* err) {
    const auto states = render::describe_block_states();
    const auto bake_with = [&](const ClientConfig& c) {
        render::BakeConfig bake{c.layer_inputs(),
                                std::clamp(std::thread::hardware_concurrency(), 1u, 8u)};
        // The window's device is asked for the standard limits, which every
        // adapter it takes has.
        bake.atlas_limits.max_side = platform::gpu::Limits{}.max_texture_dimension_2d;
        return render::bake_block_models(bake, states);
    };
    auto attempt = bake_with(config);
    if (!attempt && !config.packs.empty()) {
        leave_out_unusable_packs(config, attempt.error().display(), err);
        attempt = bake_with(config);
    }
    auto baked = TRY(std::move(attempt));
    for (const std::string& line : bake_warning_lines(baked.warnings))
        fmt::print(err, "{}\n", line);
    return std::make_shared<render::BakedBlockModels>(std::move(baked));
}

int client_main(const std::vector<std::string>& args) {
    // A close request during the start is answered once the step under way
    // is done, as the window's would be; when the close has not finished in
    // time (the main thread stuck in a pack's work), the process ends with
    // the normal close's code.
    platform::os::catch_quit_signals(close_limit, 0);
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
    resources::LayerIndexCache layer_indexes;
    startup->config.layer_indexes = &layer_indexes;
    auto [net_ends, game_ends] = client_net::make_net_game_channels();
    auto network = start_network_thread(std::move(startup->net), std::move(net_ends));
    if (!network) {
        fmt::print(stderr, "Hata: {}\n", network.error().display());
        return 1;
    }
    auto models = bake_client_models(startup->config, stderr);
    if (models && platform::os::quit_requested()) {
        client_net::send_game_command(game_ends.to_net, client_net::game_command::Quit{});
        { auto dropped = std::move(game_ends); }
        finish_network_thread(*network, 0, stderr);
        return 0;
    }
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
