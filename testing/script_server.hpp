#pragma once
// A Python test server from testing/ started for one test, with a scratch
// folder of its own: "{dir}" in an argument names that folder. The script
// prints "listening on PORT" once ready and is killed when the test ends.

#include "platform/os/process.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quenk_testing {

class ScriptServer {
public:
    ScriptServer(const std::string& script, std::vector<std::string> args) {
        const char* src = std::getenv("QUENK_SOURCE_DIR");
        const std::filesystem::path root = src != nullptr ? src : ".";
        dir_ = std::filesystem::temp_directory_path() /
               ("script-server-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(dir_);
        platform::os::Command cmd;
        cmd.program = "python3";
        cmd.search_path = true;
        cmd.args = {(root / "testing" / script).string()};
        for (auto& a : args) {
            const std::string marker = "{dir}";
            if (auto at = a.find(marker); at != std::string::npos)
                a.replace(at, marker.size(), dir_.string());
            cmd.args.push_back(a);
        }
        cmd.output_file = dir_ / "output.txt";
        auto p = platform::os::Process::spawn(cmd);
        if (!p) return;
        process_.emplace(std::move(*p));
        // A loaded machine can take seconds to start Python and make the key.
        for (int i = 0; i < 1200 && port_ == 0; ++i) {
            std::ifstream in(dir_ / "output.txt");
            std::string word;
            while (in >> word)
                if (word == "on" && (in >> port_)) break;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~ScriptServer() {
        if (process_) {
            (void)process_->kill();
            (void)process_->wait();
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    std::uint16_t port() const { return port_; }
    const std::filesystem::path& dir() const { return dir_; }

    // The non-empty lines of a file in the scratch folder.
    std::vector<std::string> lines(const std::string& file) const {
        std::vector<std::string> out;
        std::ifstream in(dir_ / file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(line);
        return out;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
    std::optional<platform::os::Process> process_;
    std::uint16_t port_ = 0;
};

}  // namespace quenk_testing
