#include "app/launcher/dispatcher.hpp"

#include "app/launcher/update.hpp"
#include "platform/json/record.hpp"
#include "quenk-common/tasks.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/session.hpp"

#include <fmt/format.h>

namespace app_launcher {

namespace json = platform::json;

namespace {

struct PlayArgs {
    std::string username;
    bool repair = false;

    static constexpr std::string_view json_name = "PlayArgs";
    void fields(auto& v) {
        v("username", username);
        v("repair", repair);
    }
};

struct StatsArgs {
    std::optional<std::string> username;

    static constexpr std::string_view json_name = "StatsArgs";
    void fields(auto& v) { v("username", username); }
};

std::string json_string(std::string_view text) {
    json::Writer w;
    w.string(text);
    return w.take();
}

CommandReply invalid_args(std::string_view command, const json::Error& error) {
    return {false, json_string(
                       fmt::format("invalid args for command `{}`: {}", command, error.display()))};
}

std::string stats_log_text(const quenk_core::StatsView& view) {
    auto name = quenk_core::stats_state_name(view.state);
    return view.detail ? fmt::format("istatistik: {} ({})", name, *view.detail)
                       : fmt::format("istatistik: {}", name);
}

// Runs a command's task and hands its reply to done; a command that ends
// without a reply (the process is ending) answers nothing.
rt::awaitable<void> reply_when_done(rt::awaitable<std::optional<CommandReply>> work,
                                    Dispatcher::Done done) {
    std::optional<CommandReply> reply = co_await std::move(work);
    if (reply) done(std::move(*reply));
}

}  // namespace

Dispatcher::Dispatcher(AppState& state, AppHandle& app, rt::ThreadedRuntime& runtime,
                       PlayServices play_services)
    : state_(state), app_(app), runtime_(runtime), play_services_(std::move(play_services)) {}

std::string overview_json(const AppState& state) {
    const auto& list = state.embedded_content_list;
    json::Writer w;
    w.begin_object();
    w.key("launcher_version");
    w.string(kLauncherVersion);
    w.key("server_name");
    w.string(list.server.name);
    w.key("server_address");
    w.string(list.server.address);
    w.key("minecraft");
    w.string(list.minecraft);
    w.key("username");
    if (auto name = quenk_core::read_launcher_username(state.root))
        w.string(*name);
    else
        w.null();
    w.key("autoplay");
    w.null();
    w.end_object();
    return w.take();
}

rt::awaitable<std::string> stats_command(AppState& state, std::optional<std::string> username) {
    auto url = quenk_core::saved_stats_url(state.root, state.config.content_list.key_text,
                                           state.embedded_content_list);
    if (!state.stats_connection)
        co_return platform::must(json::to_json(quenk_core::off_stats_view(username)));

    auto result = co_await quenk_core::load_stats_view(*state.stats_connection, std::move(url),
                                                       std::move(username), state.root,
                                                       quenk_core::unix_now());
    if (result.token_withheld && !state.token_notice_logged.exchange(true))
        quenk_core::log_line(
            state.log,
            "istatistik: oturum anahtarı yalnız https ya da yerel bir adrese gönderilir; "
            "herkese açık kart kullanıldı");
    {
        std::lock_guard lock(state.last_stats_log_mutex);
        std::string text = stats_log_text(result.view);
        if (text != state.last_stats_log) {
            quenk_core::log_line(state.log, text);
            state.last_stats_log = std::move(text);
        }
    }
    co_return platform::must(json::to_json(result.view));
}

bool Dispatcher::invoke(std::string_view command, std::string_view args_json, Done done) {
    std::string_view args = args_json.empty() ? std::string_view("{}") : args_json;
    if (command == "overview") {
        done({true, overview_json(state_)});
        return true;
    }
    if (command == "play") {
        auto parsed = json::from_json<PlayArgs>(args);
        if (!parsed) {
            done(invalid_args(command, parsed.error()));
            return true;
        }
        auto task = [](AppState& state, AppHandle& app, const PlayServices& services,
                       PlayArgs a) -> rt::awaitable<std::optional<CommandReply>> {
            auto result = co_await play(state, app, services, std::move(a.username), a.repair);
            if (!result) co_return CommandReply{false, result.error().to_json()};
            co_return CommandReply{true, "null"};
        };
        quenk_common::spawn(runtime_,
                            reply_when_done(task(state_, app_, play_services_, std::move(*parsed)),
                                            std::move(done)))
            .detach();
        return true;
    }
    if (command == "stats") {
        auto parsed = json::from_json<StatsArgs>(args);
        if (!parsed) {
            done(invalid_args(command, parsed.error()));
            return true;
        }
        auto task =
            [](AppState& state,
               std::optional<std::string> name) -> rt::awaitable<std::optional<CommandReply>> {
            std::string view = co_await stats_command(state, std::move(name));
            co_return CommandReply{true, std::move(view)};
        };
        quenk_common::spawn(
            runtime_, reply_when_done(task(state_, std::move(parsed->username)), std::move(done)))
            .detach();
        return true;
    }
    if (command == "update_launcher") {
        auto task = [](AppState& state,
                       AppHandle& app) -> rt::awaitable<std::optional<CommandReply>> {
            auto result = co_await update_launcher(state, app);
            if (!result) co_return CommandReply{false, result.error().to_json()};
            if (!*result) co_return std::nullopt;  // the process is ending
            co_return CommandReply{true, **result ? "true" : "false"};
        };
        quenk_common::spawn(runtime_, reply_when_done(task(state_, app_), std::move(done)))
            .detach();
        return true;
    }
    done({false, json_string(fmt::format("command {} not found", command))});
    return false;
}

}  // namespace app_launcher
