#pragma once
// Child processes: started from an argument vector (never through a shell),
// with a changed environment, a working folder and both output streams sent
// to one file that we open. The Process object owns the child: it waits for
// it, polls it, kills it, and if it is dropped while the child still runs,
// the child keeps running and one reaper thread of this layer collects it
// when it ends, so no zombie is left. The reaper is joined at exit without
// waiting for those children: they pass to init.

#include "platform/os/error.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::os {

struct Command {
    // The program file. A relative path with a folder part is taken from the
    // caller's working folder; a bare name is looked up in PATH only with
    // search_path.
    std::filesystem::path program;
    std::vector<std::string> args;  // after the program name
    bool search_path = false;
    // Variables added to (or replacing those of) the caller's environment,
    // and variables removed from it; removal comes first.
    std::vector<std::pair<std::string, std::string>> env_set;
    std::vector<std::string> env_remove;
    std::optional<std::filesystem::path> working_dir;
    // Standard output and standard error both go to this file, created or
    // truncated; without it the child shares ours. Standard input is always
    // /dev/null.
    std::optional<std::filesystem::path> output_file;
};

struct ExitStatus {
    std::optional<int> code;    // set when the child exited
    std::optional<int> signal;  // set when a signal ended it

    bool success() const { return code == 0; }
    // "exit code 3", "signal 9"
    std::string display() const;
    bool operator==(const ExitStatus&) const = default;
};

class Process {
public:
    static tl::expected<Process, Error> spawn(const Command& command);

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    int pid() const { return pid_; }
    // A descriptor that becomes readable when the child ends, for waiting
    // on it among others; -1 where the kernel has no pidfds. It stays ours.
    int exit_descriptor() const { return pidfd_; }

    // Blocks until the child ends.
    tl::expected<ExitStatus, Error> wait();
    // The status when the child has ended, nullopt while it runs.
    tl::expected<std::optional<ExitStatus>, Error> try_wait();
    // Waits at most this long.
    tl::expected<std::optional<ExitStatus>, Error> wait_for(std::chrono::milliseconds timeout);
    // Ends the child at once (SIGKILL); nothing happens once it has ended.
    // wait() afterwards collects its status.
    tl::expected<void, Error> kill();

private:
    explicit Process(int pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    void release();

    int pid_ = -1;
    int pidfd_ = -1;  // for waiting with a time-out, when the kernel has pidfds
    std::optional<ExitStatus> status_;
};

// Waits until every child whose Process was dropped while it ran has ended
// and been reaped, at most `limit`; false when some still run.
bool wait_for_released_children(std::chrono::milliseconds limit);

// Opens a file, folder or URL with the desktop's handler (xdg-open), passing
// the target as one argument. Targets that are empty or begin with '-'
// (which the opener would take as an option) are refused with
// std::errc::invalid_argument. Does not wait for the handler.
tl::expected<void, Error> open_with_desktop(std::string_view target);

}  // namespace platform::os
