#pragma once
// A process's threads as the kernel counts them: name, CPU time and minor
// page faults so far, for the tests and benchmarks that weigh one thread's
// share of a piece of work against the others'. A kernel built without the
// scheduler's accounting keeps no CPU time per thread: the reading says so
// rather than giving 0, which would read as a thread that did nothing.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quenk_testing {

struct ThreadStat {
    std::string tid;
    std::string name;              // the system keeps 15 bytes of it
    std::optional<double> cpu_ms;  // none where the kernel counts none
    double minor_faults = 0;
};

// This process's threads, or those of the process `pid` names.
inline std::vector<ThreadStat> thread_stats(const std::string& pid = "self") {
    std::vector<ThreadStat> out;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", ec)) {
        ThreadStat t;
        t.tid = task.path().filename().string();
        std::ifstream comm(task.path() / "comm");
        std::getline(comm, t.name);
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0;
        if (schedstat >> ns) t.cpu_ms = ns / 1e6;
        // A thread that ends meanwhile fails the read: the stream, unlike an
        // iterator over its buffer, catches that and reads nothing.
        std::ifstream stat_file(task.path() / "stat");
        std::ostringstream read;
        read << stat_file.rdbuf();
        const std::string stat = read.str();
        // The name in parentheses may hold spaces; the fields follow it.
        if (const auto close = stat.rfind(')'); close != std::string::npos) {
            std::istringstream fields(stat.substr(close + 2));
            std::string field;
            // state, parent, group, session, terminal, its group, flags, minor faults
            for (int i = 0; i < 8 && fields >> field; ++i) {
            }
            t.minor_faults = std::atof(field.c_str());
        }
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace quenk_testing
