#pragma once
// For tests that run the whole client: its console output read whole, and
// the wait for its scenario to end while it still runs.

#include "platform/os/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace client_tests {

inline std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills `out` with the console output once it holds the scenario's end.
inline void wait_for_scenario_end(platform::os::Process& client,
                                  const std::filesystem::path& output, std::string& out) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        out = read_all(output);
        if (out.find("Senaryo bitti.") != std::string::npos) break;
        auto ended = client.try_wait();
        ASSERT_TRUE(ended && !*ended) << "the client ended early:\n" << out;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_NE(out.find("Senaryo bitti."), std::string::npos) << out;
}

}  // namespace client_tests
