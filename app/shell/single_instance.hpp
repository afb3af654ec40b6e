#pragma once
// One launcher per launcher root: an exclusive lock on a file in the root,
// held for the life of the process. A launcher that finds the lock taken asks
// the holder, over a local socket named after the holder's process id, to
// bring its window forward, and ends.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace app_shell {

inline constexpr std::string_view kLockFileName = "launcher.lock";

class InstanceLock {
public:
    InstanceLock(int lock_fd, int listen_fd) : lock_fd_(lock_fd), listen_fd_(listen_fd) {}
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // The listening socket, readable when another launcher asks; -1 when
    // none could be opened.
    int listener() const { return listen_fd_; }
    // Answers one waiting request without blocking for long; true when it
    // asked for the window and the lock is still held.
    bool answer_request();
    // Gives the lock up before the process ends, for a launcher that starts
    // its own successor; later requests are refused, so the successor takes
    // the lock instead of handing over to a launcher on its way out.
    void release();

private:
    int lock_fd_ = -1;
    int listen_fd_ = -1;
    std::atomic<bool> released_{false};
};

// Another launcher holds the root; `shown` when it brought its window forward.
struct AlreadyRunning {
    bool shown = false;
};
// The lock file could not be opened or locked at all; the launcher goes on
// without it.
struct NoLock {
    std::string reason;
};
using InstanceResult = std::variant<InstanceLock, AlreadyRunning, NoLock>;

// Takes the lock on <root>/launcher.lock, making the root when it is missing.
// While another launcher holds it, asks that one to show its window; one
// that does not answer may be ending (an update restarting it), so the lock is
// tried again for `patience` before giving up.
InstanceResult take_instance_lock(const std::filesystem::path& root,
                                  std::chrono::milliseconds patience = std::chrono::seconds(5));

// Answers requests on the GLib main loop, calling `show` for each.
void serve_on_main_loop(InstanceLock& lock, std::function<void()> show);

// The texts the second launcher gives the player.
inline constexpr std::string_view kShownText =
    "QUENK Launcher zaten açık; açık olan pencere öne getirildi.";
inline constexpr std::string_view kNotReachedText =
    "QUENK Launcher zaten açık, ama penceresi öne getirilemedi. Açık olan launcher'ı "
    "kapatıp yeniden dene.";

}  // namespace app_shell
