/*
 * Runs a Python script as a child process and learns its port by polling the file that receives
 * its output. The constructor makes the scratch folder before it spawns, because that file lies in
 * it. A port still 0 afterwards means that the start failed or the wait of about 30 seconds ran
 * out.
 */
#include "testing/script_server.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace quenk_testing {

namespace {
int& counter() {
    static int n = 0;
    return n;
}
}  // namespace

ScriptServer::ScriptServer(const std::string& script, std::vector<std::string> args) {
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
        // Only the first marker in an argument is replaced.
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
        // Reads word by word, so "listening on 4321" gives 4321; the file is reopened on each pass
        // to see new output.
        while (in >> word)
            if (word == "on" && (in >> port_)) break;
        if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

ScriptServer::~ScriptServer() {
    if (process_) {
        (void)process_->kill();
        (void)process_->wait();
    }
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> ScriptServer::lines(const std::string& file) const {
    std::vector<std::string> out;
    std::ifstream in(dir_ / file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace quenk_testing
