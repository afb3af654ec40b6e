/*
 * Reads the process's own costs from the kernel: the memory high-water mark from /proc with
 * getrusage as a fallback, and CPU time thread by thread. A peak belongs to one join only if the
 * reset comes before it and the read after.
 */
#include "bench/session_usage.hpp"
#include "platform/os/files.hpp"
#include "testing/thread_stats.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

namespace bench_session {

namespace {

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
        // The leading newline pins the key to the start of a line. strtod skips the blanks and
        // stops at the unit, so 204800 kB gives 200.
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
    for (const quenk_testing::ThreadStat& thread : quenk_testing::thread_stats()) {
        // One thread without a figure makes `counted` false for good.
        out.counted = out.counted && thread.cpu_ms;
        (thread.tid == self ? out.game_ms : out.others_ms) += thread.cpu_ms.value_or(0);
    }
    return out;
}

double minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

}  // namespace bench_session
