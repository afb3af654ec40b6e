/*
 * Starts the game client as a child process and watches it briefly before calling the launch a
 * success. `launch_client` checks the address, prepares the directories and log on the blocking
 * pool, builds the command line, spawns the child and then polls it until the probation time is
 * over. A child that exits within that time counts as a failed launch, and the end of its log
 * becomes part of the error. The log therefore has to be emptied before the spawn, and its path is
 * returned with the running process.
 */
#include "quenk-launch/launch.hpp"

#include "platform/base/text.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-common/tasks.hpp"

#include "platform/os/files.hpp"
#include "platform/os/system.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenk_launch {

namespace fs = std::filesystem;
namespace rt = platform::rt;
using quenk_common::LauncherError;
using quenk_common::ProgressEvent;
using quenk_common::Stage;

namespace {

#ifdef _WIN32
constexpr const char* kClientName = "quenk-client.exe";
#else
constexpr const char* kClientName = "quenk-client";
#endif

// Tests for the Unicode white space characters, beyond the ASCII ones. The zero-width space 0x200b
// lies just outside the range ending at 0x200a and does not count.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

// Bytes that are not valid UTF-8 are replaced, so the result is for arguments, the environment and
// messages. Opening files and starting the program use the path itself.
std::string path_text(const fs::path& p) {
    return platform::text::utf8_lossy(p.string());
}

}  // namespace

// Looks for the client beside the launcher's own executable. Without a parent directory the bare
// file name is returned.
tl::expected<fs::path, LauncherError> client_path() {
    auto self = platform::os::executable_path();
    if (!self) {
        return tl::unexpected(LauncherError::launch(
            fmt::format("launcher'ın kendi yeri okunamadı ({})", self.error().code.message())));
    }
    if (!self->has_parent_path()) return fs::path(kClientName);
    return self->parent_path() / kClientName;
}

// Refuses an empty address, white space anywhere, and a leading `-`, which could be taken for an
// option on the client's command line. Bytes that do not decode are stepped over, not refused.
// Nothing here checks that the host exists or has a proper form.
bool server_address_is_valid(std::string_view address) {
    if (address.empty() || address.front() == '-') return false;
    for (std::size_t i = 0; i < address.size();) {
        auto c = platform::text::decode_utf8(address.substr(i));
        i += c.length;
        if (c.valid && is_white_space(c.code_point)) return false;
    }
    return true;
}

// Each option and its value are separate arguments, so spaces in a path need no quoting. Without a
// pack, `--paket` is left out altogether instead of being given an empty value.
std::vector<std::string> client_arguments(const fs::path& root, std::string_view server_address,
                                          const PlayRequest& request, const GameFiles& files,
                                          const std::optional<fs::path>& pack) {
    std::vector<std::string> args = {
        "--adres",  std::string(server_address),
        "--ad",     request.player_name,
        "--jar",    path_text(files.client_jar),
        "--depo",   path_text(files.asset_store),
        "--oturum", path_text(quenk_common::session_file_path(root, request.player_name)),
    };
    if (pack) {
        args.push_back("--paket");
        args.push_back(path_text(*pack));
    }
    return args;
}

// Splits at newlines and joins the last `count` lines again without a final newline. With a count
// of 2, "a\r\nb\nc\n" gives the lines a, b, c, starts at index 1 and returns "b\nc". The views
// point into `text`, which must stay unchanged until the join is done.
std::string last_lines(std::string_view output, std::size_t count) {
    std::string text = platform::text::utf8_lossy(output);
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // A carriage return is dropped only as part of a line ending; one at the very end of the
        // output stays.
        if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    std::size_t first = lines.size() > count ? lines.size() - count : 0;
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first) out += '\n';
        out += lines[i];
    }
    return out;
}

// The parameters are taken by value because the coroutine can outlive the caller's temporaries.
// The sink is the exception and must live until the launch is done. Finished is reported only on
// success, so after an error the stage has a start but no finish.
rt::awaitable<tl::expected<LaunchedGame, LauncherError>> launch_client(
    fs::path root, std::string server_address, PlayRequest request, GameFiles files,
    std::optional<fs::path> pack, quenk_common::ProgressSink& progress, LaunchOptions options) {
    progress.report(ProgressEvent::started(Stage::Launch, 0, quenk_common::ProgressUnit::Files));
    if (!server_address_is_valid(server_address)) {
        co_return tl::unexpected(LauncherError::message(quenk_common::Notice::ServerAddressInvalid,
                                                        std::string(server_address)));
    }
    const fs::path exe = request.client_executable;
    const fs::path work_dir = root / "client";
    const fs::path logs = root / "logs";
    const fs::path log = logs / "oyun-cikti.log";

    // Checks and preparation: file work, on the blocking pool.
    auto prepare = [exe, work_dir, logs, log]() -> tl::expected<void, LauncherError> {
        struct stat st {};
        // `lstat` does not follow links, so a symbolic link to the client is refused like a
        // missing file.
        if (::lstat(exe.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return tl::unexpected(LauncherError::launch(
                fmt::format("oyun dosyası yok: {}. Launcher'ı yeniden kurun.", path_text(exe))));
        }
        std::error_code ec;
        fs::create_directories(work_dir, ec);
        if (ec) return tl::unexpected(LauncherError::file(work_dir, ec));
        fs::create_directories(logs, ec);
        if (ec) return tl::unexpected(LauncherError::file(logs, ec));
        // Truncating removes the previous run's output, which would otherwise show up in this
        // run's error text. It also brings out an unwritable log as a file error before anything
        // is started.
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            return tl::unexpected(
                LauncherError::file(log, std::error_code(errno, std::generic_category())));
        }
        ::close(fd);
        return {};
    };
    // There are two layers of result: the outer one says whether the task ran at all, the inner
    // one is what `prepare` returned.
    auto prepared = co_await quenk_common::run_blocking(std::move(prepare));
    if (!prepared) {
        co_return tl::unexpected(LauncherError::file(
            log,
            quenk_common::ErrorSource{quenk_common::task_failure_text(prepared.error()), nullptr}));
    }
    if (!*prepared) co_return tl::unexpected(std::move(*prepared).error());

    platform::os::Command command;
    command.program = exe;
    command.args = client_arguments(root, server_address, request, files, pack);
    command.env_set = {{"QUENK_HOME", path_text(root)}};
    // Java runtimes take extra options from these variables, so settings meant for other programs
    // would reach a Java started by the client.
    command.env_remove = {"_JAVA_OPTIONS", "JAVA_TOOL_OPTIONS", "JDK_JAVA_OPTIONS"};
    command.working_dir = work_dir;
    command.output_file = log;
    auto spawned = platform::os::Process::spawn(command);
    if (!spawned) {
        co_return tl::unexpected(LauncherError::launch(fmt::format(
            "{} çalıştırılamadı ({})", path_text(exe), spawned.error().code.message())));
    }
    platform::os::Process process = std::move(*spawned);
    // Read now, because the process object is moved into the result at the end.
    const auto pid = static_cast<std::uint32_t>(process.pid());

    // Probation: the child's exit races a timer; polling the child costs one
    // non-blocking system call.
    const auto deadline = rt::Clock::now() + options.probation;
    // The child is polled before the deadline is checked, so even a probation of zero looks at it
    // once.
    for (;;) {
        auto status = process.try_wait();
        if (!status) {
            co_return tl::unexpected(LauncherError::launch(
                fmt::format("oyun süreci izlenemedi ({})", status.error().code.message())));
        }
        // Any exit in this period is a failure, exit code 0 included.
        if (*status) {
            const auto& exit = **status;
            // A signal is shown as a shell shows it: 128 plus its number.
            std::int32_t code =
                exit.code ? static_cast<std::int32_t>(*exit.code) : 128 + exit.signal.value_or(0);
            // A log that cannot be read gives empty text, so the player still gets the exit code.
            auto read_log = [log] {
                auto text = platform::os::read_file(log, 64 * 1024 * 1024);
                return text ? *text : std::string();
            };
            auto output = co_await quenk_common::run_blocking(std::move(read_log));
            co_return tl::unexpected(LauncherError::launch(
                fmt::format("oyun açılırken kapandı (çıkış kodu {}).\n{}", code,
                            last_lines(output ? *output : std::string()))));
        }
        if (rt::Clock::now() >= deadline) break;
        // Sleeps 50 ms or what is left, whichever is shorter, so the wait does not run a full step
        // past the deadline. The explicit type is needed because the two durations have different
        // types.
        co_await quenk_common::sleep_for(std::min<rt::Clock::duration>(
            std::chrono::milliseconds(50), deadline - rt::Clock::now()));
    }
    progress.report(ProgressEvent::finished(Stage::Launch));
    co_return LaunchedGame{std::move(process), pid, log};
}

}  // namespace quenk_launch
