#pragma once
// A Python test server from testing/ started for one test, with a scratch
// folder of its own: "{dir}" in an argument names that folder. The script
// prints "listening on PORT" once ready and is killed when the test ends.

#include "platform/os/process.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenk_testing {

class ScriptServer {
public:
    ScriptServer(const std::string& script, std::vector<std::string> args);
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    std::uint16_t port() const { return port_; }
    const std::filesystem::path& dir() const { return dir_; }

    // The non-empty lines of a file in the scratch folder.
    std::vector<std::string> lines(const std::string& file) const;

private:
    std::filesystem::path dir_;
    std::optional<platform::os::Process> process_;
    std::uint16_t port_ = 0;
};

}  // namespace quenk_testing
