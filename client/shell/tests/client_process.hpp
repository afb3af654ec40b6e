#pragma once
// For tests that run the whole client: its console output read whole, and
// the wait for its scenario to end while it still runs.

#include "platform/os/process.hpp"
#include "testing/offline_client.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace client_tests {

inline std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The client as "Oyuncu" with the stand-in jar against the test server on
// 127.0.0.1:`port`, `args` after those: its home below `dir`, its console
// in dir/client.txt, offline, on the virtual display.
inline platform::os::Command client_command(
    const std::filesystem::path& dir, std::uint16_t port, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const std::filesystem::path home = dir / "home";
    std::filesystem::create_directories(home);
    platform::os::Command cmd;
    cmd.program = QUENK_CLIENT_BINARY;
    cmd.args = {"--adres",        fmt::format("127.0.0.1:{}", port), "--ad", "Oyuncu", "--jar",
                QUENK_STANDIN_JAR};
    cmd.args.insert(cmd.args.end(), args.begin(), args.end());
    cmd.env_set = quenk_testing::offline_client_environment();
    cmd.env_set.insert(cmd.env_set.end(),
                       {{"QUENK_HOME", home.string()}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    // A variable given here takes the place of the one set above.
    for (const auto& [name, value] : env) {
        const auto same = std::find_if(cmd.env_set.begin(), cmd.env_set.end(),
                                       [&](const auto& kv) { return kv.first == name; });
        if (same != cmd.env_set.end())
            same->second = value;
        else
            cmd.env_set.emplace_back(name, value);
    }
    cmd.env_remove = {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY"};
    cmd.output_file = dir / "client.txt";
    return cmd;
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
