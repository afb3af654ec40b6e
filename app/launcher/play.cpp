#include "app/launcher/play.hpp"

#include "platform/base/try.hpp"
#include "platform/rt/process.hpp"

#include "app/launcher/app_state.hpp"
#include "app/launcher/shell.hpp"
#include "quenk-common/tasks.hpp"
#include "quenk-common/username.hpp"
#include "quenk-core/content_list.hpp"
#include "quenk-core/session.hpp"
#include "quenk-install/progress.hpp"

#include <fmt/format.h>

namespace app_launcher {

using quenk_common::LauncherError;
using quenk_core::log_line;

namespace {

// A signal that ends the client has no exit code; shells report 128 + signal.
std::optional<std::int32_t> exit_code_of(const platform::os::ExitStatus& status) {
    if (status.code) return static_cast<std::int32_t>(*status.code);
    if (status.signal) return 128 + *status.signal;
    return std::nullopt;
}

// The content list and the client program, then the services' preparation.
rt::awaitable<tl::expected<LaunchedGame, LauncherError>> prepare_game(
    AppState& state, const PlayServices& services, std::string username, bool repair,
    quenk_common::ProgressSink& progress) {
    auto client = services.client_path();
    CO_TRY(auto manifest,
           co_await quenk_core::load_content_list(state.root, state.config.content_list, progress));
    CO_TRY(auto program, std::move(client));
    // Named, not a temporary: GCC 12 mishandles temporaries inside co_await.
    PlayRequest request{std::move(username), std::move(program), repair};
    co_return co_await services.prepare_and_launch(state, manifest, request, progress);
}

}  // namespace

PlayServices default_play_services() {
    PlayServices services;
    services.client_path = [] { return quenk_launch::client_path(); };
    services.prepare_and_launch = [](AppState& state, const quenk_core::Manifest& list,
                                     const PlayRequest& request,
                                     quenk_common::ProgressSink& progress) {
        quenk_install::ContentSelection content{list.minecraft, list.server.address, std::nullopt};
        if (list.pack) content.pack = quenk_content::pack::PackRef{list.pack->id, list.pack->url};
        return quenk_install::prepare_and_launch(state.root, std::move(content), request, progress,
                                                 state.config.pipeline);
    };
    return services;
}

rt::awaitable<tl::expected<void, CommandError>> play(AppState& state, AppHandle& app,
                                                     const PlayServices& services,
                                                     std::string username, bool repair) {
    if (auto ok = quenk_common::validate_username(username); !ok)
        co_return tl::unexpected(command_error_from(ok.error()));
    if (state.busy.exchange(true))
        co_return tl::unexpected(
            command_error_from(LauncherError::message(quenk_common::Notice::GameBusy)));

    (void)quenk_core::read_launcher_username(state.root);
    (void)quenk_core::save_launcher_username(state.root, username);  // the run goes on without it

    quenk_install::ProgressReporter reporter([&app](const quenk_common::ProgressEvent& event) {
        quenk_core::emit_progress(app, event);
    });
    quenk_install::ProgressLogger progress(
        [&state](std::string_view line) { log_line(state.log, line); }, reporter);
    auto game = co_await prepare_game(state, services, std::move(username), repair, progress);
    reporter.flush();

    if (!game) {
        quenk_core::log_error(state.log, "oyna", game.error());
        state.busy.store(false);
        co_return tl::unexpected(command_error_from(std::move(game).error()));
    }
    std::uint32_t pid = game->process_id;
    log_line(state.log,
             fmt::format("oyun açıldı (pid {})", pid > 0 ? std::to_string(pid) : std::string("?")));
    if (Window* window = app.window("main")) window->hide();
    if (rt::ThreadedRuntime* runtime = rt::ThreadedRuntime::current()) {
        quenk_common::spawn(*runtime, watch_game(state, app, std::move(game->process))).detach();
    } else {
        state.busy.store(false);  // nothing can watch the game; do not lock the launcher
    }
    co_return tl::expected<void, CommandError>{};
}

rt::awaitable<void> watch_game(AppState& state, AppHandle& app, platform::os::Process process) {
    // The wait holds no thread, so the launcher can end while the game runs
    // on: the runtime's end drops this frame and with it the process.
    auto waited = co_await rt::wait_for_exit(process);
    std::optional<std::int32_t> code;
    if (waited) code = exit_code_of(*waited);
    log_line(state.log, fmt::format("oyun kapandı (çıkış kodu {})",
                                    code ? std::to_string(*code) : "bilinmiyor"));
    state.busy.store(false);
    if (Window* window = app.window("main")) {
        window->show();
        window->set_focus();
    }
    app.emit("game-exited", quenk_core::game_exited_json(code));
}

}  // namespace app_launcher
