#pragma once
// The web page's four commands. The window program hands every call here
// with its command name and its JSON object of arguments; the answer comes
// back through `done`, at once for "overview" and when its task ends for
// "play", "stats" and "update_launcher".

#include "app/launcher/app_state.hpp"
#include "app/launcher/play.hpp"
#include "app/launcher/shell.hpp"
#include "platform/rt/threaded.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace app_launcher {

struct CommandReply {
    // true: `json` is the result; false: `json` is the rejection value, a
    // CommandError object, or a JSON string for a call that was refused
    // before any command ran (unknown command, invalid arguments).
    bool ok = false;
    std::string json;
};

class Dispatcher {
public:
    using Done = std::function<void(CommandReply)>;

    Dispatcher(AppState& state, AppHandle& app, rt::ThreadedRuntime& runtime,
               PlayServices play_services);

    // Returns false (after rejecting the call through `done`) for an unknown
    // command. `done` is called at most once, from any thread; not at all
    // when an update's installer started and the process is ending.
    bool invoke(std::string_view command, std::string_view args_json, Done done);

private:
    AppState& state_;
    AppHandle& app_;
    rt::ThreadedRuntime& runtime_;
    PlayServices play_services_;
};

// {"launcher_version", "server_name", "server_address", "minecraft", "username", "autoplay"}
std::string overview_json(const AppState& state);

// The stats command: never fails; logs its summary line when it changed.
rt::awaitable<std::string> stats_command(AppState& state, std::optional<std::string> username);

}  // namespace app_launcher
