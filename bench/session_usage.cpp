#include "bench/session_usage.hpp"
#include "platform/os/files.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace bench_session {

namespace {

namespace fs = std::filesystem;

// Every file read here is far below this.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

}  // namespace

void reset_peak_rss() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    (void)!::write(fd, "5", 1);
    ::close(fd);
}
double peak_rss_mib() {
    if (auto status = platform::os::read_file("/proc/self/status", kMaxRead)) {
        constexpr std::string_view kKey = "\nVmHWM:";
        if (const auto at = status->find(kKey); at != std::string::npos)
            return std::strtod(status->c_str() + at + kKey.size(), nullptr) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

ThreadCpu thread_cpu() {
    ThreadCpu out;
    const std::string self = std::to_string(::gettid());
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        const auto stat = platform::os::read_file(task.path() / "schedstat", kMaxRead);
        if (!stat) continue;
        char* end = nullptr;
        const double ns = std::strtod(stat->c_str(), &end);
        if (end == stat->c_str()) continue;
        (task.path().filename() == self ? out.game_ms : out.others_ms) += ns / 1e6;
    }
    return out;
}

double minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

}  // namespace bench_session
