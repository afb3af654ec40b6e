#pragma once
// testing/game_server.py started on a free loopback port for one test, with
// its record of what the client sent.

#include "platform/os/process.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace calyra_client::testing {

class GameServer {
public:
    explicit GameServer(std::vector<std::string> extra) {
        const char* src = std::getenv("QUENK_SOURCE_DIR");
        const std::filesystem::path root = src != nullptr ? src : ".";
        dir_ = std::filesystem::temp_directory_path() /
               ("calyra-client-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(dir_);
        record_ = dir_ / "record.jsonl";
        platform::os::Command cmd;
        cmd.program = "python3";
        cmd.search_path = true;
        cmd.args = {(root / "testing/game_server.py").string(),
                    "--port",
                    "0",
                    "--record",
                    record_.string(),
                    "--lifetime",
                    "60"};
        cmd.args.insert(cmd.args.end(), extra.begin(), extra.end());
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
    ~GameServer() {
        if (process_) {
            (void)process_->kill();
            (void)process_->wait();
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    std::uint16_t port() const { return port_; }

    // Every line of the record so far.
    std::vector<nlohmann::json> record() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(record_);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
    std::filesystem::path record_;
    std::optional<platform::os::Process> process_;
    std::uint16_t port_ = 0;
};

// One packet of the client's as the server recorded it.
struct SentPacket {
    int id = 0;
    std::vector<std::uint8_t> body;
};

// The recorded packets of one state, in the order sent.
inline std::vector<SentPacket> sent_packets(const std::vector<nlohmann::json>& record,
                                            std::string_view state) {
    std::vector<SentPacket> out;
    for (const nlohmann::json& e : record) {
        if (e.value("state", "") != state || !e.contains("id")) continue;
        const std::string hex = e.value("body", "");
        SentPacket p{e["id"].get<int>(), {}};
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            p.body.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace calyra_client::testing
